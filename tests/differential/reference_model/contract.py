"""The `codarvine-convert --format json` contract.

convert() types one value into a fresh window of the chosen catalogue entry
and returns the dict that one JSON output line must equal; main() behaves
like the converter, for eyeballing.
"""

import json
import sys

from .catalogue import CATALOGUE, entry_index_for_chip, entry_index_for_name
from .fields import INPUT_FIELDS, OUTPUT_FIELDS
from .frames import frame_text
from .window import RED, Window

_STARTED = None
_FRESH = {}


def fresh_window(index):
    """Start-up state, then the catalogue entry at 0-based position index applied."""
    global _STARTED
    if index not in _FRESH:
        if _STARTED is None:
            _STARTED = Window.started()
        w = _STARTED.clone()
        w.select_entry(index)
        w.recalc_log = []
        _FRESH[index] = w
    return _FRESH[index].clone()


def canonical_field(name):
    for f in INPUT_FIELDS:
        if f.lower() == name.lower():
            return f
    raise ValueError("unknown field: %s" % name)


def convert(field, value, position=None, chip=None, dane_prefilled=False):
    """JSON-equivalent dict of one converted value.

    position: 1-based catalogue position; chip: any chip type number of the
    entry.  dane_prefilled=True types behind whatever the data box holds
    after the standard was applied (16 'x' under the 1-Wire standards)
    instead of typing into an emptied box.
    """
    if position is not None:
        index = position - 1
    else:
        index = entry_index_for_chip(chip)
        if index is None:
            raise ValueError("no catalogue entry lists chip type %r" % (chip,))
    field = canonical_field(field)
    w = fresh_window(index)
    if not dane_prefilled:
        w.clear_by_user(field)
    w.type_value(field, value)
    entry = CATALOGUE[index]
    return {
        "input": value,
        "ok": w.colour[field] != RED,
        "standard": entry.name,
        "chipType": w.chip_type,
        "from": field,
        "fields": {f: {"text": w.text[f], "hint": w.hint[f]} for f in OUTPUT_FIELDS},
        "W26": frame_text(w.text["Hex"], 26),
        "W34": frame_text(w.text["Hex"], 34),
    }



def main(argv):
    import argparse
    p = argparse.ArgumentParser(description="Reference tag-number converter (JSON lines).")
    g = p.add_mutually_exclusive_group()
    g.add_argument("--standard")
    g.add_argument("--chip", type=int)
    p.add_argument("--from", dest="source", default="Hex")
    p.add_argument("--format", default="json")
    p.add_argument("--dane-prefilled", action="store_true")
    p.add_argument("values", nargs="*")
    a = p.parse_args(argv)
    if a.standard is not None:
        idx = entry_index_for_name(a.standard)
        if idx is None:
            p.error("unknown standard")
        kw = {"position": idx + 1}
    elif a.chip is not None:
        kw = {"chip": a.chip}
    else:
        kw = {"position": 1}
    values = a.values
    if not values:
        values = [line.rstrip("\n") for line in sys.stdin]
        values = [v for v in values if v.strip()]
    all_ok = True
    for v in values:
        d = convert(a.source, v, dane_prefilled=a.dane_prefilled, **kw)
        all_ok = all_ok and d["ok"]
        print(json.dumps(d, ensure_ascii=False))
    return 0 if all_ok else 1
