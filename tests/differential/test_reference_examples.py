#!/usr/bin/env python3
"""Checks the reference model against the product's worked examples.

Every expected value is written out by hand from the published examples of
the tag formats, the recalculation, typing rules and the chip catalogue, so
a slip in the model shows up here before it can mislead the differential run
against the C++ converter.  The tables of cases live in reference_examples/,
one module per concern; this runs every test_* function found there.

Run: python3 test_reference_examples.py   (exit status 1 on any failure)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from reference_examples import example_tests  # noqa: E402
from reference_examples.support import FAILURES  # noqa: E402


def main():
    for name, t in example_tests():
        try:
            t()
        except Exception as exc:  # a crash is a failure, not an abort
            FAILURES.append("%s raised %r" % (name, exc))
    if FAILURES:
        for f in FAILURES:
            print("FAIL:", f)
        return 1
    print("reference model reproduces all worked examples")
    return 0


if __name__ == "__main__":
    sys.exit(main())
