"""The PWA system a conversion returns: its regions, its box, and the maps it defines."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, Iterator, Optional, Sequence

import numpy as np

from tessela import _tessela
from tessela._errors import Error

REGION_FIELDS = ("A", "B", "f", "Hx", "Hu", "K", "AL", "BL", "fL", "logic")
DIMENSIONS = ("nx", "nxr", "nxb", "nu", "nur", "nub")


@dataclass(eq=False)
class Region:
    """Region i of a PWA system: the polyhedron Hx x + Hu u <= K, on which

        xr(k+1) = A xr + B ur + f,    xb(k+1) = AL xr + BL ur + fL.

    f, K and fL are 1-D arrays, the others 2-D; logic holds one column [xb; ub; d] per mode
    joined into the region."""

    A: np.ndarray
    B: np.ndarray
    f: np.ndarray
    Hx: np.ndarray
    Hu: np.ndarray
    K: np.ndarray
    AL: np.ndarray
    BL: np.ndarray
    fL: np.ndarray
    logic: np.ndarray

    def contains(self, x: Any, u: Any, tol: float = 1e-9) -> bool:
        """Whether Hx x + Hu u <= K + tol holds in every row."""
        x, u = np.asarray(x, dtype=float).reshape(-1), np.asarray(u, dtype=float).reshape(-1)
        return bool(np.all(self.Hx @ x + self.Hu @ u <= self.K + tol))


@dataclass(eq=False)
class Box:
    """The box of z = [x; u] the regions cover: lo <= z <= hi. Binary components span
    [-0.1, 1.1], as in the bound rows; xmax and umax are the real bounds of x and u."""

    lo: np.ndarray
    hi: np.ndarray
    nx: int

    @property
    def xmax(self) -> np.ndarray:
        return self.hi[: self.nx]

    @property
    def umax(self) -> np.ndarray:
        return self.hi[self.nx:]


@dataclass(eq=False)
class PwaSystem:
    """A PWA system: n regions (regions[0] ... regions[n-1]), the dimensions nx, nxr, nxb,
    nu, nur, nub, the box, and the counters of the conversion that made it (MILPiter: MILPs
    solved, LPiter: LPs, REGiter: regions examined; None for a system read from a file).
    names holds the names of the variables when the model gave them ({"x": [...], "u":
    [...]}, as a compiled HYSDEL model has them), else None.

    Region indices here are 0-based; the command window and the plot labels count from 1."""

    regions: list[Region]
    nx: int
    nxr: int
    nxb: int
    nu: int
    nur: int
    nub: int
    box: Optional[Box] = None
    MILPiter: Optional[int] = None
    LPiter: Optional[int] = None
    REGiter: Optional[int] = None
    # The pieces A [x; u] <= b a budget of the conversion left unexamined, as (A, b) pairs.
    unexplored: list = field(default_factory=list)
    names: Optional[dict] = None

    @property
    def n(self) -> int:
        """The number of regions."""
        return len(self.regions)

    def __len__(self) -> int:
        return len(self.regions)

    def __repr__(self) -> str:
        counters = "" if self.MILPiter is None else (
            f", MILPiter={self.MILPiter}, LPiter={self.LPiter}, REGiter={self.REGiter}")
        return (f"PwaSystem(n={self.n}, nx={self.nx} (nxr={self.nxr}, nxb={self.nxb}), "
                f"nu={self.nu} (nur={self.nur}, nub={self.nub}){counters})")

    def summary(self) -> str:
        """What the system holds, in a few lines (the text of `tessela info`): regions, distinct
        dynamics, modes, the box, rows per region, the largest and the smallest region by
        the Chebyshev radius of their real coordinates. print(P) prints it."""
        names = [] if self.names is None else [*self.names["x"], *self.names["u"]]
        box = None if self.box is None else (self.box.lo, self.box.hi)
        return _tessela.pwa_summary(self.record(), names, box)

    def __str__(self) -> str:
        return self.summary().rstrip("\n")

    def __iter__(self) -> Iterator[Region]:
        return iter(self.regions)

    def _point(self, x: Any, u: Any) -> tuple[np.ndarray, np.ndarray]:
        x = np.asarray(x, dtype=float).reshape(-1)
        u = np.asarray(u, dtype=float).reshape(-1)
        if x.size != self.nx or u.size != self.nu:
            raise Error(f"x must have {self.nx} entries and u {self.nu}, not {x.size} and {u.size}.")
        return x, u

    def find(self, x: Any, u: Any, tol: float = 1e-9) -> Optional[int]:
        """The 0-based index of the first region that contains (x, u) within tol, or None
        when no region does (outside the box, or in a thin slab the conversion leaves
        along region facets)."""
        x, u = self._point(x, u)
        for i, region in enumerate(self.regions):
            if region.contains(x, u, tol):
                return i
        return None

    def step(self, x: Any, u: Any, tol: float = 1e-9) -> np.ndarray:
        """The next state [xr; xb] (1-D, nx entries) by the dynamics of the region that
        contains (x, u); tessela.Error when no region contains it."""
        x, u = self._point(x, u)
        i = self.find(x, u, tol)
        if i is None:
            raise Error(f"No region contains x = {x.tolist()}, u = {u.tolist()}.")
        r = self.regions[i]
        xr, ur = x[: self.nxr], u[: self.nur]
        return np.concatenate([r.A @ xr + r.B @ ur + r.f, r.AL @ xr + r.BL @ ur + r.fL])

    def simulate(self, x0: Any, U: Any, tol: float = 1e-9) -> np.ndarray:
        """The trajectory from x0 under the inputs U (one row of nu entries per step, or a
        1-D array when nu = 1): an array of len(U) + 1 rows, the first x0."""
        U = np.asarray(U, dtype=float)
        if U.ndim == 1 and self.nu == 1:
            U = U.reshape(-1, 1)
        if U.ndim != 2 or U.shape[1] != self.nu:
            raise Error(f"U must have one row of {self.nu} entries per step, not shape {U.shape}.")
        X = np.empty((U.shape[0] + 1, self.nx))
        X[0] = self._point(x0, np.zeros(self.nu))[0]
        for k, u in enumerate(U):
            try:
                X[k + 1] = self.step(X[k], u, tol)
            except Error as e:
                raise Error(f"Step {k}: {e}") from None
        return X

    def plot(self, ax: Any = None, axes: Sequence[Any] | None = None,
             at: dict[Any, float] | Sequence[float] | None = None, box: Optional[Box] = None,
             **style: Any) -> Any:
        """Draws the regions cut by the plane of two coordinates of z = [x; u] into the
        matplotlib Axes ax (a new figure's when None) and returns ax.

        axes: two coordinates as names ("x1", "u1") or 0-based indices; default the first
        two real ones. Three real coordinates give a 3-D view: each region's solid in the
        slice as a translucent Poly3DCollection (ax, when given, must be a 3-D Axes). at: the
        values of the other coordinates, a dict by name or index or a sequence in the order of
        z without the axes; default the slice through 0 or through a region's Chebyshev
        centre that meets the most regions (the tool's rule). Regions with the same dynamics
        share a colour; in a plane they are labelled with their 1-based index where it fits;
        the box (default self.box) is outlined. A binary axis shows each region as a band at
        each of its values 0 and 1, as the tool draws it. style goes to every region's patch
        or collection (alpha, edgecolor, ...)."""
        from tessela._plot import plot

        return plot(self, ax=ax, axes=axes, at=at, box=box, **style)

    def record(self) -> dict[str, Any]:
        """The form the extension takes ({"regions": [...], "dims": (...)})."""
        return {
            "regions": [{k: getattr(r, k) for k in REGION_FIELDS} for r in self.regions],
            "dims": tuple(getattr(self, k) for k in DIMENSIONS),
        }


def pwa_from_dict(d: dict[str, Any], counters: dict[str, Any] | None = None) -> PwaSystem:
    """The PwaSystem of the extension's form, with its box (the bound rows') and counters."""
    dims = d["dims"]
    if dims is None:
        raise Error("The PWA system has no dimensions (P.nx ... are empty).")
    regions = [Region(**{k: np.asarray(r[k]) for k in REGION_FIELDS}) for r in d["regions"]]
    P = PwaSystem(regions, *dims)
    bounds = _tessela.box(d, None, None)
    if bounds is None:
        bounds = d.get("file_box")
    if bounds is not None:
        P.box = Box(np.asarray(bounds[0]), np.asarray(bounds[1]), P.nx)
    P.names = fitting_names(d.get("names"), P.nx, P.nu)
    P.unexplored = [(np.asarray(A), np.asarray(b)) for A, b in d.get("unexplored", [])]
    if counters:
        P.MILPiter, P.LPiter, P.REGiter = (int(counters[k]) for k in ("MILPiter", "LPiter", "REGiter"))
    return P


def fitting_names(names: Any, nx: int, nu: int) -> Optional[dict]:
    """{"x": [...], "u": [...]} of the names of x and u, when names (a dict of lists, such as
    a compiled model's) has nx of x and nu of u; else None."""
    if not isinstance(names, dict):
        return None
    x, u = list(names.get("x", [])), list(names.get("u", []))
    if len(x) != nx or len(u) != nu or not all(isinstance(n, str) for n in x + u):
        return None
    return {"x": x, "u": u}


def box_of(P: PwaSystem, xmax: Any, umax: Any) -> Box:
    """The box of the bounds (10000 where one is None)."""

    def vector(v: Any) -> np.ndarray:
        return np.asarray(10000.0 if v is None else v, dtype=float).reshape(-1)

    lo, hi = _tessela.box(P.record(), vector(xmax), vector(umax))
    return Box(lo, hi, P.nx)
