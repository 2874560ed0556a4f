"""mld_step and mld_simulate: the MLD model itself, one MILP per step."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Any

import numpy as np

from tessela import _tessela
from tessela._errors import Error
from tessela._model import ModelLike, as_record


class MldInfeasible(Error):
    """The MLD has no feasible (delta, z) at the point."""


class MldNotWellPosed(Error):
    """The MLD allows several next states at the point."""


@dataclass
class MldStep:
    """One step of the MLD: the next state and the (delta, z) that gives it (1-D arrays);
    problem is "" or says why the step is not one (see mld_step)."""

    next: np.ndarray
    delta: np.ndarray
    z: np.ndarray
    problem: str = ""


@dataclass
class MldTrajectory:
    """X: one row per state (steps + 1 rows, the first x0); D, Z: one row per step."""

    X: np.ndarray
    D: np.ndarray
    Z: np.ndarray
    problem: str = ""


def _raise(status: str, problem: str) -> None:
    if problem:
        raise (MldNotWellPosed if status == "not well posed" else MldInfeasible)(problem)


def _column(v: Any) -> np.ndarray:
    return np.asarray(v, dtype=float).reshape(-1)


def mld_step(S: ModelLike, x: Any, u: Any = (), strict: bool = True) -> MldStep:
    """One step of the MLD model S at the state x and the input u.

    A MILP finds a feasible (delta, z) of E2 delta + E3 z <= E1 u + E4 x + E5; the next
    state is A x + B1 u + B2 delta + B3 z. A MILP pair per component of the next state that
    delta and z move then gives its least and largest value: the model is well posed at
    (x, u) when there is a single next state. Where it is infeasible, mld_step raises
    tessela.MldInfeasible; where it allows several next states, tessela.MldNotWellPosed
    naming two of them (both are tessela.Error). With strict=False it raises neither and
    returns the step with its problem said in .problem (next, delta, z empty when
    infeasible)."""
    r = _tessela.mld_step(as_record(S), _column(x), _column(u))
    if strict:
        _raise(r["status"], r["problem"])
    return MldStep(np.asarray(r["next"]), np.asarray(r["delta"]), np.asarray(r["z"]), r["problem"])


def mld_simulate(S: ModelLike, x0: Any, U: Any, strict: bool = True) -> MldTrajectory:
    """The trajectory of the MLD model S from x0 under the inputs U (one row of nu entries
    per step, or a 1-D array when nu = 1; np.zeros((N, 0)) for a model without input), one
    mld_step per row. A step where the model is infeasible or not well posed raises as
    mld_step does, naming the step (1-based); with strict=False the trajectory stops there
    and .problem says why."""
    record = as_record(S)
    U = np.asarray(U, dtype=float)
    if U.ndim == 1 and int(record.get("nu", 0)) == 1:
        U = U.reshape(-1, 1)
    if U.ndim != 2:
        raise Error(f"U must have one row of nu entries per step, not shape {U.shape}.")
    r = _tessela.mld_simulate(record, _column(x0), U.T)
    if strict:
        _raise(r["status"], r["problem"])
    return MldTrajectory(np.asarray(r["X"]).T, np.asarray(r["D"]).T, np.asarray(r["Z"]).T, r["problem"])
