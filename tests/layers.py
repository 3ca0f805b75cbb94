#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own (or of one it may not use).

Each layer's headers are included with the layer's folder ("reader/readerlink.h"), so the include line alone says
which layer a file reaches into."""
import pathlib
import re
import sys

# What each layer may include besides itself; the order below it is the link order, so a cycle cannot pass either.
ALLOWED = {
    "chiptypes": set(),
    "conversion": {"chiptypes"},
    "reader": {"chiptypes", "conversion"},
    "outputs": {"chiptypes", "conversion"},
    "cli": {"chiptypes", "conversion", "reader", "outputs"},
    "gui": {"chiptypes", "conversion", "reader", "outputs"},
    "app": {"chiptypes", "conversion", "reader", "outputs", "cli", "gui"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.M)


def main(src: pathlib.Path) -> int:
    wrong = []
    for layer, allowed in ALLOWED.items():
        for path in sorted((src / layer).rglob("*")):
            if path.suffix not in {".h", ".cpp", ".mm"}:
                continue
            for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if used in ALLOWED and used != layer and used not in allowed:
                    wrong.append(f"{path.relative_to(src)}: the {layer} layer includes from {used}")
    unknown = sorted(p.name for p in src.iterdir() if p.is_dir() and p.name not in ALLOWED)
    for name in unknown:
        wrong.append(f"{name}: a folder that is no known layer")
    print("\n".join(wrong) if wrong else f"{len(ALLOWED)} layers, no include upwards")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
