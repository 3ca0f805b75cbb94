"""Worked examples of the data box: one code in each group, EM4100 frames read back, NXP check bytes.

The data box is where the chip groups differ most (frame, check bytes,
CRC-8), so each group has a code written out here with its data.
"""

import reference_model as rm

from .support import check, x


# ---------------------------------------------------------------------------
# Data box for one code in each group
# ---------------------------------------------------------------------------

def test_data_per_group():
    cases = [
        (1, "0012345678", "FF80032992A63E30"),
        (11, "0012345678", "0060CAA4323E8600"),
        (2, "12345678", "12345678" + x(24)),
        (3, "04123456789ABC", "04123456789ABC" + x(18)),
        (9, "04123456789ABC", "041234AA56789ABC08" + x(14)),
        (10, "0123456789ABCDEF", "0123456789ABCDEF"),
        (13, "01123456789ABC", "01123456789ABC3D"),
    ]
    for chip, code, data in cases:
        d = rm.convert("Hex", code, chip=chip)
        check("data of %s under chip %d" % (code, chip), d["fields"]["Dane"]["text"], data)
        check("code box of %s under chip %d" % (code, chip), d["fields"]["Hex"]["text"], code)
        check("ok for %s under chip %d" % (code, chip), d["ok"], True)
    check("1-Wire data of 021CB801000000",
          rm.one_wire_data_from_code(x(18) + "021CB801000000"), "021CB801000000A2")
    check("CRC-8 of 1-Wire ROM 01123456789ABC",
          rm.one_wire_crc8(bytes.fromhex("01123456789ABC")), 0x3D)
    # Textbook check value of CRC-8/MAXIM-DOW over "123456789".
    check("CRC-8/MAXIM check value", rm.one_wire_crc8(b"123456789"), 0xA1)
    d = rm.convert("Hex", "021CB801000000", chip=13)
    check("1-Wire 021CB801000000 data", d["fields"]["Dane"]["text"], "021CB801000000A2")
    check("1-Wire 021CB801000000 reversed", d["fields"]["HexR"]["text"], "0200000001B81C")


# ---------------------------------------------------------------------------
# EM4100 frames read back
# ---------------------------------------------------------------------------

def test_frames_read_back():
    check("frame chip 1", rm.code_from_em4100_frame(1, "FF80032992A63E30")[0], "0012345678")
    check("frame chip 11", rm.code_from_em4100_frame(11, "0060CAA4323E8600")[0], "0012345678")
    check("short frame chip 1", rm.code_from_em4100_frame(1, "FF800329"),
          ("0012" + x(6), "FF800329" + x(8)))
    for chip, data in ((1, "FF80032992A63E30"), (11, "0060CAA4323E8600")):
        d = rm.convert("Dane", data, chip=chip)
        check("frame %s typed, chip %d" % (data, chip), d["fields"]["Hex"]["text"], "0012345678")
        check("frame %s typed back, chip %d" % (data, chip), d["fields"]["Dane"]["text"], data)
    d = rm.convert("Dane", "FF800329", chip=1)
    check("short frame typed", d["fields"]["Hex"]["text"], "0012" + x(6))
    # Wrong parity comes back corrected.
    d = rm.convert("Dane", "FF80032992A63E31", chip=1)
    check("frame parity corrected", d["fields"]["Dane"]["text"], "FF80032992A63E30")


# ---------------------------------------------------------------------------
# NXP check bytes
# ---------------------------------------------------------------------------

def test_nxp_data():
    check("BCC of 04123456789ABC",
          rm.nxp_data_from_code(x(2) + "04123456789ABC"), "041234AA56789ABC08")
    check("BCC with unknown UID0-2",
          rm.nxp_data_from_code(x(2) + "04x234" + "56789ABC"), "04x234xx56789ABC08")
    check("short NXP data padded before reading",
          rm.code_from_data(9, "041234AA567"), ("041234" + "567" + x(5), "041234AA567" + x(7)))
    d = rm.convert("Dane", "041234AA567", chip=9)
    check("short NXP data typed code box", d["fields"]["Hex"]["text"], "041234567" + x(5))
    check("short NXP data typed data box", d["fields"]["Dane"]["text"],
          "041234AA567" + x(5) + "xx" + x(14))
    d = rm.convert("Dane", "041234FF56789ABC00", chip=33)
    check("NXP check bytes not verified", d["fields"]["Hex"]["text"], "04123456789ABC")
    check("NXP check bytes rewritten", d["fields"]["Dane"]["text"],
          "041234AA56789ABC08" + x(14))
