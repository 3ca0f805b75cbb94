"""Runs the reference model like the converter: one JSON line per value.

    python3 tests/differential/reference_model --chip 2 --from Hex 12345 04a1b2c3

Started as the package directory, this file runs outside its package, so the
directory that holds the package is put on the path first.
"""

import os
import sys

if not __package__:
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from reference_model.contract import main  # noqa: E402

sys.exit(main(sys.argv[1:]))
