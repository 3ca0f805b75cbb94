"""Worked examples of the code boxes: byte reversal, a whole EM4100 example, codes from numbers.

The EM4100 example fills every field from one code, so it is the first place
a slip in reversal or in the decimal and Wiegand forms shows up.
"""

import reference_model as rm

from .support import check, typed, x


# ---------------------------------------------------------------------------
# Reversal
# ---------------------------------------------------------------------------

def test_reverse_code():
    check("EM4100 reversal",
          rm.reverse_code(1, x(22) + "0012345678"), x(22) + "7856341200")
    check("1-Wire reversal keeps the family code",
          rm.reverse_code(13, x(18) + "01123456789ABC"), x(18) + "01BC9A78563412")
    for chip in (1, 2, 3, 9, 10, 13, 11, 29):
        for code in ("0123456789ABCDEF", "x" * 6 + "0123456789ABCDEF" + "0123456789"):
            check("reversal twice is identity (chip %d)" % chip,
                  rm.reverse_code(chip, rm.reverse_code(chip, code)), code)
    check("empty code reverses to empty", rm.reverse_code(2, ""), "")
    check("1-Wire reversed code of 021CB801000000",
          rm.right(rm.reverse_code(13, x(2) + "021CB801000000"), 14), "0200000001B81C")


# ---------------------------------------------------------------------------
# Worked example: EM4100 code 0012345678 typed into the code box
# ---------------------------------------------------------------------------

def test_worked_example_em4100():
    w = typed(1, "Hex", "0012345678", enter=False)  # full box starts it already
    check("EM4100 FCodeHex", w.code_hex, x(22) + "0012345678")
    check("EM4100 FCodeHexR", w.code_hex_r, x(22) + "7856341200")
    table = [
        # field, normal text, normal hint, reversed text, reversed hint
        ("Hex", "0012345678", "", "7856341200", ""),
        ("6H8D", "03430008", "345678h", "03412480", "341200h"),
        ("8H8D", "05419896", "12345678h", "46253056", "56341200h"),
        ("8H10D", "0305419896", "12345678h", "1446253056", "56341200h"),
        ("9H10D", "0305419896", "012345678h", "5805991424", "856341200h"),
        ("10H7D", "5419896", "0012345678h", "2328576", "7856341200h"),
        ("10H13D", "0000305419896", "0012345678h", "0516842328576", "7856341200h"),
        ("12H15D", "000000305419896", "0012345678h", "000516842328576", "7856341200h"),
        ("14H17D", "00000000305419896", "0012345678h", "00000516842328576", "7856341200h"),
        ("16H20D", "00000000000305419896", "0012345678h",
         "00000000516842328576", "7856341200h"),
        ("WEG24A", "052,22136", "34h,5678h", "052,04608", "34h,1200h"),
        ("WEG32A", "04660,22136", "1234h,5678h", "22068,04608", "5634h,1200h"),
    ]
    for field, nt, nh, rt, rh in table:
        check("EM4100 %s text" % field, w.text[field], nt)
        check("EM4100 %s hint" % field, w.hint[field], nh)
        check("EM4100 %sR text" % field, w.text[field + "R"], rt)
        check("EM4100 %sR hint" % field, w.hint[field + "R"], rh)
    check("EM4100 data", w.text["Dane"], "FF80032992A63E30")
    # Enter afterwards changes nothing and the box is not red.
    d = rm.convert("Hex", "0012345678", chip=1)
    check("EM4100 via convert ok", d["ok"], True)
    check("EM4100 via convert 9H10DR", d["fields"]["9H10DR"]["text"], "5805991424")


# ---------------------------------------------------------------------------
# Codes computed from a number
# ---------------------------------------------------------------------------

def test_codes_from_numbers():
    cases = [
        (1, "8H10D", "12345678", "0200BC614E", "4E61BC0002"),
        (1, "WEG24A", "123,45678", "02007BB26E", "6EB27B0002"),
        (9, "10H13D", "0001234567890", "04" + x(2) + "00499602D2",
         "D202964900" + x(2) + "04"),
        (10, "8H10D", "4294967295", x(8) + "FFFFFFFF", "FFFFFFFF" + x(8)),
        (13, "8H10DR", "305419896", x(2) + "78563412" + x(4), x(6) + "12345678"),
    ]
    for chip, field, value, hx, hxr in cases:
        d = rm.convert(field, value, chip=chip)
        check("%s=%s chip %d code" % (field, value, chip), d["fields"]["Hex"]["text"], hx)
        check("%s=%s chip %d reversed" % (field, value, chip), d["fields"]["HexR"]["text"], hxr)
        check("%s=%s chip %d ok" % (field, value, chip), d["ok"], True)
    check("CodeFromValue EM4100 n=6",
          rm.code_from_value(1, 0xABCDEF, 6, False), "xxxxxx0200ABCDEF")
    check("CodeFromValue EM4100 n=9",
          rm.code_from_value(1, 0x123456789, 9, False), "xxxxxx0123456789")
    check("CodeFromValue EM4100 n=16 keeps 40 bits",
          rm.code_from_value(1, 0xFFFFFFFFFFFFFFFF, 16, False), "000000FFFFFFFFFF")
    check("CodeFromValue NXP n=6",
          rm.code_from_value(9, 0xABCDEF, 6, False), "xx04" + x(6) + "ABCDEF")
    check("CodeFromValue NXP n=12",
          rm.code_from_value(9, 0xABCDEF, 12, False), "xx04000000ABCDEF")
    check("CodeFromValue NXP reversed side",
          rm.code_from_value(9, 0xABCDEF, 6, True), x(10) + "ABCDEF")
    check("CodeFromValue 4-byte n=20 digits keeps 32 bits",
          rm.code_from_value(2, 0x123456789ABCDEF0, 16, False), "000000009ABCDEF0")


def test_later_standard_shows_template_digits():
    # A 20-digit number under a 4-byte standard keeps its low 32 bits; an
    # 8-byte standard shows 00000000 in front of them afterwards.
    w = typed(2, "16H20D", "12345678901234567890")
    check("4-byte from 20 digits code", w.text["Hex"], "EB1F0AD2")
    w.select_entry(rm.entry_index_for_chip(10))
    check("8-byte standard after 20 digits", w.text["Hex"], "00000000EB1F0AD2")
