"""The exception and the warning categories of tessela."""

from tessela._tessela import Error

Error.__module__ = "tessela"
Error.__doc__ = """A failing conversion, file or check: a ValueError carrying the library's message.

The message is the one the Octave function and the command-line tool show, for example
"S.E3 must be 10-by-0 (ne-by-nz), but is 0-by-0."."""


class TesselaWarning(UserWarning):
    """A warning of the library (in Octave the identifiers tessela:rankDeficient,
    tessela:merge, ...); BoundsWarning is the kind users most often filter."""


class BoundsWarning(TesselaWarning):
    """A bound that is not given ("No bounds on x specified -- Assuming default": 10000 is
    used), that is zero (the box is a slice without interior) or negative (the box is empty);
    tessela:bounds in Octave."""


CATEGORIES = {"tessela:bounds": BoundsWarning}

__all__ = ["Error", "TesselaWarning", "BoundsWarning"]
