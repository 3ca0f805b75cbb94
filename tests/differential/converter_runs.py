"""Running codarvine-convert on a batch of values and comparing its JSON lines with the model.

One Batch is one converter run: the standard, the field, the values (on
standard input or as arguments) and the model's expected lines.  A line is
compared key by key, in order and with the JSON types, and the run's exit
status must be 0 exactly when every value was readable.
"""

import json
import subprocess

import reference_model as rm

TOP_KEYS = ["input", "ok", "standard", "chipType", "from", "fields", "W26", "W34"]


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
