"""Worked examples of reading typed numbers and of codes with unknown digits.

Decimal boxes limit a number to what their hex digits hold, Wiegand boxes
limit facility and card separately; an unknown digit ('x') leaves every
number that depends on it empty.
"""

import reference_model as rm

from .support import check, typed, x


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


# ---------------------------------------------------------------------------
# Raw Wiegand frames
# ---------------------------------------------------------------------------

def test_raw_frames():
    # Facility 123, card 4567: 1 01111011 0001000111010111 0.
    check("W26 123/4567", rm.frame_text("007B11D7", 26), "2F623AE")
    check("W34 123/4567", rm.frame_text("007B11D7", 34), "000F623AF")
    check("W26 facility 0 card 1", rm.frame_text("00000001", 26), "0000002")
    check("W34 all ones", rm.frame_text("FFFFFFFF", 34), "1FFFFFFFF")
    # 12345 then three unknown digits: the card's last 12 bits and their parity unknown.
    check("W26 12345xxx", rm.frame_text("12345xxx", 26), "268xxxx")
    check("W26 unknown", rm.frame_text("xxxxxxxx", 26), "")
    check("W34 empty code", rm.frame_text("", 34), "")
