"""compile: HYSDEL model text to an MLD system with what the language knows besides."""

from __future__ import annotations

import os
from dataclasses import dataclass, field
from typing import Any, Mapping, Optional, Union

import numpy as np

from tessela import _tessela
from tessela._errors import Error
from tessela._model import COUNTS, MATRICES, MldSystem

# The declared bounds that convert(..., box="model") takes as the box.
BOX_FIELDS = ("xl", "xu", "ul", "uu")
_EXTRA = ("ny", "nyr", "nyb", "C", "D1", "D2", "D3", "D5", "xl", "xu", "ul", "uu", "yl", "yu",
          "dl", "du", "zl", "zu")


@dataclass(eq=False)
class HysdelModel(MldSystem):
    """An MLD system compiled from HYSDEL text (see tessela.compile): the fields of
    tessela.MldSystem, then the outputs y = C x + D1 u + D2 d + D3 z + D5 (ny = nyr + nyb),
    the bounds xl xu ul uu yl yu (declared, +-inf where none), dl du (0 and 1), zl zu
    (computed by interval arithmetic), names (a dict of lists: "x", "u", "y", "d", "z"; vector
    elements as "x(2)", binaries the compiler made as "d:AUTOMATA@12"), name (the SYSTEM's)
    and eps (the slab width of strict AD thresholds)."""

    name: str = ""
    ny: int = 0
    nyr: int = 0
    nyb: int = 0
    C: Any = None
    D1: Any = None
    D2: Any = None
    D3: Any = None
    D5: Any = None
    xl: Any = None
    xu: Any = None
    ul: Any = None
    uu: Any = None
    yl: Any = None
    yu: Any = None
    dl: Any = None
    du: Any = None
    zl: Any = None
    zu: Any = None
    names: dict = field(default_factory=dict)
    eps: float = 1e-6


def _is_text(model: Union[str, "os.PathLike[str]"]) -> bool:
    return isinstance(model, str) and "{" in model


def _parameter(name: str, value: Any) -> np.ndarray:
    try:
        a = np.asarray(value, dtype=float)
    except (TypeError, ValueError):
        raise Error(f"The parameter {name} must be a number or a numeric array, not {value!r}.") from None
    if a.ndim > 2:
        raise Error(f"The parameter {name} has {a.ndim} dimensions; give a number, a vector or a matrix.")
    # A 1-D array is a column, as a vector of the language is.
    return a.reshape(-1, 1) if a.ndim == 1 else np.atleast_2d(a)


def compile(model: Union[str, "os.PathLike[str]"], parameters: Optional[Mapping[str, Any]] = None,
            eps: float = 1e-6) -> HysdelModel:
    """Compile a HYSDEL model into an MLD system.

    M = tessela.compile("examples/thermostat.hys")
    M = tessela.compile(text, parameters={"T": 0.1}, eps=1e-6)

    model is the path of a .hys file, or the text itself (a str holding "{"). parameters
    sets PARAMETER entries (numbers, vectors as columns, matrices; True/False for BOOL ones)
    and replaces the values the text gives; a symbolic parameter (declared without value)
    needs one. eps is the slab width of the strict side of AD items: d = f <= c holds d = 0
    only for f >= c + eps.

    The result, a tessela.HysdelModel, is an MldSystem that convert takes like any other;
    convert(M, box="model") converts over the declared bounds. A fault in the text raises
    tessela.Error whose message names the file, the line and the column and shows the line
    with a caret.
    """
    values = {str(k): _parameter(str(k), v) for k, v in (parameters or {}).items()}
    text = _is_text(model)
    source = model if text else os.fspath(model)
    d = _tessela.compile_hysdel(source, text, values, float(eps))
    kept = {k: d[k] for k in COUNTS + tuple(MATRICES) + _EXTRA}
    return HysdelModel(**kept, name=d["name"], names=dict(d["names"]), eps=d["eps"])


def is_model_text(model: Any) -> bool:
    """Whether convert and check should compile `model` (text, or a path ending in .hys)."""
    if isinstance(model, (str, os.PathLike)):
        return _is_text(model) or os.fspath(model).lower().endswith(".hys")
    return False
