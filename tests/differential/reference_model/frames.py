"""Raw Wiegand frames W26 and W34 of a code, as the converter's last two columns.

W26: an even parity bit over the first 12 data bits, 24 data bits (8-bit
facility, 16-bit card), an odd parity bit over the last 12.  W34: the same
around 32 data bits, each parity over 16.  The data bits are the code's
last 6 / 8 hex digits.  The frame is written as hex, most significant bit
first, with its leading zeros (7 / 9 digits).  A frame digit holding a bit
that an unknown code digit ('x') gives, or a parity over one, is 'x'; no
known data digit at all gives an empty text.
"""

HEX = "0123456789ABCDEF"


def _bits_of(code, digits):
    """The last `digits` hex digits of the code as bits, None where unknown."""
    tail = code[-digits:] if len(code) >= digits else "x" * (digits - len(code)) + code
    bits = []
    for ch in tail:
        v = HEX.find(ch.upper()) if ch not in "xX" else -1
        for k in (3, 2, 1, 0):
            bits.append(None if v < 0 else (v >> k) & 1)
    return bits


def _parity(bits, odd):
    if any(b is None for b in bits):
        return None
    ones = sum(bits) % 2
    return (ones ^ 1) if odd else ones


def frame_text(code, width):
    data_digits = 6 if width == 26 else 8
    data = _bits_of(code, data_digits)
    if all(b is None for b in data):
        return ""
    half = len(data) // 2
    frame = [_parity(data[:half], odd=False)] + data + [_parity(data[half:], odd=True)]
    digits = (width + 3) // 4
    frame = [0] * (digits * 4 - width) + frame
    out = ""
    for i in range(digits):
        nibble = frame[4 * i:4 * i + 4]
        if any(b is None for b in nibble):
            out += "x"
        else:
            out += HEX[nibble[0] * 8 + nibble[1] * 4 + nibble[2] * 2 + nibble[3]]
    return out
