"""Runs of code characters and decimal digits, and the texts cut from them.

Every conversion reads a hexadecimal run in which 'x' stands for a digit
nobody knows yet, or a decimal run that must fit in 64 bits; these readers
say "no number" rather than guess, which is what leaves a box empty.
"""

U64_MAX = (1 << 64) - 1
HEX_CHARS = frozenset("0123456789ABCDEFabcdef")
DEC_CHARS = frozenset("0123456789")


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
