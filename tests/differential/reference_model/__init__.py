"""Independent Python model of the Codarvine RFID tag-number conversion.

Written from the product's conversion rules alone, without looking at the
C++ engine, so that the two can be run side by side and any digit on which
they disagree shows up.  Standard library only.

What is modelled, one module per concern:
  * digits: reading hex runs (with 'x' for unknown digits) and decimal runs;
  * groups: chip groups, byte reversal of the code, codes from a number;
  * fields: names, kinds and orders of the window's fields;
  * xhyd and wiegand: the decimal (xHyD) fields and panels, the Wiegand
    fields; frames: the raw Wiegand frames W26 and W34 of the code;
  * em4100, check_bytes and data_box: EM4100 frames, ISO/IEC 14443-3 UID
    check bytes, 1-Wire data with its CRC-8, and which one a group's data
    box shows;
  * catalogue: the 43-entry chip catalogue;
  * window: ApplyStandard, ComboBoxStandardSelect and the recalculation
    PoprawZawartosc with RefreshFields, FillField and FillDataField;
  * typing_rules: the key filters and change handlers that decide what a
    typed character does and when typing starts a recalculation;
  * contract: the `codarvine-convert --format json` contract: `convert()`
    returns the dict that one JSON output line must equal.

Everything the checks use is importable from the package itself
(`import reference_model as rm; rm.convert(...)`).

Run directly it behaves like the converter, for eyeballing:
    python3 reference_model --chip 2 --from Hex 12345 04a1b2c3
(the package directory, or `python3 -m reference_model` from its parent).
"""

from .catalogue import (CATALOGUE, CatalogueEntry, build_chip_catalogue, entry_index_for_chip,
                        entry_index_for_name)
from .check_bytes import nxp_data_from_code, one_wire_crc8, one_wire_data_from_code
from .contract import canonical_field, convert, fresh_window, main
from .data_box import code_from_data, data_from_code
from .digits import DEC_CHARS, HEX_CHARS, U64_MAX, last_decimal_digits, read_dec, read_hex, right
from .em4100 import code_from_em4100_frame, em4100_frame_from_code
from .fields import (DECIMAL_FIELDS, INPUT_FIELDS, OUTPUT_FIELDS, PANELS, REFRESH_ORDER,
                     WIEGAND_FIELDS, base_name, field_kind)
from .groups import (BYTE8, EM4100, GROUP_INFO, NOGROUP, NXP, ONEWIRE, TEMPLATE_BLANK,
                     TEMPLATE_EM4100, TEMPLATE_NXP, UID4, UID7, chip_group, code_from_value,
                     reverse_code)
from .typing_rules import TypingRules
from .frames import frame_text
from .wiegand import parse_wiegand, wiegand_field_text
from .window import ALL_BOXES, DEFAULT, RED, Window, pascal_trim
from .xhyd import decimal_field_text, decimal_max, parse_decimal_field

__all__ = [
    "ALL_BOXES", "BYTE8", "CATALOGUE", "CatalogueEntry", "DECIMAL_FIELDS", "DEC_CHARS", "DEFAULT",
    "EM4100", "GROUP_INFO", "HEX_CHARS", "INPUT_FIELDS", "NOGROUP", "NXP", "ONEWIRE",
    "OUTPUT_FIELDS", "PANELS", "RED", "REFRESH_ORDER", "TEMPLATE_BLANK", "TEMPLATE_EM4100",
    "TEMPLATE_NXP", "TypingRules", "U64_MAX", "UID4", "UID7", "WIEGAND_FIELDS", "Window",
    "base_name", "build_chip_catalogue", "canonical_field", "chip_group", "code_from_data",
    "code_from_em4100_frame", "code_from_value", "convert", "data_from_code", "decimal_field_text",
    "decimal_max", "em4100_frame_from_code", "entry_index_for_chip", "entry_index_for_name",
    "field_kind", "frame_text", "fresh_window", "last_decimal_digits", "main", "nxp_data_from_code",
    "one_wire_crc8", "one_wire_data_from_code", "parse_decimal_field", "parse_wiegand",
    "pascal_trim", "read_dec", "read_hex", "reverse_code", "right", "wiegand_field_text",
]
