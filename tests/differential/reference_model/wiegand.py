"""Wiegand boxes: facility and card number, "FFF,CCCCC", from the code's last digits.

The card number is always the last four hex digits; the facility is the two
(24-bit box) or four (32-bit box) before them.  A typed pair is limited part
by part, so an over-large facility does not spill into the card number.
"""

from .digits import last_decimal_digits, read_dec, read_hex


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
