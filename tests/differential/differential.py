#!/usr/bin/env python3
"""Differential run: codarvine-convert against the Python reference model.

Usage:
    python3 differential.py PATH_TO_codarvine-convert [--seed N] [--count N]
                            [--jobs N] [--show N] [--dane-prefilled]

Random tag numbers, biased toward what people actually type (hex digits of
both cases, unknown-digit placeholders, decimal numbers near the limits of
each field, Wiegand facility/card pairs with any separator) plus some junk,
are converted under every catalogue entry from every input field.  Each JSON
line of the converter is compared key by key with the reference, and the
exit status of every run is checked (0 only when every value was readable).

By default every value is typed into an emptied box.  The only box that is
not already empty on a fresh window is the data box under the 1-Wire
standards, which holds 16 'x' (nothing is known of the ROM id yet); with
--dane-prefilled the values are typed behind those 16 'x' instead, where the
full box takes no more characters and Enter converts the 'x' alone.
"""

import argparse
import json
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reference_model as rm  # noqa: E402

TOP_KEYS = ["input", "ok", "standard", "chipType", "from", "fields"]

HEX_UPPER = "0123456789ABCDEF"
HEX_LOWER = "0123456789abcdef"
DIGITS = "0123456789"
SEPARATORS = " ,-._"
OTHER = "gGzZqQ!#+/:;=?@[]{}~'\"\\%&*()<>|^`$"
CONTROLS = "\t\x01\x1b\x7f"
NON_ASCII = ["é", "Ą", "ż", "µ", "€", "日"]


# ---------------------------------------------------------------------------
# Value generation
# ---------------------------------------------------------------------------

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


# ---------------------------------------------------------------------------
# Running the converter
# ---------------------------------------------------------------------------

class Batch(object):
    def __init__(self, label, selector, field, values, via_args=False, blank_after=()):
        self.label = label          # human-readable standard description
        self.selector = selector    # ["--chip", "12"] or ["--standard", "Mifare 4B"]
        self.field = field
        self.values = values
        self.via_args = via_args
        self.blank_after = set(blank_after)   # stdin: blank lines after these values
        self.expected = None
        self.returncode = None
        self.stdout = b""
        self.stderr = b""
        self.error = None

    def command(self, binary):
        cmd = [binary] + self.selector + ["--from", self.field, "--format", "json"]
        if self.via_args:
            cmd += self.values
        return cmd

    def stdin_bytes(self):
        if self.via_args:
            return None
        lines = []
        for i, v in enumerate(self.values):
            lines.append(v)
            if i in self.blank_after:
                lines.append(["", "   ", "\t", " \t "][i % 4])
        return ("\n".join(lines) + "\n").encode("utf-8")


def run_batch(binary, batch):
    try:
        proc = subprocess.run(
            batch.command(binary),
            input=batch.stdin_bytes(),
            stdin=subprocess.DEVNULL if batch.via_args else None,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        batch.returncode = proc.returncode
        batch.stdout = proc.stdout
        batch.stderr = proc.stderr
    except OSError as exc:
        batch.error = str(exc)
    return batch


# ---------------------------------------------------------------------------
# Comparison
# ---------------------------------------------------------------------------

def compare_object(expected, actual):
    """List of (key, expected, actual) differences of one output line."""
    diffs = []
    if not isinstance(actual, dict):
        return [("<line>", "a JSON object", actual)]
    if list(actual.keys()) != TOP_KEYS:
        diffs.append(("<key order>", TOP_KEYS, list(actual.keys())))
    for key in TOP_KEYS:
        if key == "fields":
            continue
        if key not in actual:
            diffs.append((key, expected[key], "<missing>"))
        elif actual[key] != expected[key] or type(actual[key]) is not type(expected[key]):
            diffs.append((key, expected[key], actual[key]))
    fields = actual.get("fields")
    if not isinstance(fields, dict):
        diffs.append(("fields", "an object", fields))
        return diffs
    if list(fields.keys()) != list(rm.OUTPUT_FIELDS):
        diffs.append(("<fields order>", list(rm.OUTPUT_FIELDS), list(fields.keys())))
    for name in rm.OUTPUT_FIELDS:
        exp = expected["fields"][name]
        act = fields.get(name)
        if not isinstance(act, dict):
            diffs.append(("fields.%s" % name, exp, act))
            continue
        if list(act.keys()) != ["text", "hint"]:
            diffs.append(("fields.%s keys" % name, ["text", "hint"], list(act.keys())))
        for sub in ("text", "hint"):
            if act.get(sub) != exp[sub]:
                diffs.append(("fields.%s.%s" % (name, sub), exp[sub], act.get(sub, "<missing>")))
    return diffs


def check_batch(batch, report):
    """Returns (passed values, failed values); appends findings to report."""
    n = len(batch.values)
    where = "%s, --from %s%s" % (batch.label, batch.field, " (arguments)" if batch.via_args else "")
    if batch.error is not None:
        report.append((where, None, "<run>", "converter runs", batch.error))
        return 0, n
    try:
        text = batch.stdout.decode("utf-8")
    except UnicodeDecodeError as exc:
        report.append((where, None, "<stdout>", "UTF-8 output", str(exc)))
        return 0, n
    lines = [l for l in text.split("\n") if l.strip() != ""]
    passed = failed = 0
    for i, value in enumerate(batch.values):
        expected = batch.expected[i]
        if i >= len(lines):
            report.append((where, value, "<line>", "one JSON line per value",
                           "output ended after %d lines; stderr: %s"
                           % (len(lines), batch.stderr.decode("utf-8", "replace").strip())))
            failed += 1
            continue
        try:
            actual = json.loads(lines[i])
        except ValueError as exc:
            report.append((where, value, "<json>", "valid JSON", "%s: %r" % (exc, lines[i])))
            failed += 1
            continue
        diffs = compare_object(expected, actual)
        if diffs:
            failed += 1
            for key, exp, act in diffs:
                report.append((where, value, key, exp, act))
        else:
            passed += 1
    if len(lines) > n:
        report.append((where, None, "<line>", "%d lines" % n,
                       "%d lines, extra: %r" % (len(lines), lines[n:n + 2])))
    want_status = 0 if all(e["ok"] for e in batch.expected) else 1
    if batch.returncode != want_status:
        report.append((where, None, "<exit status>", want_status, batch.returncode))
        failed += 1
    return passed, failed


# ---------------------------------------------------------------------------
# Plan
# ---------------------------------------------------------------------------

def chip_selector(index):
    chip = rm.CATALOGUE[index].chip_types[0]
    return ["--chip", str(chip)], "position %d %r (--chip %d)" % (
        index + 1, rm.CATALOGUE[index].name, chip)


def plan(rng, count):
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
            readable = [expected_for(field, v, index)["ok"] for v in values]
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
        b.expected = [expected_for(b.field, v, index) for v in b.values]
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


def expected_for(field, value, index):
    d = rm.convert(field, program_value(field, value), position=index + 1, dane_prefilled=DANE_PREFILLED)
    d["input"] = value
    return d


def _index_of(batch):
    kind, arg = batch.selector
    if kind == "--chip":
        return rm.entry_index_for_chip(int(arg))
    return rm.entry_index_for_name(arg)


DANE_PREFILLED = False


def show(value):
    return json.dumps(value, ensure_ascii=False)


def main(argv):
    global DANE_PREFILLED
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("binary")
    p.add_argument("--seed", type=int, default=20240)
    p.add_argument("--count", type=int, default=20000)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    p.add_argument("--show", type=int, default=12, help="differences printed in full")
    p.add_argument("--dane-prefilled", action="store_true")
    a = p.parse_args(argv)
    DANE_PREFILLED = a.dane_prefilled

    binary = os.path.abspath(a.binary)
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        print("not an executable: %s" % a.binary, file=sys.stderr)
        return 2

    rng = random.Random(a.seed)
    batches = plan(rng, a.count)

    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        done = list(pool.map(lambda b: run_batch(binary, b), batches))

    report = []
    passed = failed = 0
    for b in done:
        pa, fa = check_batch(b, report)
        passed += pa
        failed += fa

    if report:
        print("Differences (first %d of %d):" % (min(a.show, len(report)), len(report)))
        for where, value, key, exp, act in report[:a.show]:
            print("  standard: %s" % where)
            if value is not None:
                print("  input:    %s" % show(value))
            print("  key:      %s" % key)
            print("  expected: %s" % show(exp))
            print("  actual:   %s" % show(act))
            print()
        keys = {}
        for where, value, key, exp, act in report:
            keys[key] = keys.get(key, 0) + 1
        print("Differing keys: " + ", ".join("%s x%d" % kv for kv in sorted(keys.items())))
    print("seed %d, %d converter runs: %d passed, %d failed" % (a.seed, len(done), passed, failed))
    return 1 if (failed or report) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
