#!/usr/bin/env python3
"""Independent Python model of the Codarvine RFID tag-number conversion.

Written from the product's conversion rules alone, without looking at the
C++ engine, so that the two can be run side by side and any digit on which
they disagree shows up.  Standard library only.

What is modelled:
  * chip groups and every conversion rule (code fields, xHyD fields, panels,
    Wiegand fields, EM4100 frames, ISO/IEC 14443-3 UID check bytes, 1-Wire
    data with its CRC-8);
  * the recalculation PoprawZawartosc with RefreshFields, FillField and
    FillDataField;
  * the key filters and change handlers that decide what a typed character
    does and when typing starts a recalculation;
  * the 43-entry chip catalogue, ApplyStandard and ComboBoxStandardSelect;
  * the `codarvine-convert --format json` contract: `convert()` returns the
    dict that one JSON output line must equal.

Run directly it behaves like the converter, for eyeballing:
    python3 reference_model.py --chip 2 --from Hex 12345 04a1b2c3
"""

import json
import sys

# ---------------------------------------------------------------------------
# Chip groups
# ---------------------------------------------------------------------------

EM4100 = "EM4100"
UID4 = "UID4"          # 4-byte UID (Mifare Classic 4B, Topaz ...)
UID7 = "UID7"          # 7-byte UID shown without check bytes
NXP = "NXP"            # 7-byte UID whose data carries BCC0/BCC1
BYTE8 = "BYTE8"        # plain 8-byte code
ONEWIRE = "ONEWIRE"    # Dallas/Maxim 1-Wire ROM id
NOGROUP = "NONE"

# group -> (code digits, reversal width, value width in bits, data length)
# None means "left as it is" (no group never touches the box lengths).
GROUP_INFO = {
    EM4100: (10, 10, 40, 16),
    UID4: (8, 8, 32, 32),
    UID7: (14, 14, 56, 32),
    NXP: (14, 14, 56, 32),
    BYTE8: (16, 16, 64, 16),
    ONEWIRE: (14, 12, 56, 16),
    NOGROUP: (None, 16, 64, None),
}


def chip_group(t):
    if t in (1, 11):
        return EM4100
    if t in (2, 4, 26, 28, 30, 32):
        return UID4
    if t in (3, 5, 27, 31):
        return UID7
    if 6 <= t <= 9 or 33 <= t <= 47 or 50 <= t <= 55:
        return NXP
    if t == 10:
        return BYTE8
    if 12 <= t <= 25:
        return ONEWIRE
    return NOGROUP


U64_MAX = (1 << 64) - 1
HEX_CHARS = frozenset("0123456789ABCDEFabcdef")
DEC_CHARS = frozenset("0123456789")

# Templates that supply the code digits a typed number does not cover.
TEMPLATE_EM4100 = "xxxxxx0200xxxxxx"   # EM4100 version/customer byte 02 00
TEMPLATE_NXP = "xx04xxxxxxxxxxxx"      # NXP manufacturer byte 04
TEMPLATE_BLANK = "x" * 16

# ---------------------------------------------------------------------------
# Fields of the window
# ---------------------------------------------------------------------------

# Decimal boxes and panels: name -> (hex digits taken, decimal digits shown).
DECIMAL_FIELDS = {
    "6H8D": (6, 8),
    "8H8D": (8, 8),      # panel
    "8H10D": (8, 10),
    "9H10D": (9, 10),
    "10H7D": (10, 7),    # panel
    "10H13D": (10, 13),
    "12H15D": (12, 15),
    "14H17D": (14, 17),
    "16H20D": (16, 20),
}
PANELS = ("8H8D", "10H7D")

# Wiegand boxes: name -> (facility hex digits, facility decimal digits,
#                         box length, hex digits of the whole number)
WIEGAND_FIELDS = {
    "WEG24A": (2, 3, 9, 6),
    "WEG32A": (4, 5, 11, 8),
}

# Order in which RefreshFields writes the derived pairs.
REFRESH_ORDER = ("6H8D", "8H8D", "8H10D", "9H10D", "10H7D", "10H13D",
                 "12H15D", "14H17D", "16H20D", "WEG24A", "WEG32A")

# Order of the "fields" object in the JSON output.
OUTPUT_FIELDS = (
    "Dane", "Hex", "HexR",
    "6H8D", "6H8DR", "8H8D", "8H8DR", "8H10D", "8H10DR", "9H10D", "9H10DR",
    "10H7D", "10H7DR", "10H13D", "10H13DR", "12H15D", "12H15DR",
    "14H17D", "14H17DR", "16H20D", "16H20DR",
    "WEG24A", "WEG24AR", "WEG32A", "WEG32AR",
)

# Fields a user can type into (the --from names).
INPUT_FIELDS = (
    "Dane", "Hex", "HexR",
    "6H8D", "6H8DR", "8H10D", "8H10DR", "9H10D", "9H10DR",
    "10H13D", "10H13DR", "12H15D", "12H15DR", "14H17D", "14H17DR",
    "16H20D", "16H20DR",
    "WEG24A", "WEG24AR", "WEG32A", "WEG32AR",
)


def base_name(field):
    """'8H10DR' -> ('8H10D', True); 'HexR' -> ('Hex', True)."""
    try:
        return _BASE_NAME[field]
    except KeyError:
        pass
    if field.endswith("R"):
        return field[:-1], True
    return field, False


def field_kind(field):
    try:
        return _FIELD_KIND[field]
    except KeyError:
        return _field_kind(field)


def _field_kind(field):
    if field == "Dane":
        return "dane"
    if field in ("Hex", "HexR"):
        return "hex"
    base, _ = base_name(field)
    if base in PANELS:
        return "panel"
    if base in DECIMAL_FIELDS:
        return "dec"
    if base in WIEGAND_FIELDS:
        return "weg"
    raise KeyError(field)


# Looked up for every field write; worked out once (the tables start empty
# so that the lookups above fall back to working the answer out).
_BASE_NAME = {}
_FIELD_KIND = {}
_BASE_NAME = {f: base_name(f) for f in OUTPUT_FIELDS}
_FIELD_KIND = {f: _field_kind(f) for f in OUTPUT_FIELDS}


# ---------------------------------------------------------------------------
# Pure conversion rules
# ---------------------------------------------------------------------------

def read_hex(run):
    """Unsigned hex number of a run of code characters, or None ('x', empty)."""
    if not run or any(c not in HEX_CHARS for c in run):
        return None
    return int(run, 16)


def read_dec(run):
    """Unsigned 64-bit decimal number of digits only, or None."""
    if not run or any(c not in DEC_CHARS for c in run):
        return None
    v = int(run)
    if v > U64_MAX:
        return None
    return v


def last_decimal_digits(value, digits):
    return ("%020d" % value)[-digits:]


def right(text, n):
    """The rightmost n characters (all of a shorter text)."""
    if n <= 0:
        return ""
    return text[-n:]


def reverse_code(t, code):
    """Byte-reverse the code's tail; a 1-Wire family code keeps its place."""
    width = GROUP_INFO[chip_group(t)][1]
    n = len(code)
    if n == 0:
        return ""
    if n > width:
        head, tail = code[:n - width], code[n - width:]
    else:
        head, tail = "", code
    pairs = [tail[i:i + 2] for i in range(0, len(tail), 2)]
    return head + "".join(reversed(pairs))


def code_from_value(t, value, n, reversed_side):
    group = chip_group(t)
    bits = GROUP_INFO[group][2]
    value &= (1 << bits) - 1
    if reversed_side:
        template = TEMPLATE_BLANK
    elif group == EM4100:
        template = TEMPLATE_EM4100
    elif group == NXP:
        template = TEMPLATE_NXP
    else:
        template = TEMPLATE_BLANK
    digits = ("%0*X" % (n, value))[-n:]
    return template[:16 - n] + digits


def decimal_max(hex_digits):
    return (1 << (4 * hex_digits)) - 1


def parse_decimal_field(field, text):
    """Number typed in a decimal box, limited to the box's range; None if unreadable."""
    base, _ = base_name(field)
    hex_digits = DECIMAL_FIELDS[base][0]
    if not text or any(c not in DEC_CHARS for c in text):
        return None
    if base == "16H20D" and len(text) == 20 and text > "18446744073709551615":
        return U64_MAX
    v = read_dec(text)
    if v is None:
        return None
    return min(v, decimal_max(hex_digits))


def parse_wiegand(text, max_length):
    """facility * 65536 + card of a Wiegand box; None if a part is unreadable.

    An empty box holds no number at all (a lone comma, though, is facility 0 and card 0).
    """
    if text == "":
        return None
    if "," in text:
        facility, card = text.split(",", 1)
    elif len(text) <= 5:
        facility, card = "", text
    else:
        facility, card = text[:-5], text[-5:]
    values = []
    for part in (facility, card):
        if part == "":
            values.append(0)
            continue
        v = read_dec(part)
        if v is None:
            return None
        values.append(v)
    fac, crd = values
    fac = min(fac, 255 if max_length == 9 else 65535)
    crd = min(crd, 65535)
    return fac * 65536 + crd


def one_wire_crc8(data):
    """Maxim/Dallas CRC-8 (poly x^8+x^5+x^4+1, reflected 0x8C, init 0)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            if crc & 1:
                crc = (crc >> 1) ^ 0x8C
            else:
                crc >>= 1
    return crc


def _bits_to_hex(bits):
    out = []
    for i in range(0, len(bits), 4):
        group = bits[i:i + 4]
        out.append("x" if "x" in group else "%X" % int(group, 2))
    return "".join(out)


def _reverse_each_byte(bits):
    return "".join(bits[i:i + 8][::-1] for i in range(0, len(bits), 8))


def em4100_frame_from_code(t, code):
    digits = right(code, 10).rjust(10, "x")
    bits = []
    values = []
    for ch in digits:
        v = read_hex(ch)
        values.append(v)
        if v is None:
            bits.append("xxxxx")
        else:
            nib = "{:04b}".format(v)
            bits.append(nib + ("1" if nib.count("1") % 2 else "0"))
    any_unknown = any(v is None for v in values)
    for place in range(4):
        if any_unknown:
            bits.append("x")
        else:
            ones = sum((v >> (3 - place)) & 1 for v in values)
            bits.append("1" if ones % 2 else "0")
    bits.append("0")  # stop bit
    body = "".join(bits)
    if t == 11:
        frame = _reverse_each_byte(body + "100000000")
    else:
        frame = "111111111" + body
    return _bits_to_hex(frame)


def code_from_em4100_frame(t, data):
    """Returns (code, data as completed to 16 characters)."""
    completed = data if len(data) >= 16 else data.ljust(16, "x")
    bits = "".join("{:04b}".format(int(c, 16)) if c in HEX_CHARS else "xxxx"
                   for c in completed[:16])
    if t == 11:
        kept = _reverse_each_byte(bits)[0:50]
    else:
        kept = bits[9:59]
    out = []
    for i in range(0, 50, 5):
        nib = kept[i:i + 4]
        out.append("x" if "x" in nib else "%X" % int(nib, 2))
    return "".join(out), completed


def nxp_data_from_code(code):
    if len(code) < 14:
        code = code.rjust(14, "x")
    n = len(code)
    first = code[n - 14:n - 8]
    last = code[n - 8:]
    out = first
    v = read_hex(first)
    if v is None:
        out += "xx"
    else:
        bcc0 = ((v >> 16) & 0xFF) ^ ((v >> 8) & 0xFF) ^ (v & 0xFF) ^ 0x88
        out += "%02X" % bcc0
    out += last
    v = read_hex(last)
    if v is None:
        out += "xx"
    else:
        bcc1 = ((v >> 24) & 0xFF) ^ ((v >> 16) & 0xFF) ^ ((v >> 8) & 0xFF) ^ (v & 0xFF)
        out += "%02X" % bcc1
    return out


def one_wire_data_from_code(code):
    rom = right(code, 14)
    if read_hex(rom) is None:
        return rom + "xx"
    data = bytes(int(rom[i:i + 2], 16) for i in range(0, len(rom), 2))
    return rom + "%02X" % one_wire_crc8(data)


def data_from_code(t, code):
    """Text for the data box, or None when the data box is not to be written."""
    group = chip_group(t)
    if group == EM4100:
        return None if code == "" else em4100_frame_from_code(t, code)
    if group == UID4:
        return right(code, 8)
    if group == UID7:
        return right(code, 14)
    if group == NXP:
        return None if code == "" else nxp_data_from_code(code)
    if group == BYTE8:
        return right(code, 16)
    if group == ONEWIRE:
        return one_wire_data_from_code(code)
    return None


def code_from_data(t, data):
    """Returns (code, completed data text to write back into the box or None)."""
    group = chip_group(t)
    if group == EM4100:
        if data == "":
            return "", None
        return code_from_em4100_frame(t, data)
    if group == UID4:
        return data[:8], None
    if group in (UID7, ONEWIRE):
        return data[:14], None
    if group == BYTE8:
        return data[:16], None
    if group == NXP:
        if data == "":
            return "", None
        # A short UID data text is padded with unknown digits so the check
        # byte positions still line up.
        completed = data if len(data) >= 18 else data.ljust(18, "x")
        return completed[0:6] + completed[8:16], (completed if completed != data else None)
    return "", None


def decimal_field_text(code_text, hex_digits, dec_digits):
    """(text, hint) of a decimal box or panel from its code text."""
    chars = right(code_text, hex_digits)
    hint = chars + "h" if chars else ""
    v = read_hex(chars)
    text = last_decimal_digits(v, dec_digits) if v is not None else ""
    return text, hint


def wiegand_field_text(code_text, fac_hex, fac_dec):
    """(text, hint) of a Wiegand box from its code text."""
    n = len(code_text)
    lo = max(0, n - 4)
    hi = max(0, n - 4 - fac_hex)
    facility = code_text[hi:lo]
    card = code_text[lo:]
    fv = read_hex(facility)
    cv = read_hex(card)
    text = (last_decimal_digits(fv, fac_dec) if fv is not None else "x" * fac_dec)
    text += ","
    text += last_decimal_digits(cv, 5) if cv is not None else "xxxxx"
    if text == "x" * fac_dec + ",xxxxx":
        text = ""
    hint = facility + "h," + card + "h" if (facility or card) else ""
    return text, hint


# ---------------------------------------------------------------------------
# Chip catalogue
# ---------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------
# The window's conversion state
# ---------------------------------------------------------------------------

DEFAULT = "default"
RED = "red"

ALL_BOXES = tuple(f for f in OUTPUT_FIELDS)  # edit boxes and panels alike


def _fixed_max_length(field):
    kind = field_kind(field)
    base, _ = base_name(field)
    if kind == "dec":
        return DECIMAL_FIELDS[base][1]
    if kind == "weg":
        return WIEGAND_FIELDS[base][2]
    return None


def pascal_trim(text):
    """Drop leading and trailing blanks and control characters."""
    start, end = 0, len(text)
    while start < end and ord(text[start]) <= 32:
        start += 1
    while end > start and ord(text[end - 1]) <= 32:
        end -= 1
    return text[start:end]


class Window(object):
    """The conversion-related state of the main window.

    Texts, hints and colours of every field, the box lengths that depend on
    the standard, the two code texts and the flags the handlers consult.
    Keyboard mode is never switched on here, so written fields always get
    the default colour.
    """

    def __init__(self):
        self.text = {f: "" for f in ALL_BOXES}
        # The form's own hints; every field that a refresh fills gets its hint rewritten, but the two code
        # boxes are written only by a successful recalculation and keep theirs until then.
        self.hint = {f: "" for f in ALL_BOXES}
        self.hint.update({"Hex": "x" * 16, "HexR": "x" * 16})
        self.colour = {f: DEFAULT for f in ALL_BOXES}
        # Design lengths of the boxes whose length follows the standard.
        self.max_length = {"Dane": 32, "Hex": 16, "HexR": 16}
        self.code_hex = ""
        self.code_hex_r = ""
        self.code_value = 0
        self.code_length = 0
        self.code_length_r = 0
        self.chip_type = 0
        self.recalculating = False
        self.filling_from_reader = False
        self.raw_reader_data = False
        self.save_enabled = False
        self.item_index = -1
        self.combo_hint = ""
        self.recalc_log = []   # sources of every PoprawZawartosc, for checks

    def clone(self):
        other = Window.__new__(Window)
        other.__dict__.update(self.__dict__)
        for name in ("text", "hint", "colour", "max_length"):
            setattr(other, name, dict(getattr(self, name)))
        other.recalc_log = list(self.recalc_log)
        return other

    # -- helpers ------------------------------------------------------------

    def field_max_length(self, field):
        if field in self.max_length:
            return self.max_length[field]
        return _fixed_max_length(field)

    def set_text(self, field, value):
        """A write by the program; raises the box's change event."""
        self.text[field] = value
        self.on_change(field)

    # -- start-up and standard selection -------------------------------------

    @classmethod
    def started(cls):
        """The window as it is right after start-up."""
        w = cls()
        w.item_index = 0
        w.apply_standard(CATALOGUE[0].chip_types[0])
        w.combo_box_standard_select()
        return w

    def select_entry(self, index):
        self.item_index = index
        self.combo_box_standard_select()

    def combo_box_standard_select(self):
        self.raw_reader_data = False
        i = self.item_index
        if 0 <= i < len(CATALOGUE):
            entry = CATALOGUE[i]
            self.apply_standard(entry.chip_types[0])
            d = pascal_trim(entry.description)
            if d:
                self.combo_hint = d

    def apply_standard(self, t):
        self.recalculating = True
        group = chip_group(t)
        code_digits, _, _, data_length = GROUP_INFO[group]
        if code_digits is not None:
            self.max_length["Hex"] = code_digits
            self.max_length["HexR"] = code_digits
            self.max_length["Dane"] = data_length
            if group == EM4100:
                self.set_text("Dane", "")
        self.set_text("Hex", right(self.code_hex, self.max_length["Hex"]))
        self.code_hex_r = reverse_code(t, self.code_hex)
        self.set_text("HexR", right(self.code_hex_r, self.max_length["HexR"]))
        self.chip_type = t
        self.refresh_fields()

    # -- recalculation -------------------------------------------------------

    def fill_field(self, field, code_text):
        self.colour[field] = DEFAULT
        self.text[field] = ""
        self.hint[field] = ""
        kind = field_kind(field)
        base, _ = base_name(field)
        if kind == "hex":
            text, hint = right(code_text, self.field_max_length(field)), ""
        elif kind in ("dec", "panel"):
            h, d = DECIMAL_FIELDS[base]
            text, hint = decimal_field_text(code_text, h, d)
        elif kind == "weg":
            fac_hex, fac_dec, _, _ = WIEGAND_FIELDS[base]
            text, hint = wiegand_field_text(code_text, fac_hex, fac_dec)
        else:
            raise ValueError(field)
        self.hint[field] = hint
        if kind == "panel":
            self.text[field] = text
        else:
            self.set_text(field, text)

    def fill_data_field(self, t, code_text):
        if self.raw_reader_data:
            return
        self.colour["Dane"] = DEFAULT
        data = data_from_code(t, code_text)
        if data is not None:
            self.set_text("Dane", data)
        current = self.text["Dane"]
        if current:
            self.set_text("Dane", current.ljust(self.max_length["Dane"], "x"))
        self.save_enabled = self.text["Dane"] != ""

    def refresh_fields(self):
        self.recalculating = True
        for base in REFRESH_ORDER:
            self.fill_field(base, self.text["Hex"])
            self.fill_field(base + "R", self.text["HexR"])
        self.fill_data_field(self.chip_type, self.code_hex)
        self.recalculating = False

    def popraw_zawartosc(self, source):
        self.recalc_log.append(source)
        t = self.chip_type
        group = chip_group(t)
        self.recalculating = True
        self.code_hex = ""
        self.code_hex_r = ""
        self.code_length = 0
        self.code_length_r = 0
        value_r = 0
        ok = False
        self.code_value = 0
        text = pascal_trim(self.text[source])
        self.set_text(source, text)

        kind = field_kind(source)
        base, is_r = base_name(source)
        code = ""
        if source == "Dane":
            code, completed = code_from_data(t, text)
            if completed is not None:
                self.set_text("Dane", completed)
            self.code_length = GROUP_INFO[group][0] or 0
            ok = code != ""
        elif source == "Hex":
            code = text
            self.code_length = self.max_length["Hex"]
            ok = text != ""
        elif source == "HexR":
            code = text
            self.code_length_r = self.max_length["HexR"]
            ok = text != ""
        else:
            if kind == "weg":
                v = parse_wiegand(text, WIEGAND_FIELDS[base][2])
                digits = WIEGAND_FIELDS[base][3]
            else:
                v = parse_decimal_field(source, text)
                digits = DECIMAL_FIELDS[base][0]
            ok = v is not None
            if ok:
                if is_r:
                    value_r = v
                    self.code_length_r = digits
                else:
                    self.code_value = v
                    self.code_length = digits

        if not ok:
            self.colour[source] = RED
            self.recalculating = False
            return False

        if source in ("Dane", "Hex"):
            code = code.ljust(self.code_length, "x")
            self.code_hex = code.rjust(32, "x")
            self.code_hex_r = reverse_code(t, self.code_hex)
        elif source == "HexR":
            code = code.ljust(self.code_length_r, "x")
            self.code_hex_r = code.rjust(32, "x")
            self.code_hex = reverse_code(t, self.code_hex_r)
        else:
            if self.code_length > 0:
                self.code_hex = code_from_value(t, self.code_value, self.code_length, False)
                self.code_hex_r = reverse_code(t, self.code_hex)
            if self.code_length_r > 0:
                self.code_hex_r = code_from_value(t, value_r, self.code_length_r, True)
                self.code_hex = reverse_code(t, self.code_hex_r)

        self.fill_field("Hex", self.code_hex)
        self.fill_field("HexR", self.code_hex_r)
        self.refresh_fields()
        self.recalculating = False
        return True

    # -- typing ---------------------------------------------------------------

    def on_change(self, field):
        """EditChange / EditChangeZPrzecinkiem."""
        kind = field_kind(field)
        if kind == "panel" or self.recalculating:
            return
        if not self.filling_from_reader:
            self.save_enabled = False
        text = self.text[field]
        limit = self.field_max_length(field)
        if kind == "weg":
            if len(text) == limit or (len(text) == limit - 1 and "," not in text):
                self.popraw_zawartosc(field)
        elif len(text) == limit:
            self.popraw_zawartosc(field)

    def key_filter(self, field, ch):
        """The box's key filter; returns the character to insert or None."""
        self.raw_reader_data = False
        if ch == "\r":
            self.popraw_zawartosc(field)
            return ch
        o = ord(ch)
        if o >= 128:
            return None
        kind = field_kind(field)
        if kind in ("hex", "dane"):
            if "a" <= ch <= "f":
                ch = ch.upper()
            elif ch == "X":
                ch = "x"
            if o < 32 or ch in "0123456789ABCDEF" or ch == "x":
                return ch
            return None
        if kind == "dec":
            if o < 32 or "0" <= ch <= "9":
                return ch
            return None
        if kind == "weg":
            text = self.text[field]
            if ch in " ,-._":
                return None if "," in text else ","
            if "0" <= ch <= "9":
                if len(text) < self.field_max_length(field) - 1 or "," in text:
                    return ch
                return None
            if o < 32:
                return ch
            return None
        raise ValueError(field)

    def type_char(self, field, ch):
        o = ord(ch)
        if o < 32 or o == 127:
            return  # never reaches the box
        accepted = self.key_filter(field, ch)
        if accepted is None:
            return
        if len(self.text[field]) < self.field_max_length(field):
            self.text[field] += accepted
            self.on_change(field)

    def press_enter(self, field):
        self.key_filter(field, "\r")

    def type_value(self, field, value, enter=True):
        for ch in value:
            if ord(ch) >= 128:
                # Every byte of a multi-byte character is one dropped key.
                for _ in ch.encode("utf-8"):
                    self.key_filter(field, chr(0x80))
                continue
            self.type_char(field, ch)
        if enter:
            self.press_enter(field)

    def clear_by_user(self, field):
        """The user empties the box before typing (select all, delete)."""
        if self.text[field] != "":
            self.text[field] = ""
            self.on_change(field)


# ---------------------------------------------------------------------------
# The converter contract
# ---------------------------------------------------------------------------

_STARTED = None
_FRESH = {}


def fresh_window(index):
    """Start-up state, then the catalogue entry at 0-based position index applied."""
    global _STARTED
    if index not in _FRESH:
        if _STARTED is None:
            _STARTED = Window.started()
        w = _STARTED.clone()
        w.select_entry(index)
        w.recalc_log = []
        _FRESH[index] = w
    return _FRESH[index].clone()


def canonical_field(name):
    for f in INPUT_FIELDS:
        if f.lower() == name.lower():
            return f
    raise ValueError("unknown field: %s" % name)


def convert(field, value, position=None, chip=None, dane_prefilled=False):
    """JSON-equivalent dict of one converted value.

    position: 1-based catalogue position; chip: any chip type number of the
    entry.  dane_prefilled=True types behind whatever the data box holds
    after the standard was applied (16 'x' under the 1-Wire standards)
    instead of typing into an emptied box.
    """
    if position is not None:
        index = position - 1
    else:
        index = entry_index_for_chip(chip)
        if index is None:
            raise ValueError("no catalogue entry lists chip type %r" % (chip,))
    field = canonical_field(field)
    w = fresh_window(index)
    if not dane_prefilled:
        w.clear_by_user(field)
    w.type_value(field, value)
    entry = CATALOGUE[index]
    return {
        "input": value,
        "ok": w.colour[field] != RED,
        "standard": entry.name,
        "chipType": w.chip_type,
        "from": field,
        "fields": {f: {"text": w.text[f], "hint": w.hint[f]} for f in OUTPUT_FIELDS},
    }


def _main(argv):
    import argparse
    p = argparse.ArgumentParser(description="Reference tag-number converter (JSON lines).")
    g = p.add_mutually_exclusive_group()
    g.add_argument("--standard")
    g.add_argument("--chip", type=int)
    p.add_argument("--from", dest="source", default="Hex")
    p.add_argument("--format", default="json")
    p.add_argument("--dane-prefilled", action="store_true")
    p.add_argument("values", nargs="*")
    a = p.parse_args(argv)
    if a.standard is not None:
        idx = entry_index_for_name(a.standard)
        if idx is None:
            p.error("unknown standard")
        kw = {"position": idx + 1}
    elif a.chip is not None:
        kw = {"chip": a.chip}
    else:
        kw = {"position": 1}
    values = a.values
    if not values:
        values = [line.rstrip("\n") for line in sys.stdin]
        values = [v for v in values if v.strip()]
    all_ok = True
    for v in values:
        d = convert(a.source, v, dane_prefilled=a.dane_prefilled, **kw)
        all_ok = all_ok and d["ok"]
        print(json.dumps(d, ensure_ascii=False))
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
