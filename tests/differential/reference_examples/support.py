"""What every table of worked examples shares: the failure list, check() and window helpers.

A check that does not hold is written down and the run goes on, so one run
shows every example the model gets wrong, not just the first.
"""

import reference_model as rm

FAILURES = []


def check(what, actual, expected):
    if actual != expected:
        FAILURES.append("%s: expected %r, got %r" % (what, expected, actual))


def x(n):
    return "x" * n


def window_for(chip):
    return rm.fresh_window(rm.entry_index_for_chip(chip))


def typed(chip, field, value, enter=True):
    w = window_for(chip)
    w.type_value(field, value, enter=enter)
    return w
