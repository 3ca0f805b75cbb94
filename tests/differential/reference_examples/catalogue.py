"""Worked examples of the chip catalogue and of changing the standard.

The list's names, order, chip numbers and descriptions, the box lengths each
entry sets, and what a code typed under one standard shows under another.
"""

import reference_model as rm

from .support import check, typed, window_for, x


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
