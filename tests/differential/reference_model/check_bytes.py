"""Check bytes that the data box adds to a code.

NXP 7-byte UIDs carry the ISO/IEC 14443-3 cascade check bytes BCC0 (with the
cascade tag 0x88) and BCC1; a 1-Wire ROM id ends in the Maxim/Dallas CRC-8
of its seven bytes.  An unknown digit makes its check byte unknown too.
"""

from .digits import read_hex, right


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
