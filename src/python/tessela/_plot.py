"""The picture of a partition with matplotlib: the regions cut by a plane of two coordinates
of z = [x; u], coloured by dynamics, as the command-line tool draws it in SVG."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Mapping, Optional, Sequence

import numpy as np

from tessela import _tessela
from tessela._errors import Error
from tessela._pwa import box_of

if TYPE_CHECKING:
    from tessela._pwa import Box, PwaSystem


def names(P: "PwaSystem") -> list[str]:
    """x1 ... xnx, u1 ... unu: the coordinates of z in order."""
    return [f"x{k + 1}" for k in range(P.nx)] + [f"u{k + 1}" for k in range(P.nu)]


def _binary(P: "PwaSystem", k: int) -> bool:
    return P.nxr <= k < P.nx or k >= P.nx + P.nur


def _axis(P: "PwaSystem", a: Any) -> int:
    all_names = names(P)
    if isinstance(a, str) and a in all_names:
        return all_names.index(a)
    if isinstance(a, (int, np.integer)) and not isinstance(a, bool) and 0 <= a < len(all_names):
        return int(a)
    raise Error(f"'{a}' is not a coordinate: give a name {', '.join(all_names)} "
                f"or a 0-based index below {len(all_names)}.")


def _axes(P: "PwaSystem", axes: Optional[Sequence[Any]]) -> tuple[int, int]:
    N = P.nx + P.nu
    if axes is None:
        order = [k for k in range(N) if not _binary(P, k)] + [k for k in range(N) if _binary(P, k)]
        return order[0], (order[1] if N >= 2 else -1)
    axes = [axes] if isinstance(axes, (str, int)) else list(axes)
    if len(axes) != min(N, 2):
        raise Error(f"axes: give {'two coordinates' if N >= 2 else 'one coordinate'}, not {len(axes)}.")
    chosen = [_axis(P, a) for a in axes]
    if len(chosen) == 2 and chosen[0] == chosen[1]:
        raise Error("axes: the two coordinates must differ.")
    return chosen[0], (chosen[1] if len(chosen) == 2 else -1)


def _slice_point(P: "PwaSystem", p: int, q: int, at: Any) -> np.ndarray:
    N = P.nx + P.nu
    point = np.zeros(N)
    others = [k for k in range(N) if k not in (p, q)]
    if at is None:
        return point
    if isinstance(at, Mapping):
        for key, value in at.items():
            k = _axis(P, key)
            if k in (p, q):
                raise Error(f"at: {names(P)[k]} is on an axis of the plot.")
            point[k] = float(value)
    else:
        values = np.asarray(at, dtype=float).reshape(-1)
        if values.size != len(others):
            raise Error(f"at: {len(others)} values are needed (one for each coordinate that is "
                        f"not plotted), not {values.size}.")
        point[others] = values
    for k in others:
        if _binary(P, k) and point[k] not in (0.0, 1.0):
            raise Error(f"at: {names(P)[k]} is binary and must be 0 or 1, not {point[k]:g}.")
    return point


def plot(P: "PwaSystem", ax: Any = None, axes: Optional[Sequence[Any]] = None, at: Any = None,
         box: Optional["Box"] = None, **style: Any) -> Any:
    """See PwaSystem.plot."""
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch, Polygon, Rectangle

    if P.nx + P.nu < 1:
        raise Error("The system has no state and no input to plot.")
    box = box or P.box or box_of(P, None, None)
    p, q = _axes(P, axes)
    point = _slice_point(P, p, q, at)
    rect = (box.lo[p], box.hi[p], 0.0, 1.0) if q < 0 else (box.lo[p], box.hi[p], box.lo[q], box.hi[q])
    if ax is None:
        ax = plt.figure().add_subplot()
    record = P.record()
    classes = _tessela.dynamics_classes(record)
    colours = plt.get_cmap("tab10" if max(classes, default=0) < 10 else "tab20")
    shown: dict[int, Any] = {}
    for i, region in enumerate(record["regions"]):
        polygon = _tessela.slice_region(region, p, q, point, rect)
        if polygon.shape[0] < 3:
            continue
        colour = colours(classes[i] % colours.N)
        patch = Polygon(polygon, closed=True, facecolor=colour,
                        **{"edgecolor": "black", "linewidth": 0.5, "alpha": 0.8, **style})
        ax.add_patch(patch)
        centre = polygon.mean(axis=0)
        ax.text(centre[0], centre[1], str(i + 1), ha="center", va="center", fontsize=8)
        shown.setdefault(classes[i], colour)
    ax.add_patch(Rectangle((rect[0], rect[2]), rect[1] - rect[0], rect[3] - rect[2], fill=False,
                           edgecolor="black", linewidth=1.0))
    margin_p, margin_q = 0.02 * (rect[1] - rect[0]), 0.02 * (rect[3] - rect[2])
    ax.set_xlim(rect[0] - margin_p, rect[1] + margin_p)
    ax.set_ylim(rect[2] - margin_q, rect[3] + margin_q)
    ax.set_xlabel(names(P)[p])
    if q >= 0:
        ax.set_ylabel(names(P)[q])
    else:
        ax.set_yticks([])
    handles = [Patch(facecolor=c, edgecolor="black", label=f"dynamics {k + 1}")
               for k, c in sorted(shown.items())]
    if handles:
        ax.legend(handles=handles, loc="upper right", fontsize=8)
    return ax
