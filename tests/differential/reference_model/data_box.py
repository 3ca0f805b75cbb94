"""The data box of each chip group: data from a code, and a code from typed data.

EM4100 groups show the frame, NXP groups the UID with its check bytes,
1-Wire groups the ROM id with its CRC, the others the code itself.
"""

from .check_bytes import nxp_data_from_code, one_wire_data_from_code
from .digits import right
from .em4100 import code_from_em4100_frame, em4100_frame_from_code
from .groups import BYTE8, EM4100, NXP, ONEWIRE, UID4, UID7, chip_group


def data_from_code(t, code):
    """Text for the data box, or None when the data box is not to be written."""
    group = chip_group(t)
    if group == EM4100:
        return None if code == "" else em4100_frame_from_code(t, code)
    if group == UID4:
        return right(code, 8)
    if group == UID7:
        return right(code, 14)
    if group == NXP:
        return None if code == "" else nxp_data_from_code(code)
    if group == BYTE8:
        return right(code, 16)
    if group == ONEWIRE:
        return one_wire_data_from_code(code)
    return None


def code_from_data(t, data):
    """Returns (code, completed data text to write back into the box or None)."""
    group = chip_group(t)
    if group == EM4100:
        if data == "":
            return "", None
        return code_from_em4100_frame(t, data)
    if group == UID4:
        return data[:8], None
    if group in (UID7, ONEWIRE):
        return data[:14], None
    if group == BYTE8:
        return data[:16], None
    if group == NXP:
        if data == "":
            return "", None
        # A short UID data text is padded with unknown digits so the check
        # byte positions still line up.
        completed = data if len(data) >= 18 else data.ljust(18, "x")
        return completed[0:6] + completed[8:16], (completed if completed != data else None)
    return "", None
