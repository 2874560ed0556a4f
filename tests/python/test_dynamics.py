"""find, step and simulate agree with the MLD equations, solved here at each point with
scipy's MILP solver, independently of the library."""

from __future__ import annotations

import numpy as np
import pytest
from scipy.optimize import Bounds, LinearConstraint, milp

import tessela
from conftest import EXAMPLES, UMAX, XMAX


def mld_next_state(S: tessela.MldSystem, x: np.ndarray, u: np.ndarray) -> np.ndarray | None:
    """x(k+1) = A x + B1 u + B2 d + B3 z for some binary d and real z with
    E2 d + E3 z <= E1 u + E4 x + E5; None when there are none."""
    nd, nz = S.nd, S.nz
    E5 = np.asarray(S.E5).reshape(-1)
    rows = np.hstack([S.E2, S.E3])
    rhs = S.E1 @ u + S.E4 @ x + E5
    bounds_lo = np.r_[np.zeros(nd), np.full(nz, -np.inf)]
    bounds_hi = np.r_[np.ones(nd), np.full(nz, np.inf)]

    found = milp(np.zeros(nd + nz), constraints=LinearConstraint(rows, -np.inf, rhs),
                 integrality=np.r_[np.ones(nd), np.zeros(nz)], bounds=Bounds(bounds_lo, bounds_hi))
    if found.status != 0:
        return None
    d, z = np.round(found.x[:nd]), found.x[nd:]
    return S.A @ x + S.B1 @ u + S.B2 @ d + S.B3 @ z


def draw(P: tessela.PwaSystem, rng: np.random.Generator) -> tuple[np.ndarray, np.ndarray]:
    """A point of the box: real components uniformly, binary ones 0 or 1."""
    z = rng.uniform(-1, 1, P.nx + P.nu) * np.r_[np.full(P.nx, XMAX), np.full(P.nu, UMAX)]
    binary = [k for k in range(P.nx + P.nu) if P.nxr <= k < P.nx or k >= P.nx + P.nur]
    z[binary] = rng.integers(0, 2, len(binary))
    return z[: P.nx], z[P.nx:]


@pytest.fixture(scope="module", params=EXAMPLES, ids=lambda p: p.stem)
def system(request):
    return tessela.read_model(request.param), tessela.convert(request.param, XMAX, UMAX, quiet=True)


def test_step_is_the_mld_next_state_inside_every_region(system):
    S, P = system
    rng = np.random.default_rng(7)
    seen = set()
    checked = 0
    while checked < 200:
        x, u = draw(P, rng)
        # Only points well inside a region: the conversion leaves thin slabs along facets.
        i = P.find(x, u, tol=-1e-3)
        if i is None:
            continue
        checked += 1
        seen.add(i)
        assert P.find(x, u) == i
        expected = mld_next_state(S, x, u)
        assert expected is not None, (x, u)
        np.testing.assert_allclose(P.step(x, u), expected, rtol=1e-9, atol=1e-9)
    assert len(seen) > 1


def test_simulate_follows_the_mld(system):
    S, P = system
    rng = np.random.default_rng(3)
    x0, _ = draw(P, rng)
    x0[: P.nxr] *= 0.5
    U = np.array([draw(P, rng)[1] for _ in range(8)])
    X = P.simulate(x0, U)
    assert X.shape == (9, P.nx)
    np.testing.assert_array_equal(X[0], x0)
    for k, u in enumerate(U):
        np.testing.assert_allclose(X[k + 1], mld_next_state(S, X[k], u), rtol=1e-9, atol=1e-9)


def test_points_outside_the_box_are_in_no_region():
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    x, u = np.full(P.nx, 2 * XMAX), np.zeros(P.nu)
    assert P.find(x, u) is None
    with pytest.raises(tessela.Error, match="^No region contains"):
        P.step(x, u)
    with pytest.raises(tessela.Error, match="^Step 0: No region contains"):
        P.simulate(x, np.zeros((3, P.nu)))


@pytest.mark.parametrize("call", [
    lambda P: P.find(np.zeros(P.nx + 1), np.zeros(P.nu)),
    lambda P: P.step(np.zeros(P.nx), np.zeros(P.nu + 1)),
    lambda P: P.simulate(np.zeros(P.nx), np.zeros((3, P.nu + 1))),
])
def test_wrong_sizes_are_errors(call):
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    with pytest.raises(tessela.Error):
        call(P)
