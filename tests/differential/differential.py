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

The random values are made in random_values.py, the plan of runs and the
model's expectations in run_plan.py, the runs and the comparison in
converter_runs.py; this script runs the plan and reports.
"""

import argparse
import json
import os
import random
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from converter_runs import check_batch, run_batch  # noqa: E402
from run_plan import plan  # noqa: E402


def show(value):
    return json.dumps(value, ensure_ascii=False)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("binary")
    p.add_argument("--seed", type=int, default=20240)
    p.add_argument("--count", type=int, default=20000)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    p.add_argument("--show", type=int, default=12, help="differences printed in full")
    p.add_argument("--dane-prefilled", action="store_true")
    a = p.parse_args(argv)

    binary = os.path.abspath(a.binary)
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        print("not an executable: %s" % a.binary, file=sys.stderr)
        return 2

    rng = random.Random(a.seed)
    batches = plan(rng, a.count, a.dane_prefilled)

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
