"""The plan of a differential run: which values go to the converter, how, and what to expect.

Every catalogue entry meets every input field with its share of the count;
half the pairs get one run over standard input with the odd blank line
between the values, the other half separate runs for readable and
unreadable values so that both exit statuses occur.  Some runs give the
values as arguments, and every entry is also chosen by a later chip number
of its own and by name.  Each value's expected JSON line comes from the
reference model.

dane_prefilled: the values are typed behind the data box's 16 'x' under the
1-Wire standards instead of into an emptied box.
"""

import reference_model as rm

from converter_runs import Batch
from random_values import make_value


def chip_selector(index):
    chip = rm.CATALOGUE[index].chip_types[0]
    return ["--chip", str(chip)], "position %d %r (--chip %d)" % (
        index + 1, rm.CATALOGUE[index].name, chip)


def plan(rng, count, dane_prefilled):
    combos = [(i, f) for i in range(len(rm.CATALOGUE)) for f in rm.INPUT_FIELDS]
    per = [count // len(combos)] * len(combos)
    for k in rng.sample(range(len(combos)), count % len(combos)):
        per[k] += 1
    batches = []
    for (index, field), n in zip(combos, per):
        selector, label = chip_selector(index)
        values = [make_value(rng, index, field) for _ in range(n)]
        if not values:
            continue
        blanks = [i for i in range(n) if rng.random() < 0.03]
        if rng.random() < 0.5:
            batches.append(Batch(label, selector, field, values, blank_after=blanks))
        else:
            # Split readable and unreadable values so both exit statuses occur.
            readable = [expected_for(field, v, index, dane_prefilled)["ok"] for v in values]
            oks = [v for v, ok in zip(values, readable) if ok]
            bad = [v for v, ok in zip(values, readable) if not ok]
            for part in (oks, bad):
                if part:
                    batches.append(Batch(label, selector, field, part))

    # Values on the command line (never starting with '-', never empty).
    for _ in range(max(10, count // 500)):
        index, field = rng.choice(combos)
        selector, label = chip_selector(index)
        values = []
        while len(values) < rng.randint(1, 4):
            v = make_value(rng, index, field)
            if v and not v.startswith("-"):
                values.append(v)
        batches.append(Batch(label, selector, field, values, via_args=True))

    # Entries chosen by a later chip number of theirs, and by name.
    for index, entry in enumerate(rm.CATALOGUE):
        for chip in entry.chip_types[1:]:
            field = rng.choice(rm.INPUT_FIELDS)
            label = "position %d %r (--chip %d)" % (index + 1, entry.name, chip)
            values = [make_value(rng, index, field) for _ in range(5)]
            batches.append(Batch(label, ["--chip", str(chip)], field, values))
        if sum(1 for e in rm.CATALOGUE if e.name == entry.name) == 1:
            field = rng.choice(rm.INPUT_FIELDS)
            label = "position %d (--standard %r)" % (index + 1, entry.name)
            values = [make_value(rng, index, field) for _ in range(3)]
            batches.append(Batch(label, ["--standard", entry.name], field, values))

    for b in batches:
        index = _index_of(b)
        b.expected = [expected_for(b.field, v, index, dane_prefilled) for v in b.values]
    return batches


def program_value(field, value):
    """What codarvine-convert types for a value: spaces and tabs around it
    left out, and for the data and code fields (hexadecimal) a leading "0x"
    or "0X" in front of more characters.  The window's rules then apply to
    it unchanged; the "input" the converter echoes is the value as given."""
    value = value.strip(" \t")
    if rm.field_kind(field) in ("hex", "dane") and len(value) > 2 and value[:2] in ("0x", "0X"):
        value = value[2:]
    return value


def expected_for(field, value, index, dane_prefilled):
    d = rm.convert(field, program_value(field, value), position=index + 1, dane_prefilled=dane_prefilled)
    d["input"] = value
    return d


def _index_of(batch):
    kind, arg = batch.selector
    if kind == "--chip":
        return rm.entry_index_for_chip(int(arg))
    return rm.entry_index_for_name(arg)
