"""Random values for the differential run, biased toward what people actually type.

Hex digits of both cases with unknown-digit placeholders, decimal numbers
near the limits of each field, Wiegand facility/card pairs with any
separator, plus junk, controls and letters outside ASCII around them.  Every
choice is drawn from the one random generator passed in, so a seed gives
the same values every time.
"""

import reference_model as rm

HEX_UPPER = "0123456789ABCDEF"
HEX_LOWER = "0123456789abcdef"
DIGITS = "0123456789"
SEPARATORS = " ,-._"
OTHER = "gGzZqQ!#+/:;=?@[]{}~'\"\\%&*()<>|^`$"
CONTROLS = "\t\x01\x1b\x7f"
NON_ASCII = ["é", "Ą", "ż", "µ", "€", "日"]


def hex_run(rng, n, unknown=0.08):
    out = []
    for _ in range(n):
        r = rng.random()
        if r < unknown:
            out.append(rng.choice("xX"))
        elif r < 0.55:
            out.append(rng.choice(HEX_UPPER))
        else:
            out.append(rng.choice(HEX_LOWER))
    return "".join(out)


def digit_run(rng, n):
    return "".join(rng.choice(DIGITS) for _ in range(n))


def junk_run(rng, n):
    pool = HEX_UPPER + HEX_LOWER + "xX" + DIGITS + SEPARATORS + OTHER
    return "".join(rng.choice(pool) for _ in range(n))


def decimal_boundaries(hex_digits, dec_digits):
    top = (1 << (4 * hex_digits)) - 1
    vals = [str(top), str(top + 1), str(top - 1), "9" * dec_digits, "0" * dec_digits,
            "1", "0", str(rm.U64_MAX), str(rm.U64_MAX + 1), "9" * 20,
            "18446744073709551614", "18446744073709551620", "9999999999999999999",
            "1" + "0" * 19, "0" + "9" * 19]
    return vals


def hex_value(rng, max_len):
    style = rng.random()
    if style < 0.25:
        return hex_run(rng, max_len)                      # exactly full
    if style < 0.35:
        return hex_run(rng, max_len + rng.randint(1, 8))  # over-long
    if style < 0.45:
        return hex_run(rng, max_len, unknown=0.5)         # many unknown digits
    if style < 0.85:
        return hex_run(rng, rng.randint(1, max_len))
    return junk_run(rng, rng.randint(0, 40))


def decimal_value(rng, base):
    hex_digits, dec_digits = rm.DECIMAL_FIELDS[base]
    style = rng.random()
    if style < 0.2:
        return rng.choice(decimal_boundaries(hex_digits, dec_digits))
    if style < 0.4:
        return digit_run(rng, dec_digits)
    if style < 0.5:
        return digit_run(rng, dec_digits + rng.randint(1, 6))
    if style < 0.55:
        return str(rng.randrange(0, 1 << (4 * hex_digits)))
    if style < 0.85:
        return digit_run(rng, rng.randint(1, dec_digits))
    return junk_run(rng, rng.randint(0, 40))


def wiegand_value(rng, base):
    fac_digits = rm.WIEGAND_FIELDS[base][1]
    max_len = rm.WIEGAND_FIELDS[base][2]
    style = rng.random()
    if style < 0.35:
        fac = digit_run(rng, rng.randint(0, fac_digits + 2))
        card = digit_run(rng, rng.randint(0, 7))
        return fac + rng.choice(SEPARATORS) + card
    if style < 0.5:
        return digit_run(rng, rng.randint(1, max_len + 2))
    if style < 0.6:
        return digit_run(rng, max_len - 1)
    if style < 0.7:
        return rng.choice(["999,99999", "70000,70000", "255,65535", "256,65536",
                           "65535,65535", "65536,1", ",", "300,1", "1234", "123.45678",
                           "12345678", "1234567890", "0,0", "_1", "1-", ",,5",
                           "1 2 3", "99999999999", "4294967295"])
    if style < 0.85:
        n = rng.randint(1, 14)
        return "".join(rng.choice(DIGITS * 3 + SEPARATORS) for _ in range(n))
    return junk_run(rng, rng.randint(0, 40))


def decorate(rng, value):
    if rng.random() < 0.08:
        value = " " * rng.randint(1, 3) + value
    if rng.random() < 0.08:
        value = value + " " * rng.randint(1, 3)
    if rng.random() < 0.05:
        i = rng.randint(0, len(value))
        value = value[:i] + rng.choice(CONTROLS) + value[i:]
    if rng.random() < 0.04:
        i = rng.randint(0, len(value))
        value = value[:i] + rng.choice(NON_ASCII) + value[i:]
    if rng.random() < 0.03:
        # Letters from the wrong alphabet for the field.
        i = rng.randint(0, len(value))
        value = value[:i] + hex_run(rng, rng.randint(1, 4)) + value[i:]
    return value


def printable_somewhere(value):
    return any(33 <= ord(c) <= 126 for c in value)


def make_value(rng, index, field):
    """One input for the field of the entry at catalogue index."""
    kind = rm.field_kind(field)
    base, _ = rm.base_name(field)
    r = rng.random()
    if r < 0.07:
        value = junk_run(rng, rng.randint(0, 40))
    elif kind in ("hex", "dane"):
        w = rm.fresh_window(index)
        value = hex_value(rng, w.field_max_length(field))
    elif kind == "dec":
        value = decimal_value(rng, base)
    else:
        value = wiegand_value(rng, base)
    value = decorate(rng, value)
    # Blank and whitespace-only lines are skipped by the converter; every
    # value must carry at least one visible character to be a value at all.
    if not printable_somewhere(value):
        value += rng.choice(HEX_UPPER + DIGITS + OTHER)
    return value
