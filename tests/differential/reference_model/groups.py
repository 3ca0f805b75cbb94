"""Chip groups: how many code digits a chip type has and how its code turns.

The chip type number of a catalogue entry decides its group; the group fixes
the code box length, the width that byte reversal works on, the bits a typed
number keeps and the data box length, and which manufacturer digits fill in
the code digits a typed number does not cover.
"""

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


# Templates that supply the code digits a typed number does not cover.
TEMPLATE_EM4100 = "xxxxxx0200xxxxxx"   # EM4100 version/customer byte 02 00
TEMPLATE_NXP = "xx04xxxxxxxxxxxx"      # NXP manufacturer byte 04
TEMPLATE_BLANK = "x" * 16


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
