"""convert, read_model, read_pwa, write and check."""

from __future__ import annotations

import numbers
import os
import sys
import warnings
from dataclasses import dataclass
from typing import Any, Callable, Mapping, Optional, TextIO, Union

import numpy as np

from tessela import _tessela
from tessela._errors import CATEGORIES, Error, TesselaWarning
from tessela._hysdel import compile, is_model_text
from tessela._model import MldSystem, ModelLike, as_record, mld_from_dict, value_form
from tessela._pwa import Box, PwaSystem, box_of, fitting_names, pwa_from_dict

PathLike = Union[str, "os.PathLike[str]"]


@dataclass(frozen=True)
class Progress:
    """What a conversion is doing, as the progress callback of convert sees it: the phase
    ("exploring", "closing gaps", "merging", "bound rows", "building the record"), the PWA
    regions so far (while merging: before the pass), the pieces waiting to be examined (while
    closing gaps or merging: regions, or in the optimal merge's search groups, left to look
    at; 0 in the last two phases), the pieces examined so far (REGiter) and the seconds since
    the call began."""

    phase: str
    regions: int
    pending: int
    examined: int
    elapsed: float


def _warn(message: str, identifier: str) -> None:
    warnings.warn(message, CATEGORIES.get(identifier, TesselaWarning), stacklevel=3)


def convert(S: ModelLike, xmax: Any = None, umax: Any = None, *, solver: str = "matlab",
            verbose: bool = False, bounds: bool = True, tighteps: float = 1e-6,
            merge: str = "greedy", mergenodes: float = 100000, mergetime: float = 60,
            gaps: str = "keep", gapwidth: float = 1e-5,
            quiet: bool = False, threads: Optional[int] = None,
            maxregions: Optional[int] = None, timelimit: Optional[float] = None,
            progress: Optional[Callable[[Progress], None]] = None,
            out: Optional[TextIO] = None, box: Optional[str] = None,
            parameters: Optional[Mapping[str, Any]] = None) -> PwaSystem:
    """Convert an MLD hybrid system into an equivalent piecewise affine system.

    P = tessela.convert(S)
    P = tessela.convert(S, xmax, umax, solver="matlab", verbose=False, bounds=True,
                        tighteps=1e-6, merge="greedy", mergenodes=100000, mergetime=60,
                        gaps="keep", gapwidth=1e-5, quiet=False, threads=None,
                        maxregions=None, timelimit=None)

    Converts the discrete-time hybrid system S in mixed logical dynamical (MLD) form

        x(k+1) = A x(k) + B1 u(k) + B2 d(k) + B3 z(k)
        E2 d(k) + E3 z(k) <= E1 u(k) + E4 x(k) + E5

    (d binary, z real auxiliary variables) into a piecewise affine (PWA) system P that
    covers the box |x| <= xmax, |u| <= umax region by region. The state and the input hold
    their real components first: x = [xr; xb], u = [ur; ub].

    Arguments:
      S         a dict with the fields nx, nxr, nxb, nu, nur, nub, nd, nz, ne (counts) and
                A, B1, B2, B3, E1, E2, E3, E4, E5 (real matrices, any array-like; a matrix
                with no columns keeps its row count, e.g. B3 = np.zeros((nx, 0)) when
                nz = 0), as scipy.io.loadmat(..., simplify_cells=True) gives it; or a
                tessela.MldSystem; or a model file (.json or .mat, see read_model).
      xmax      bound on the states: a number for every state, or nx numbers. None gives
                10000 with the warning "No bounds on x specified -- Assuming default"
                (category tessela.BoundsWarning).
      umax      bound on the inputs, likewise (nu numbers); None gives 10000 with the
                warning "No bounds on u specified -- Assuming default" (issued first).
      solver    "matlab" or "nag"; the LPs and MILPs are solved by the library's own GLPK
                code either way.
      verbose   True prints a line per examined facet.
      bounds    True appends the box bounds as rows to every region (binary components
                bounded to [-0.1, 1.1]).
      tighteps  tolerance with which the merging compares the dynamics of two regions.
      merge     "greedy" joins pairs of regions with equal dynamics whose union is convex,
                pass after pass; "optimal" finds the fewest convex regions per dynamics
                (never more than "greedy"); "none" keeps the regions of the exploration.
      mergenodes, mergetime
                node and time (seconds) budget of the "optimal" search; a search cut short
                warns (tessela.TesselaWarning) and keeps its best merge.
      gaps      "keep" leaves the thin slabs the exploration leaves between regions (the
                epsilon of strict thresholds, where the model has no solution, and the
                offset of rest pieces); "close" widens facets across slabs narrower than
                gapwidth (relative to the box) so that neighbouring regions meet, where
                that is sound, and lets the merge cover them.
      gapwidth  the widest slab "close" closes, relative to the box's width.
      quiet     True prints nothing (no banner, progress lines, merge lines or report);
                otherwise that text goes to `out`, by default sys.stdout.
      threads   threads of the exploration, a positive whole number; None takes the
                machine's cores, 1 runs it on the calling thread alone. The result and the
                text are the same for every count.
      maxregions, timelimit
                budgets of the exploration: regions found, seconds (None: no limit). Once
                one is spent the exploration stops, the regions found are merged as usual,
                a warning (tessela.TesselaWarning) says how many pieces of the box were not
                examined, and P.unexplored lists them as (A, b) pairs, A [x; u] <= b.
      progress  a callable that gets a tessela.Progress (phase, regions, pending, examined,
                elapsed) on the calling thread at most every 0.1 s and at the start of each
                phase; what it raises ends the conversion with that exception.

      box       "model" converts over the declared bounds of a compiled model (xl <= x <= xu,
                ul <= u <= uu, asymmetric ones included) instead of |x| <= xmax, |u| <= umax;
                leave xmax and umax out then. A symmetric box that reaches beyond declared
                bounds draws a tessela.BoundsWarning: the MLD may be infeasible there.
      parameters
                PARAMETER values when S is HYSDEL text or a .hys file (see tessela.compile).

    Warnings go through Python's warnings module: missing or non-positive bounds with the
    category tessela.BoundsWarning, the others with tessela.TesselaWarning.

    Result: a tessela.PwaSystem. P.n regions; region P.regions[i] (0-based) is the
    polyhedron Hx x + Hu u <= K on which

        xr(k+1) = A xr + B ur + f,    xb(k+1) = AL xr + BL ur + fL,

    and logic holds the modes [xb; ub; d] that share the region (one per column). P.box is
    the box of the conversion; P.MILPiter (MILPs solved), P.LPiter and P.REGiter (regions
    examined) are the counters the Octave function leaves in its globals. P.find, P.step,
    P.simulate and P.plot evaluate and draw the system.

    A fault of the input raises tessela.Error (a ValueError) with the library's message;
    Ctrl-C stops a long conversion with KeyboardInterrupt.

    Example: tessela.convert("examples/two_mode_rotation.json", 10, 1).n is 2.
    """
    if parameters is not None:
        if not is_model_text(S):
            raise Error("parameters apply to HYSDEL text or a .hys file, not to this model.")
        S = compile(S, parameters)
    if isinstance(S, (str, os.PathLike)) and is_model_text(S):
        S = compile(S)
    record = as_record(S)
    given = {"solver": solver, "verbose": verbose, "bounds": bounds, "tighteps": tighteps,
             "merge": merge, "mergenodes": mergenodes, "mergetime": mergetime, "gaps": gaps,
             "gapwidth": gapwidth, "quiet": quiet}
    for name, value in (("threads", threads), ("box", box), ("maxregions", maxregions),
                        ("timelimit", timelimit)):
        if value is not None:
            given[name] = value
    options = {name: value_form(value, "options." + name) for name, value in given.items()}
    stream = sys.stdout if out is None else out
    result = _tessela.convert(record, value_form(xmax, "xmax"), value_form(umax, "umax"),
                              options, stream, _warn,
                              None if progress is None else lambda *a: progress(Progress(*a)))
    P = pwa_from_dict(result["P"], result)
    if box is None:
        P.box = box_of(P, xmax, umax)
    else:
        # The declared bounds, binary components in [-0.1, 1.1] as the bound rows have them.
        lo, hi = box_of(P, None, None).lo, box_of(P, None, None).hi
        real = np.r_[np.arange(P.nxr), P.nx + np.arange(P.nur)]
        lo[real] = np.r_[record["xl"].reshape(-1)[:P.nxr], record["ul"].reshape(-1)[:P.nur]]
        hi[real] = np.r_[record["xu"].reshape(-1)[:P.nxr], record["uu"].reshape(-1)[:P.nur]]
        P.box = Box(lo, hi, P.nx)
    P.unexplored = [(np.asarray(A), np.asarray(b)) for A, b in result["unexplored"]]
    P.names = fitting_names(_model_names(S), P.nx, P.nu)
    return P


def _model_names(S: ModelLike) -> Any:
    """The names a model carries (a compiled model's, or those of a model file), or None."""
    if isinstance(S, (str, os.PathLike)):
        return _tessela.model_names(os.fspath(S), "")
    return S.get("names") if isinstance(S, Mapping) else getattr(S, "names", None)


def read_model(path: PathLike, var: str = "") -> MldSystem:
    """The MLD model of a file, checked: a JSON file (.json) holding the record as one object
    (or its top-level field var), or a MAT-file (v5, v7, v7.3) holding it as the struct var,
    else S, else the only struct. The files of the command-line tool; see docs/cli.md."""
    return mld_from_dict(_tessela.read_model(os.fspath(path), var))


def read_pwa(path: PathLike, var: str = "") -> PwaSystem:
    """The PWA system of a result file written by write or by the command-line tool (the
    variable or field var, else P); its box is that of the bound rows, if they are there,
    else the one the file names (a JSON file names the box of its conversion and, when the
    model gave them, the names of the variables: P.names)."""
    return pwa_from_dict(_tessela.read_pwa(os.fspath(path), var))


def write(P: PwaSystem, path: PathLike, mat_version: str = "7") -> None:
    """Writes P to path as the command-line tool does: .json gives one object with the fields
    "format" ("tessela-pwa"), "version", "writer", "box" (P.box) and "names" (P.names, when
    known), then "P", "MILPiter", "LPiter", "REGiter" (docs/formats.md); .mat a MAT-file with
    the last four as variables (mat_version "5", "7" or "7.3"). The pieces a budget left
    unexamined (P.unexplored) go into P's field "unexplored", as the tool writes them, and
    read_pwa gives them back. An existing file is replaced only by a complete one."""
    path = os.fspath(path)
    if not path.lower().endswith((".mat", ".json")):
        raise Error(f"The output file must end in .mat or .json: {path}")
    counters = None
    if P.MILPiter is not None:
        counters = (float(P.MILPiter), float(P.LPiter), float(P.REGiter))
    box = None if P.box is None else (np.asarray(P.box.lo, dtype=float), np.asarray(P.box.hi, dtype=float))
    names = None if P.names is None else {"x": list(P.names["x"]), "u": list(P.names["u"])}
    unexplored = [(np.asarray(A, dtype=float), np.asarray(b, dtype=float).reshape(-1)) for A, b in P.unexplored]
    _tessela.write(path, P.record(), counters, str(mat_version), box, names, unexplored)


@dataclass
class CheckReport:
    """What the sampling check found at the points it drew (see check). judged counts the
    points checked where the model is feasible; overlaps counts every point in several
    regions, overlaps_same_dynamics those of them where the regions agree (a note in
    notes, not a fault)."""

    drawn: int
    near_boundary: int
    checked: int
    mld_infeasible: int
    judged: int
    min_judged: int
    too_few_judged: bool
    coverage_gaps: int
    wrong_dynamics: int
    ambiguous: int
    spurious: int
    covered_in_gap: int
    overlaps: int
    overlaps_same_dynamics: int
    modes_without_region: list
    failures: list
    notes: list
    passed: bool
    summary: str

    def __str__(self) -> str:
        return self.summary


def check(S: ModelLike, P: PwaSystem, samples: int = 500, seed: int = 1, xmax: Any = None,
          umax: Any = None, solver: str = "matlab", min_judged: int = 20,
          gapwidth: float = 0) -> CheckReport:
    """Compares P with its model S at `samples` random points of the box (P.box, or the
    bounds given; real components uniformly, binary ones from {0, 1}): the MLD is solved at
    each point and its next state compared with that of every region containing the point.
    A point whose real coordinates lie within 1e-3 of a facet of a region it is near is
    skipped. The report counts coverage gaps, wrong dynamics, overlaps (a fault where the
    regions give different next states), ambiguous points, spurious regions and modes
    without region; report.passed is True when there are none and at least min_judged points
    (at most samples) were judged where the model is feasible. For a P converted with
    gaps="close", give its gapwidth: points a region covers where the model is infeasible,
    within that width of one of its facets, are counted in covered_in_gap, not as spurious.
    A bound given spans [-v, v] (binary components {0, 1}); one not given is that of P.box,
    lower ends included (a P converted with box="model" keeps its model's declared bounds);
    without P.box (a record read from a file whose regions carry no bound rows) it is 10000,
    with a BoundsWarning."""
    record = as_record(S)
    # A bound given spans [-v, v]; one not given is P's box with its lower ends (those of a
    # model's declared bounds need not be -hi); without a box it is 10000, said before anything
    # is drawn, as the tool and Octave say it before their report.
    box = box_of(P, xmax, umax)
    if P.box is not None:
        x, u = slice(0, P.nx), slice(P.nx, P.nx + P.nu)
        for part, given in ((x, xmax), (u, umax)):
            if given is None:
                box.lo[part], box.hi[part] = P.box.lo[part], P.box.hi[part]
    elif xmax is None and umax is None:
        _warn("the regions carry no bound rows; using the default box of 10000 (give xmax and "
              "umax)", "tessela:bounds")
    elif xmax is None or umax is None:
        _warn("the regions carry no bound rows; using the default bound of 10000 on "
              + ("x (give xmax)" if xmax is None else "u (give umax)"), "tessela:bounds")
    # A box with lower ends of its own is sampled as it is, as the tool samples it.
    real = np.r_[np.arange(P.nxr), P.nx + np.arange(P.nur)]
    own_lower_ends = bool(np.any(box.lo[real] != -box.hi[real]))
    xmin = box.lo[:P.nx] if own_lower_ends else np.empty(0)
    umin = box.lo[P.nx:] if own_lower_ends else np.empty(0)
    samples = _whole_number(samples, "samples", 1, 100_000_000)
    seed = _whole_number(seed, "seed", 0, 2**32 - 1)
    if not isinstance(solver, str):
        raise Error(f"solver must be a str, not {type(solver).__name__} ({solver!r}).")
    if int(min_judged) < 0:
        raise Error(f"min_judged must not be negative, not {min_judged}.")
    if not isinstance(gapwidth, numbers.Real) or not 0 <= gapwidth < 1:
        raise Error(f"gapwidth must be a number from 0 to below 1, not {gapwidth!r}.")
    return CheckReport(**_tessela.check(record, P.record(), box.xmax, box.umax, xmin, umin,
                                        samples, seed, solver, int(min_judged), float(gapwidth)))


def _whole_number(value: Any, name: str, lo: int, hi: int) -> int:
    """value as an int, refused unless it is a whole number from lo to hi."""
    whole = not isinstance(value, (bool, np.bool_)) and (
        isinstance(value, numbers.Integral)
        or (isinstance(value, numbers.Real) and float(value).is_integer()))
    if not whole or not lo <= value <= hi:
        raise Error(f"{name} must be a whole number from {lo} to {hi}, not {value!r}.")
    return int(value)
