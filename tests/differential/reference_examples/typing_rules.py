"""Worked examples of typing: which characters get in and when typing starts a recalculation.
"""

import reference_model as rm

from .support import check, typed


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
