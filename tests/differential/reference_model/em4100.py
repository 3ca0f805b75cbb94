"""EM4100 frames: the 64-bit data of a 125 kHz tag, built from and read back into its code.

Nine header ones, ten rows of four data bits with even row parity, four
column parity bits and a stop bit.  Under SGwin (chip type 11) the rows,
column parity and stop bit come first, then a one and eight zeros, and the
bits of every byte are reversed.  Unknown code digits give unknown frame
digits, and the parity read back is never trusted: the code is taken from
the data bits alone.
"""

from .digits import HEX_CHARS, read_hex, right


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
