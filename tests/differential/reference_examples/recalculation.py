"""Worked examples of the recalculation at its edges.

A failed reading turns the box red and leaves the rest alone, reader data
stays as read, the 1-Wire standards show 16 unknown digits in an empty data
box, and a decimal source box is rewritten with its leading zeros.
"""

import reference_model as rm

from .support import check, typed, window_for, x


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
