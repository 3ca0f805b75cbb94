"""The chip catalogue: the 43 entries of the standards list, in the list's order.

Each entry names one or more chip type numbers (the first is the one a
selection applies) and a description built from its symbol, technology,
code size, user memory and an extra line, each written only when known.
"""

_HF = "Zbliżeniowy 13,56MHz"
_CONTACT = "Dotykowy"

# (chip type numbers, name, symbol, technology, code size, user memory, extra line)
_CATALOGUE_ROWS = (
    ((1,), "Unique 125 kHz (EM4100)", None, "Zbliżeniowy 125kHz", "8B", "-", None),
    ((2,), "Mifare 4B", "MF1S503x", _HF, "4B", "1KB", None),
    ((3,), "Mifare 7B", "MF1S500x", _HF, "7B", "1KB", None),
    ((26,), "Mifare 4B 4KB", "MF1S703x", _HF, "4B", "4KB", None),
    ((27,), "Mifare 7B 4KB", "MF1S700x", _HF, "7B", "4KB", None),
    ((28,), "Mifare Mini 4B", None, _HF, "4B", "-", None),
    ((4,), "Mifare Plus 4B 2KB", "MF1(S)PLUS603x, MF1P(H)2131x", _HF, "4B", "2KB", None),
    ((5,), "Mifare Plus 7B 2KB", "MF1(S)PLUS600x, MF1P(H)2101x", _HF, "7B", "2KB", None),
    ((30,), "Mifare Plus 4B 4KB", "MF1(S)PLUS803x, MF1P(H)4131x", _HF, "4B", "4KB", None),
    ((31,), "Mifare Plus 7B 4KB", "MF1(S)PLUS800x, MF1P(H)4101x", _HF, "7B", "4KB", None),
    ((6,), "Mifare Ultralight 7B 48B", "MF0xxU1x", _HF, "7B", "48B", None),
    ((7,), "Mifare Ultralight C 7B 144B", "MF0xxU2x", _HF, "7B", "144B", None),
    ((50, 51), "Mifare Ultralight Nano 7B 40B", "MF0UN(H)00", _HF, "7B", "40B", None),
    ((52, 53), "Mifare Ultralight Ev1 7B 48B", "MF0UL(H)11", _HF, "7B", "48B", None),
    ((54, 55), "Mifare Ultralight Ev1 7B 128B", "MF0UL(H)21", _HF, "7B", "128B", None),
    ((8,), "Mifare DESFire 7B 2/4/8KB", "MF3ICDx", _HF, "7B", "2/4/8KB", None),
    ((9,), "NTAG 7B", "NTAGx", _HF, "7B", "-", None),
    ((33,), "NTAG203 7B 144B", "MF0ICU1701", _HF, "7B", "144B", None),
    ((34,), "NTAG210 7B 48B", "NT2L1011", _HF, "7B", "48B", None),
    ((35,), "NTAG212 7B 128B", "NT2L1211", _HF, "7B", "128B", None),
    ((36, 37, 38), "NTAG213 7B 144B", "NT2H1311[G,F,TT]", _HF, "7B", "144B", None),
    ((39,), "NTAG215 7B 504B", "NT2H1511G", _HF, "7B", "504B", None),
    ((40, 41), "NTAG216 7B 888B", "NT2H1611[G,F]", _HF, "7B", "888B", None),
    ((42, 43), "NTAG210mikro 7B 48B", "NT2[L,H]1001", _HF, "7B", "48B", None),
    ((44,), "NTAG I2C 7B 888B", "NT3H1101", _HF, "7B", "888B", None),
    ((45,), "NTAG I2C 7B 1904B", "NT3H1201", _HF, "7B", "1904B", None),
    ((46,), "NTAG I2C Plus 7B 888B", "NT3H2111", _HF, "7B", "888B", None),
    ((47,), "NTAG I2C Plus 7B 1912B", "NT3H2211", _HF, "7B", "1912B", None),
    ((32,), "Topaz512", "BCM20203T512", _HF, "4B", "480B", None),
    ((10,), "8B", None, None, "8B", None, None),
    ((11,), "SGwin", None, None, "8B", None, None),
    ((12,), "Dallas 8B", None, _CONTACT, "8B", None, None),
    ((13,), "Dallas 8B", "DS1990, DS2401", _CONTACT, "8B", "-", None),
    ((14,), "Dallas 8B 64B", "DS1991", _CONTACT, "8B", "64B", None),
    ((15, 24), "Dallas 8B 128B", "DS1992, DS2431", _CONTACT, "8B", "128B", None),
    ((16, 25), "Dallas 8B 512B", "DS1993, DS2433", _CONTACT, "8B", "512B", None),
    ((17,), "Dallas 8B 512B RTC", "DS1994", _CONTACT, "8B", "512B",
     "Posiada wbudowany zegar RTC"),
    ((18,), "Dallas 8B 2KB", "DS1995", _CONTACT, "8B", "2KB", None),
    ((19,), "Dallas 8B 8KB", "DS1996", _CONTACT, "8B", "8KB", None),
    ((20,), "Dallas 8B 128B(OTP)", "DS1982", _CONTACT, "8B", "128B(OTP)", None),
    ((21,), "Dallas 8B 2K(OTP)", "DS1985", _CONTACT, "8B", "2K(OTP)", None),
    ((22,), "Dallas 8B 8k(OTP)", "DS1986", _CONTACT, "8B", "8K(OTP)", None),
    ((23,), "Dallas 8B 2B TEMP", "DS1920", _CONTACT, "8B", "2B",
     "Posiada wbudowany termometr"),
)


class CatalogueEntry(object):
    __slots__ = ("chip_types", "name", "description")

    def __init__(self, chip_types, name, description):
        self.chip_types = list(chip_types)
        self.name = name
        self.description = description


def build_chip_catalogue():
    entries = []
    for chips, name, symbol, tech, size, memory, extra in _CATALOGUE_ROWS:
        lines = []
        if symbol is not None:
            lines.append("Symbol: " + symbol)
        if tech is not None:
            lines.append("Technologia: " + tech)
        if size is not None:
            lines.append("Rozmiar kodu: " + size)
        if memory is not None:
            lines.append("Rozmiar pamieci użytkownika: " + memory)
        if extra is not None:
            lines.append(extra)
        entries.append(CatalogueEntry(chips, name, "\r\n".join(lines)))
    return entries


CATALOGUE = build_chip_catalogue()


def entry_index_for_chip(chip):
    """Catalogue position (0-based) whose chip type numbers include chip, or None."""
    for i, entry in enumerate(CATALOGUE):
        if chip in entry.chip_types:
            return i
    return None


def entry_index_for_name(name):
    """First catalogue position with that name, or None."""
    for i, entry in enumerate(CATALOGUE):
        if entry.name == name:
            return i
    return None
