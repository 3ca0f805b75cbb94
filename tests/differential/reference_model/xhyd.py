"""Decimal (xHyD) boxes and panels: the last x hex digits of the code shown as y decimal digits.

Reading a typed number limits it to what x hex digits can hold (the 20-digit
box to 64 bits); writing shows the last y digits of the value of the code's
last x digits, and nothing while any of them is unknown.
"""

from .digits import DEC_CHARS, U64_MAX, last_decimal_digits, read_dec, read_hex, right
from .fields import DECIMAL_FIELDS, base_name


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



def decimal_field_text(code_text, hex_digits, dec_digits):
    """(text, hint) of a decimal box or panel from its code text."""
    chars = right(code_text, hex_digits)
    hint = chars + "h" if chars else ""
    v = read_hex(chars)
    text = last_decimal_digits(v, dec_digits) if v is not None else ""
    return text, hint
