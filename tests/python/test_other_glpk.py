"""tessela has its own copy of GLPK: another GLPK user in the same process, here Debian's
shared libglpk through ctypes, may free its thread's GLPK environment between and around
conversions without touching tessela's."""

from __future__ import annotations

import ctypes
import ctypes.util

import numpy as np
import pytest

import tessela
from conftest import EXAMPLES, UMAX, XMAX


def other_glpk() -> ctypes.CDLL:
    name = ctypes.util.find_library("glpk")
    if name is None:
        pytest.fail("Debian's libglpk (libglpk40) is needed for this test")
    lib = ctypes.CDLL(name)
    lib.glp_create_prob.restype = ctypes.c_void_p
    lib.glp_delete_prob.argtypes = [ctypes.c_void_p]
    return lib


def records(P) -> list:
    return [tuple(np.asarray(getattr(r, f)).tobytes() for f in ("Hx", "Hu", "K", "A", "B", "f"))
            for r in P.regions]


@pytest.mark.parametrize("threads", [1, 4])
def test_an_other_glpk_freeing_its_environment_changes_nothing(threads):
    glpk = other_glpk()
    path = next(p for p in EXAMPLES if p.stem == "tank_valve")
    first = tessela.convert(path, XMAX, UMAX, threads=threads, quiet=True)
    for _ in range(20):
        glpk.glp_delete_prob(glpk.glp_create_prob())
        glpk.glp_free_env()
        again = tessela.convert(path, XMAX, UMAX, threads=threads, quiet=True)
        assert records(again) == records(first)
        assert (again.MILPiter, again.LPiter) == (first.MILPiter, first.LPiter)
