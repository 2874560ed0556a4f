"""The MLD system record and the normalisation of what users hand in as one."""

from __future__ import annotations

import numbers
import os
from dataclasses import dataclass, field, fields
from typing import Any, Mapping, Union

import numpy as np

from tessela import _tessela
from tessela._errors import Error

COUNTS = ("nx", "nxr", "nxb", "nu", "nur", "nub", "nd", "nz", "ne")
# The matrices of the record with their sizes in terms of the counts.
MATRICES = {
    "A": ("nx", "nx"), "B1": ("nx", "nu"), "B2": ("nx", "nd"), "B3": ("nx", "nz"),
    "E1": ("ne", "nu"), "E2": ("ne", "nd"), "E3": ("ne", "nz"), "E4": ("ne", "nx"),
    "E5": ("ne", None),
}


def _empty(rows: int = 0, cols: int = 0) -> np.ndarray:
    return np.zeros((rows, cols))


@dataclass(eq=False)
class MldSystem:
    """An MLD system

        x(k+1) = A x(k) + B1 u(k) + B2 d(k) + B3 z(k)
        E2 d(k) + E3 z(k) <= E1 u(k) + E4 x(k) + E5

    with d binary, z real, x = [xr; xb] and u = [ur; ub] (real components first). The
    fields carry the names of the record; a matrix with no columns keeps its row count
    (B3 is nx-by-0 when nz = 0). E5 may be 1-D (ne entries) or an ne-by-1 column.
    """

    nx: int = 0
    nxr: int = 0
    nxb: int = 0
    nu: int = 0
    nur: int = 0
    nub: int = 0
    nd: int = 0
    nz: int = 0
    ne: int = 0
    A: Any = field(default_factory=_empty)
    B1: Any = field(default_factory=_empty)
    B2: Any = field(default_factory=_empty)
    B3: Any = field(default_factory=_empty)
    E1: Any = field(default_factory=_empty)
    E2: Any = field(default_factory=_empty)
    E3: Any = field(default_factory=_empty)
    E4: Any = field(default_factory=_empty)
    E5: Any = field(default_factory=lambda: np.zeros(0))


ModelLike = Union[MldSystem, Mapping[str, Any], str, "os.PathLike[str]"]


def _count(record: Mapping[str, Any], name: str) -> int | None:
    value = record.get(name)
    try:
        number = float(np.asarray(value, dtype=float).reshape(-1)[0]) if np.size(value) == 1 else None
    except (TypeError, ValueError):
        return None
    return int(number) if number is not None and number.is_integer() and number >= 0 else None


# What numpy makes of values that are neither numbers nor text, as messages name them.
_DTYPE_KINDS = {"S": "bytes", "U": "strings", "O": "Python objects", "M": "dates",
                "m": "time spans", "V": "structured records"}


def value_form(value: Any, place: str, shape: tuple[int, int] | None = None,
               required: str | None = None) -> Any:
    """The value as the extension takes it: None, bool, float, str, a dict, or a 2-D float64
    or bool array. A 1-D array becomes a row when `shape` is (1, n), else a column (as
    scipy.io.loadmat(..., squeeze_me=True) flattens both); an empty one takes `shape`.
    With `required` (the size's name, "ne-by-nz"), an array of another shape than `shape` is
    refused with the library's message before its data is copied."""
    if value is None or isinstance(value, (bool, np.bool_)):
        return None if value is None else bool(value)
    if isinstance(value, str):
        return value
    if isinstance(value, (bytes, bytearray)):
        raise Error(f"{place} is bytes ({value!r}); give a text as a str, numbers as an array.")
    if isinstance(value, numbers.Real):
        return float(value)
    if isinstance(value, Mapping):
        return {str(k): value_form(v, f"{place}.{k}") for k, v in value.items()}
    try:
        array = np.asarray(value)
    except ValueError as e:
        raise Error(f"{place} must be a real double matrix: {e}") from None
    if array.dtype.kind == "c":
        raise Error(f"{place} must be a real double matrix, not a complex array.")
    if array.dtype.kind not in "biuf":
        kind = _DTYPE_KINDS.get(array.dtype.kind, str(array.dtype))
        raise Error(f"{place} must be a real double matrix, not an array of {kind}.")
    if array.ndim > 2:
        raise Error(f"{place} must be a matrix, not an array of {array.ndim} dimensions.")
    if array.ndim == 0:
        return bool(array) if array.dtype.kind == "b" else float(array)
    if array.ndim == 1:
        n = array.shape[0]
        if shape is not None and shape[0] == 1 and shape[1] == n:
            array = array.reshape(1, n)
        elif n == 0 and shape is not None:
            # loadmat(..., simplify_cells=True) makes every empty matrix 1-D, losing its shape.
            array = array.reshape(shape)
        else:
            array = array.reshape(n, 1)
    if required is not None and shape is not None and array.shape != shape:
        raise Error(f"{place} must be {shape[0]}-by-{shape[1]} ({required}), but is "
                    f"{array.shape[0]}-by-{array.shape[1]}.")
    return array if array.dtype.kind == "b" else array.astype(np.float64, copy=False)


def as_record(S: ModelLike) -> dict[str, Any]:
    """The MLD record of S (a dict with the record's field names, an MldSystem or a model
    file) in the form the extension takes. Fields other than the record's are left out."""
    declared: Mapping[str, Any] = {}
    if isinstance(S, (str, os.PathLike)):
        from tessela._hysdel import compile, is_model_text
        if is_model_text(S):
            S = compile(S)
        else:
            declared = _tessela.read_model(os.fspath(S), "")
            S = mld_from_dict(declared)
    if isinstance(S, MldSystem):
        record: Mapping[str, Any] = {f.name: getattr(S, f.name) for f in fields(S)}
    elif isinstance(S, Mapping):
        record = S
    else:
        raise Error("The MLD system S must be a dict, a tessela.MldSystem or a file name, "
                    f"not a value of type {type(S).__name__}.")
    out: dict[str, Any] = {}
    for name in COUNTS:
        if name in record:
            out[name] = value_form(record[name], "S." + name)
    # Sizes are checked here, before a large matrix is copied, only where the library would
    # get that far: every count valid and the sums right.
    counts = {name: _count(record, name) for name in COUNTS}
    sized = (None not in counts.values() and counts["nx"] == counts["nxr"] + counts["nxb"]
             and counts["nu"] == counts["nur"] + counts["nub"])
    for name, (rows, cols) in MATRICES.items():
        if name not in record:
            continue
        r, c = _count(record, rows), (1 if cols is None else _count(record, cols))
        shape = (r, c) if r is not None and c is not None else None
        required = None
        if sized:
            required = "a column of ne rows" if cols is None else f"{rows}-by-{cols}"
        out[name] = value_form(record[name], "S." + name, shape, required)
    # The declared bounds of a compiled model, for the box "model" (finite ones only).
    for name in ("xl", "xu", "ul", "uu"):
        value = (record.get(name) if isinstance(S, Mapping)
                 else declared.get(name, getattr(S, name, None)))
        if value is not None and np.all(np.isfinite(np.asarray(value, dtype=float))):
            out[name] = value_form(np.asarray(value, dtype=float).reshape(-1), "S." + name)
    return out



def mld_from_dict(d: Mapping[str, Any]) -> MldSystem:
    """An MldSystem of the checked fields the extension returns."""
    return MldSystem(**{name: d[name] for name in COUNTS + tuple(MATRICES)})
