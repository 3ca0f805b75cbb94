#!/usr/bin/env python3
"""Checks the reference model against the product's worked examples.

Every expected value below is written out by hand from the published
examples of the tag formats, the recalculation, typing rules and the chip
catalogue, so a slip in the model shows up here before it can mislead the
differential run against the C++ converter.

Run: python3 test_reference_examples.py   (exit status 1 on any failure)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reference_model as rm  # noqa: E402

FAILURES = []


def check(what, actual, expected):
    if actual != expected:
        FAILURES.append("%s: expected %r, got %r" % (what, expected, actual))


def x(n):
    return "x" * n


def window_for(chip):
    return rm.fresh_window(rm.entry_index_for_chip(chip))


def typed(chip, field, value, enter=True):
    w = window_for(chip)
    w.type_value(field, value, enter=enter)
    return w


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


# ---------------------------------------------------------------------------
# Reading numbers
# ---------------------------------------------------------------------------

def test_number_reading():
    check("6H8D 99999999", rm.parse_decimal_field("6H8D", "99999999"), 0xFFFFFF)
    check("16H20D 18446744073709551616",
          rm.parse_decimal_field("16H20D", "18446744073709551616"), rm.U64_MAX)
    check("16H20D 99999999999999999999",
          rm.parse_decimal_field("16H20DR", "99999999999999999999"), rm.U64_MAX)
    check("16H20D 9999999999999999999",
          "%X" % rm.parse_decimal_field("16H20D", "9999999999999999999"), "8AC7230489E7FFFF")
    check("14H17D limit", rm.parse_decimal_field("14H17D", "99999999999999999"),
          72057594037927935)
    check("9H10D limit", rm.parse_decimal_field("9H10DR", "99999999999"), 68719476735)
    check("decimal empty fails", rm.parse_decimal_field("8H10D", ""), None)
    check("decimal with x fails", rm.parse_decimal_field("8H10D", "12x"), None)
    check("Wiegand 123,45678", rm.parse_wiegand("123,45678", 9), 0x7BB26E)
    check("Wiegand 12345678", rm.parse_wiegand("12345678", 9), 0x7BB26E)
    check("Wiegand 999,99999 in 24-bit", rm.parse_wiegand("999,99999", 9), 0xFFFFFF)
    check("Wiegand 70000,70000 in 32-bit", rm.parse_wiegand("70000,70000", 11), 0xFFFFFFFF)
    check("Wiegand lone comma", rm.parse_wiegand(",", 9), 0)
    check("Wiegand 1234", rm.parse_wiegand("1234", 9), 1234)
    check("Wiegand 300,1", rm.parse_wiegand("300,1", 9), 255 * 65536 + 1)
    check("Wiegand with x fails", rm.parse_wiegand("12,x", 9), None)

    d = rm.convert("6H8D", "99999999", chip=2)
    check("6H8D rewritten limited", d["fields"]["6H8D"]["text"], "16777215")
    check("6H8D code", d["fields"]["Hex"]["text"], "xxFFFFFF")
    for value in ("18446744073709551616", "99999999999999999999"):
        d = rm.convert("16H20D", value, chip=10)
        check("16H20D %s code" % value, d["fields"]["Hex"]["text"], "FFFFFFFFFFFFFFFF")
        check("16H20D %s ok" % value, d["ok"], True)
        check("16H20D %s rewritten" % value, d["fields"]["16H20D"]["text"],
              "18446744073709551615")
    d = rm.convert("16H20D", "9999999999999999999", chip=10)
    check("16H20D 9999999999999999999 code", d["fields"]["Hex"]["text"], "8AC7230489E7FFFF")
    d = rm.convert("WEG24A", "300,1", chip=2)
    check("WEG24A 300,1 rewritten", d["fields"]["WEG24A"]["text"], "255,00001")
    check("WEG24A 300,1 code", d["fields"]["Hex"]["text"], "xxFF0001")
    d = rm.convert("WEG24A", "1234", chip=2)
    check("WEG24A 1234 rewritten", d["fields"]["WEG24A"]["text"], "000,01234")


# ---------------------------------------------------------------------------
# Unknown digits
# ---------------------------------------------------------------------------

def test_partly_known_4byte_code():
    for w in (typed(2, "Hex", "12345"), typed(2, "Hex", "12345xxx")):
        check("4-byte 12345 code box", w.text["Hex"], "12345xxx")
        check("4-byte 12345 reversed box", w.text["HexR"], "xx5x3412")
        for f in rm.DECIMAL_FIELDS:
            check("4-byte 12345 %s empty" % f, w.text[f], "")
        check("4-byte 12345 6H8D hint", w.hint["6H8D"], "345xxxh")
        check("4-byte 12345 8H8D hint", w.hint["8H8D"], "12345xxxh")
        check("4-byte 12345 WEG24A", w.text["WEG24A"], "052,xxxxx")
        check("4-byte 12345 WEG24A hint", w.hint["WEG24A"], "34h,5xxxh")
        check("4-byte 12345 WEG24AR", w.text["WEG24AR"], "xxx,13330")
        check("4-byte 12345 WEG32A", w.text["WEG32A"], "04660,xxxxx")
        check("4-byte 12345 WEG32AR", w.text["WEG32AR"], "xxxxx,13330")
        check("4-byte 12345 data", w.text["Dane"], "12345" + x(27))
        check("4-byte 12345 ok", w.colour["Hex"], rm.DEFAULT)


def test_unknown_digits():
    check("all-unknown Wiegand is empty",
          rm.wiegand_field_text("xxxxxxxx", 2, 3), ("", "xxh,xxxxh"))
    check("all-unknown 32-bit Wiegand is empty",
          rm.wiegand_field_text("xxxxxxxx", 4, 5), ("", "xxxxh,xxxxh"))
    check("empty code gives empty decimal", rm.decimal_field_text("", 8, 10), ("", ""))
    check("empty code gives empty Wiegand", rm.wiegand_field_text("", 2, 3), ("", ""))
    check("EM4100 frame with first digit unknown",
          rm.em4100_frame_from_code(1, "x012345678"), "FFxx032992A63Exx")
    d = rm.convert("Hex", "x012345678", chip=1)
    check("EM4100 frame typed with unknown digit", d["fields"]["Dane"]["text"],
          "FFxx032992A63Exx")
    d = rm.convert("Hex", "xxxxxxxx", chip=2)
    check("4-byte all x: Wiegand empty", d["fields"]["WEG32A"]["text"], "")
    check("4-byte all x: Wiegand hint", d["fields"]["WEG32A"]["hint"], "xxxxh,xxxxh")
    check("4-byte all x ok", d["ok"], True)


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


# ---------------------------------------------------------------------------
# Recalculation
# ---------------------------------------------------------------------------

def test_recalculation_edges():
    w = typed(2, "HexR", "1234")
    check("4-byte HexR 1234", w.text["HexR"], "1234" + x(4))
    check("4-byte HexR 1234 code box", w.text["Hex"], x(4) + "3412")

    # Enter in an empty decimal box: red, nothing else changes, and a later
    # standard shows empty code fields.
    w = typed(2, "Hex", "12345678")
    w.clear_by_user("8H10D")
    before = dict(w.text)
    w.press_enter("8H10D")
    check("empty 8H10D red", w.colour["8H10D"], rm.RED)
    check("empty 8H10D leaves the other fields", w.text, before)
    w.select_entry(rm.entry_index_for_chip(3))
    check("after failure code box empty", w.text["Hex"], "")
    check("after failure reversed box empty", w.text["HexR"], "")
    d = rm.convert("8H10D", "", chip=2)
    check("empty 8H10D not ok", d["ok"], False)
    d = rm.convert("8H10D", "abc", chip=2)
    check("8H10D with only letters not ok", d["ok"], False)

    d = rm.convert("8H10D", "12345678", chip=1)
    check("EM4100 8H10D 12345678 Hex", d["fields"]["Hex"]["text"], "0200BC614E")
    check("EM4100 8H10D 12345678 HexR", d["fields"]["HexR"]["text"], "4E61BC0002")
    check("EM4100 8H10D 12345678 rewritten", d["fields"]["8H10D"]["text"], "0012345678")
    check("EM4100 8H10D 12345678 6H8D", d["fields"]["6H8D"]["text"], "12345678")

    d = rm.convert("8H10D", "4294967295", chip=10)
    check("8-byte 4294967295", d["fields"]["Hex"]["text"], x(8) + "FFFFFFFF")
    for f in ("9H10D", "10H7D", "10H13D", "12H15D", "14H17D", "16H20D"):
        check("8-byte 4294967295 %s empty" % f, d["fields"][f]["text"], "")
    for f in ("6H8D", "8H8D", "8H10D"):
        check("8-byte 4294967295 %s shown" % f, d["fields"][f]["text"] != "", True)

    digits = "0123456789ABCDEF0123456789ABCDEF"
    w = typed(2, "Dane", digits, enter=False)
    check("4-byte 32 data digits start it", w.recalc_log, ["Dane"])
    check("4-byte 32 data digits code", w.text["Hex"], "01234567")
    check("4-byte 32 data digits rewritten", w.text["Dane"], "01234567" + x(24))

    # Reader data left untouched while the raw flag is set.
    w = window_for(1)
    w.raw_reader_data = True
    w.filling_from_reader = True
    w.set_text("Dane", "FF80032992A63E30")
    w.filling_from_reader = False
    check("raw reader data code", w.text["Hex"], "0012345678")
    check("raw reader data kept", w.text["Dane"], "FF80032992A63E30")

    # 1-Wire standard with an empty code: 16 unknown digits, save enabled.
    w = window_for(13)
    check("1-Wire empty code data", w.text["Dane"], x(16))
    check("1-Wire empty code save enabled", w.save_enabled, True)
    w = typed(2, "Hex", "12345678")
    w.press_enter("6H8D")
    w.text["6H8D"] = ""
    w.press_enter("6H8D")
    w.select_entry(rm.entry_index_for_chip(20))
    check("1-Wire after failure data", w.text["Dane"], x(16))
    check("4-byte empty code data", window_for(2).text["Dane"], "")
    check("EM4100 empty code data", window_for(1).text["Dane"], "")
    check("8-byte empty code data", window_for(10).text["Dane"], "")

    w = typed(9, "Hex", "04123456789ABC")
    check("save enabled after success", w.save_enabled, True)

    check("decimal source rewritten with zeros",
          rm.convert("8H10D", "1", chip=2)["fields"]["8H10D"]["text"], "0000000001")


# ---------------------------------------------------------------------------
# Typing
# ---------------------------------------------------------------------------

def test_typing_rules():
    w = typed(3, "Hex", "a1b2", enter=False)
    check("a1b2 upper-cased", w.text["Hex"], "A1B2")
    w.type_value("Hex", "X", enter=False)
    check("X becomes x", w.text["Hex"], "A1B2x")
    w.type_value("Hex", "g -", enter=False)
    check("g, space, - dropped", w.text["Hex"], "A1B2x")

    w = typed(3, "8H10D", "x", enter=False)
    check("x dropped in decimal", w.text["8H10D"], "")

    w = typed(2, "WEG24A", "123.4567", enter=False)
    check("separator becomes comma", w.text["WEG24A"], "123,4567")
    check("no recalculation before the box is full", w.recalc_log, [])
    w.type_value("WEG24A", "8", enter=False)
    check("last Wiegand digit starts it", w.recalc_log, ["WEG24A"])
    check("123.45678 text", w.text["WEG24A"], "123,45678")

    w = typed(2, "WEG24A", "1234567", enter=False)
    check("7 Wiegand digits do not start it", w.recalc_log, [])
    w.type_value("WEG24A", "8", enter=False)
    check("8th Wiegand digit starts it", w.recalc_log, ["WEG24A"])
    check("12345678 rewritten", w.text["WEG24A"], "123,45678")
    d = rm.convert("WEG24A", "12345678", chip=1)
    check("12345678 code", d["fields"]["Hex"]["text"], "02007BB26E")

    w = typed(2, "WEG32A", "12345,6", enter=False)
    w.type_value("WEG32A", "-", enter=False)
    check("second separator refused", w.text["WEG32A"], "12345,6")

    w = typed(2, "WEG24A", "1234567,8", enter=False)
    check("comma late then digit fills the box", w.recalc_log, ["WEG24A"])
    check("facility limited", w.text["WEG24A"], "255,00008")

    w = typed(2, "10H13D", "123", enter=False)
    check("no recalculation for 123", w.recalc_log, [])
    w.press_enter("10H13D")
    check("Enter starts it", w.recalc_log, ["10H13D"])

    w = typed(2, "9H10D", "123456789", enter=False)
    check("9 digits do not start it", w.recalc_log, [])
    w.type_value("9H10D", "0", enter=False)
    check("10th digit starts it", w.recalc_log, ["9H10D"])
    w.text["9H10D"] = w.text["9H10D"][:-1]
    w.on_change("9H10D")
    check("deleting a digit does not start it", w.recalc_log, ["9H10D"])
    check("deleting a digit disables saving", w.save_enabled, False)

    # Typing continues on the rewritten text; extra characters find a full box.
    d = rm.convert("Hex", "123456789ABC", chip=2)
    check("over-long code typed", d["fields"]["Hex"]["text"], "12345678")
    d = rm.convert("6H8D", "999999991", chip=2)
    check("over-long decimal typed", d["fields"]["6H8D"]["text"], "16777215")
    d = rm.convert("Hex", " \t1\x7f2é€3 ", chip=2)
    check("controls and non-ASCII skipped", d["fields"]["Hex"]["text"], "123xxxxx")
    check("input echoed", d["input"], " \t1\x7f2é€3 ")
    d = rm.convert("WEG24A", " 5", chip=2)
    check("leading space becomes comma", d["fields"]["WEG24A"]["text"], "000,00005")


# ---------------------------------------------------------------------------
# Catalogue and standard selection
# ---------------------------------------------------------------------------

def test_catalogue():
    check("catalogue size", len(rm.CATALOGUE), 43)
    names = [e.name for e in rm.CATALOGUE]
    check("first names", names[:3], ["Unique 125 kHz (EM4100)", "Mifare 4B", "Mifare 7B"])
    check("last name", names[-1], "Dallas 8B 2B TEMP")
    numbers = sorted(n for e in rm.CATALOGUE for n in e.chip_types)
    check("chip numbers used once each", numbers,
          list(range(1, 29)) + list(range(30, 48)) + list(range(50, 56)))

    w = rm.Window.started()
    check("start-up chip type", w.chip_type, 1)
    check("start-up code length", (w.max_length["Hex"], w.max_length["HexR"]), (10, 10))
    check("start-up data length", w.max_length["Dane"], 16)
    check("start-up texts empty", set(w.text.values()), {""})
    check("start-up list hint", w.combo_hint,
          "Technologia: Zbliżeniowy 125kHz\r\nRozmiar kodu: 8B\r\n"
          "Rozmiar pamieci użytkownika: -")
    check("start-up saving disabled", w.save_enabled, False)

    check("position 32 name", rm.CATALOGUE[31].name, "Dallas 8B")
    check("position 33 name", rm.CATALOGUE[32].name, "Dallas 8B")
    check("position 32 description", rm.CATALOGUE[31].description,
          "Technologia: Dotykowy\r\nRozmiar kodu: 8B")
    check("position 33 chip", window_for(13).chip_type, 13)
    check("position 32 chip", rm.fresh_window(31).chip_type, 12)
    check("position 2 description", rm.CATALOGUE[1].description,
          "Symbol: MF1S503x\r\nTechnologia: Zbliżeniowy 13,56MHz\r\n"
          "Rozmiar kodu: 4B\r\nRozmiar pamieci użytkownika: 1KB")
    check("position 30 description", rm.CATALOGUE[29].description, "Rozmiar kodu: 8B")
    desc37 = rm.CATALOGUE[36].description.split("\r\n")
    check("position 37 has five lines", len(desc37), 5)
    check("position 37 last line", desc37[-1], "Posiada wbudowany zegar RTC")

    check("position 13 applies 50", rm.fresh_window(12).chip_type, 50)
    check("chip 51 selects position 13", rm.entry_index_for_chip(51), 12)
    d = rm.convert("Hex", "04", chip=51)
    check("chip 51 applies 50", (d["chipType"], d["standard"]),
          (50, "Mifare Ultralight Nano 7B 40B"))
    check("chip 29 has no entry", rm.entry_index_for_chip(29), None)

    lengths = {}
    for i, e in enumerate(rm.CATALOGUE):
        w = rm.fresh_window(i)
        lengths[i + 1] = (w.max_length["Hex"], w.max_length["Dane"])
    check("EM4100 lengths", lengths[1], (10, 16))
    check("SGwin lengths", lengths[31], (10, 16))
    check("8B lengths", lengths[30], (16, 16))
    check("Topaz lengths", lengths[29], (8, 32))
    check("Mifare Mini lengths", lengths[6], (8, 32))
    check("Ultralight lengths", lengths[11], (14, 32))
    check("Dallas lengths", lengths[43], (14, 16))


def test_standard_changes():
    w = typed(3, "Hex", "0123456789ABCD")
    w.select_entry(rm.entry_index_for_name("Mifare 4B"))
    check("7B code under 4B", w.text["Hex"], "6789ABCD")
    check("7B code under 4B reversed", w.text["HexR"], "CDAB8967")
    w.select_entry(rm.entry_index_for_name("Mifare 7B"))
    check("7B code back", w.text["Hex"], "0123456789ABCD")
    check("7B code back reversed", w.text["HexR"], "CDAB8967452301")

    w = typed(2, "Hex", "6789ABCD")
    w.select_entry(rm.entry_index_for_name("Mifare 7B"))
    check("4B code under 7B", w.text["Hex"], x(6) + "6789ABCD")

    # The EM4100 standards empty the data box before it is refilled; a
    # standard without that step keeps a box that no code rewrites.
    for name in ("Unique 125 kHz (EM4100)", "SGwin"):
        w = typed(2, "Dane", "12", enter=False)
        w.select_entry(rm.entry_index_for_name(name))
        check("%s empties data" % name, w.text["Dane"], "")
    w = typed(2, "Dane", "12", enter=False)
    w.select_entry(rm.entry_index_for_name("NTAG 7B"))
    check("NTAG keeps stale data padded", w.text["Dane"], "12" + x(30))
    w = typed(2, "Hex", "12345678")
    w.select_entry(rm.entry_index_for_name("SGwin"))
    check("SGwin frame from remaining code", w.text["Dane"],
          rm.em4100_frame_from_code(11, "xx12345678"))


def main():
    tests = [v for k, v in sorted(globals().items()) if k.startswith("test_")]
    for t in tests:
        try:
            t()
        except Exception as exc:  # a crash is a failure, not an abort
            FAILURES.append("%s raised %r" % (t.__name__, exc))
    if FAILURES:
        for f in FAILURES:
            print("FAIL:", f)
        return 1
    print("reference model reproduces all worked examples")
    return 0


if __name__ == "__main__":
    sys.exit(main())
