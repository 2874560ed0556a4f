"""tessela: conversion of MLD hybrid systems into piecewise affine (PWA) form.

    import tessela
    S = tessela.read_model("examples/tank_valve.json")   # or a dict / tessela.MldSystem
    P = tessela.convert(S, xmax=10, umax=1)
    P.n, P.regions[0].Hx, P.regions[0].A
    i = P.find(x, u); x_next = P.step(x, u); X = P.simulate(x0, U)
    P.plot(axes=("x1", "u1"), at={"x2": 1, "u2": 1})
    tessela.write(P, "out.mat")
    report = tessela.check(S, P, samples=2000)
    X = tessela.mld_simulate(S, x0, U).X    # the MLD model itself, one MILP per step
    M = tessela.compile("examples/thermostat.hys")   # HYSDEL text to an MLD system
    P = tessela.convert(M, box="model")              # over the declared bounds

See help(tessela.convert) and docs/python.md.
"""

from tessela import _tessela
from tessela._errors import BoundsWarning, Error, TesselaWarning
from tessela._model import MldSystem
from tessela._pwa import Box, PwaSystem, Region
from tessela._api import CheckReport, Progress, check, convert, read_model, read_pwa, write
from tessela._hysdel import HysdelModel, compile
from tessela._simulate import (MldInfeasible, MldNotWellPosed, MldStep, MldTrajectory, mld_simulate,
                               mld_step)

__version__: str = _tessela.version()

__all__ = ["BoundsWarning", "Box", "CheckReport", "Error", "MldInfeasible", "MldNotWellPosed",
           "HysdelModel", "MldStep", "MldSystem", "MldTrajectory", "Progress", "PwaSystem", "Region", "TesselaWarning",
           "check", "compile", "convert", "mld_simulate", "mld_step", "read_model", "read_pwa", "write"]
