#!/usr/bin/env python3
"""Byte-for-byte comparison of two codarvine-convert builds, for checking that a speed change changes no output.

Usage: bench/compare_converters.py OLD_CONVERTER NEW_CONVERTER [--count N] [--seed S]

Random values (hexadecimal of both cases with unknown digits, decimal numbers near every field's limits, Wiegand
pairs with each separator, junk, blanks, non-ASCII) are typed into every edit box under every standard, in text,
csv and json, read from standard input; standard output, standard error and the exit status must be equal.
"""

import argparse
import random
import subprocess
import sys

FIELDS = ("Dane Hex HexR 6H8D 6H8DR 8H10D 8H10DR 9H10D 9H10DR 10H13D 10H13DR 12H15D 12H15DR 14H17D 14H17DR "
          "16H20D 16H20DR WEG24A WEG24AR WEG32A WEG32AR").split()


def values(rng, count):
    out = []
    for _ in range(count):
        kind = rng.random()
        n = rng.randint(0, 34)
        if kind < 0.35:
            out.append("".join(rng.choice("0123456789ABCDEFabcdefxX") for _ in range(n)))
        elif kind < 0.6:
            out.append("".join(rng.choice("0123456789") for _ in range(n)))
        elif kind < 0.65:
            out.append(rng.choice(["18446744073709551615", "18446744073709551616", "99999999999999999999",
                                   "4294967295", "4294967296", "16777215", "68719476735", "1099511627775",
                                   "281474976710655", "72057594037927935", "0", "00000000000000000000"]))
        elif kind < 0.8:
            sep = rng.choice(" ,-._")
            out.append(str(rng.randint(0, 70000)) + sep + str(rng.randint(0, 99999)))
        elif kind < 0.95:
            out.append("".join(rng.choice("0123456789ABCDEFx ,.-_gz!\"\\\t\x01é€") for _ in range(n)))
        else:
            out.append(rng.choice(["  0012345678  ", "FF80032992A63E30", "041234AA56789ABC08", "x" * 16, "\t1"]))
    return out


def run(binary, args, data):
    p = subprocess.run([binary] + args, input=data, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=12)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    # "--list-standards" lines: position (2), 2 blanks, chip types (8), 2 blanks, name.
    names = [line[14:] for line in
             subprocess.run([a.old, "--list-standards"], capture_output=True, text=True).stdout.splitlines()]
    standards = len(names)
    runs = differences = 0
    for name in names:
        for field in FIELDS:
            data = ("\n".join(values(rng, a.count)) + "\n").encode()
            for fmt in ("text", "csv", "json"):
                args = ["--standard", name, "--from", field, "--format", fmt]
                runs += 1
                if run(a.old, args, data) != run(a.new, args, data):
                    differences += 1
                    if differences <= 10:
                        print("differs:", " ".join(args), file=sys.stderr)
    print(f"{runs} runs of {a.count} values ({standards} standards x {len(FIELDS)} fields x 3 formats): "
          f"{differences} differ")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
