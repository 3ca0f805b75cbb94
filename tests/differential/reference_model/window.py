"""The window's conversion state: standard selection and the field recalculation.

ApplyStandard sets the box lengths of the standard's group and shows the
kept code again; PoprawZawartosc reads the typed field into the two code
texts and RefreshFields with FillField and FillDataField writes every other
field from them.  What typing does to the boxes is in typing_rules.
"""

from .catalogue import CATALOGUE
from .data_box import code_from_data, data_from_code
from .digits import right
from .fields import (DECIMAL_FIELDS, OUTPUT_FIELDS, REFRESH_ORDER, WIEGAND_FIELDS,
                     base_name, field_kind)
from .groups import EM4100, GROUP_INFO, chip_group, code_from_value, reverse_code
from .typing_rules import TypingRules
from .wiegand import parse_wiegand, wiegand_field_text
from .xhyd import decimal_field_text, parse_decimal_field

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


class Window(TypingRules):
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
