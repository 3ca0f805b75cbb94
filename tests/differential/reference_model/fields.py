"""The fields of the window: their names, kinds, order and box lengths.

Every field is a code box, the data box, a decimal (xHyD) box or panel, or a
Wiegand box, each with a reversed twin whose name ends in 'R'.  The orders
here are the order in which a refresh writes the fields and the order of the
"fields" object in the converter's JSON output.
"""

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
