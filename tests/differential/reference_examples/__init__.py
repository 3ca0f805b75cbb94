"""The product's worked examples, one module per concern of the reference model.

Every expected value is written out by hand from the published examples of
the tag formats, the recalculation, typing rules and the chip catalogue.
Each module holds test_* functions that record failures through
support.check(); test_reference_examples.py finds and runs them all.
"""

import importlib
import pkgutil

HELPERS = ("support",)


def example_tests():
    """Every test_* function of every module here, by name, as (name, function).

    The modules are found on disk, so a new table is run without being listed
    anywhere; two tests of one name would hide each other, so that is refused.
    """
    found = {}
    for info in pkgutil.iter_modules(__path__):
        if info.name in HELPERS:
            continue
        module = importlib.import_module(__name__ + "." + info.name)
        for name, value in vars(module).items():
            if name.startswith("test_") and callable(value):
                if name in found:
                    raise RuntimeError("two worked-example tests named %s" % name)
                found[name] = value
    return sorted(found.items())
