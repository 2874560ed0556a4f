"""mld_step and mld_simulate against the PWA system's own step, and the points where the
model is infeasible or allows two next states."""

from __future__ import annotations

import numpy as np
import pytest

import tessela
from conftest import EXAMPLES, UMAX, XMAX


@pytest.mark.parametrize("path", EXAMPLES, ids=lambda p: p.stem)
def test_model_and_pwa_system_take_the_same_50_steps(path):
    S = tessela.read_model(path)
    xmax = [XMAX] * S.nxr + [1] * S.nxb
    P = tessela.convert(S, xmax, [UMAX] * S.nu, quiet=True)
    rng = np.random.default_rng(7)
    U = np.hstack([rng.uniform(-1, 1, (50, S.nur)), rng.integers(0, 2, (50, S.nub))])
    x0 = np.zeros(S.nx)
    x0[0] = 3
    t = tessela.mld_simulate(S, x0, U)
    assert t.X.shape == (51, S.nx) and t.D.shape == (50, S.nd) and t.Z.shape == (50, S.nz)
    np.testing.assert_allclose(t.X, P.simulate(x0, U), atol=1e-9)
    step = tessela.mld_step(S, t.X[9], U[9])
    np.testing.assert_allclose(step.next, t.X[10], atol=1e-12)
    np.testing.assert_array_equal(step.delta, t.D[9])


def _model(**change):
    """x(k+1) = x + u with the row x <= 1, or what `change` makes of it."""
    S = dict(nx=1, nxr=1, nxb=0, nu=1, nur=1, nub=0, nd=0, nz=0, ne=1, A=[[1]], B1=[[1]],
             B2=np.zeros((1, 0)), B3=np.zeros((1, 0)), E1=[[0]], E2=np.zeros((1, 0)),
             E3=np.zeros((1, 0)), E4=[[-1]], E5=[1])
    S.update(change)
    return S


def test_infeasible_and_ill_posed_points_are_named():
    with pytest.raises(tessela.MldInfeasible, match=r"^step 3: the MLD has no feasible \(delta, z\) "
                       r"at x = \[1.2\], u = \[0.6\]$"):
        tessela.mld_simulate(_model(), [0], [0.6, 0.6, 0.6])
    t = tessela.mld_simulate(_model(), [0], [0.6, 0.6, 0.6], strict=False)
    assert t.X.shape == (3, 1) and t.problem.startswith("step 3: ")
    assert tessela.mld_step(_model(), [2], [0], strict=False).next.size == 0

    # x(k+1) = delta with nothing to fix delta.
    free = _model(nd=1, B2=[[1]], E2=[[0]], B1=[[0]], E4=[[0]])
    with pytest.raises(tessela.MldNotWellPosed, match=r"x\(k\+1\) can be \[[01]\] or \[[01]\]"):
        tessela.mld_step(free, [0], [0])
    with pytest.raises(tessela.Error, match=r"^x must hold nx = 1 number, not 2\.$"):
        tessela.mld_step(_model(), [0, 1], [0])
