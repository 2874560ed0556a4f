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


def labels(P: "PwaSystem") -> list[str]:
    """The names of the coordinates of z that the model gave (P.names), else those of names."""
    if P.names is None:
        return names(P)
    return [*P.names["x"], *P.names["u"]]


def _binary(P: "PwaSystem", k: int) -> bool:
    return P.nxr <= k < P.nx or k >= P.nx + P.nur


def _axis(P: "PwaSystem", a: Any) -> int:
    all_names = names(P)
    if isinstance(a, str) and a in all_names:
        return all_names.index(a)
    if isinstance(a, str) and a in labels(P):
        return labels(P).index(a)
    if isinstance(a, (int, np.integer)) and not isinstance(a, bool) and 0 <= a < len(all_names):
        return int(a)
    raise Error(f"'{a}' is not a coordinate: give a name {', '.join(all_names)} "
                f"or a 0-based index below {len(all_names)}.")


def _axes(P: "PwaSystem", axes: Optional[Sequence[Any]]) -> list[int]:
    """The plotted coordinates: one (nx + nu = 1), two, or three for a 3-D view."""
    N = P.nx + P.nu
    if axes is None:
        order = [k for k in range(N) if not _binary(P, k)] + [k for k in range(N) if _binary(P, k)]
        return order[:min(N, 2)]
    axes = [axes] if isinstance(axes, (str, int)) else list(axes)
    if len(axes) != min(N, 2) and not (len(axes) == 3 and N >= 3):
        wanted = "one coordinate" if N < 2 else "two coordinates" + (" (or three for a 3-D view)" if N >= 3 else "")
        raise Error(f"axes: give {wanted}, not {len(axes)}.")
    chosen = [_axis(P, a) for a in axes]
    if len(set(chosen)) != len(chosen):
        raise Error(f"axes: the {'two' if len(chosen) == 2 else 'three'} coordinates must differ.")
    if len(chosen) == 3:
        for k in chosen:
            if _binary(P, k):
                raise Error(f"axes: a 3-D view needs three real coordinates; {names(P)[k]} is binary.")
    return chosen


def _slice_point(P: "PwaSystem", chosen: list[int], at: Any, box: "Box") -> np.ndarray:
    """The full point of z whose coordinates off the axes fix the slice: `at` as given, else
    the slice that meets the most regions (the tool's and Octave's rule)."""
    N = P.nx + P.nu
    others = [k for k in range(N) if k not in chosen]
    if at is None:
        if not others:
            return np.zeros(N)
        return np.asarray(_tessela.default_slice(P.record(), chosen, np.asarray(box.lo, dtype=float),
                                                 np.asarray(box.hi, dtype=float)), dtype=float)
    point = np.zeros(N)
    if isinstance(at, Mapping):
        for key, value in at.items():
            k = _axis(P, key)
            if k in chosen:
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


# The same words and limits as the tool's SVG.
TITLE_LINE_CHARS = 95
MAX_LEGEND_ENTRIES = 20


def _wrap(parts: list[str], width: int) -> list[str]:
    lines: list[str] = []
    for part in parts:
        if lines and len(lines[-1]) + 2 + len(part) <= width:
            lines[-1] += ", " + part
        else:
            lines.append(part)
    return lines


def title_lines(P: "PwaSystem", chosen: Sequence[int], point: np.ndarray, drawn: int) -> list[str]:
    """The plotted coordinates, the values that fix the slice (wrapped) and how many regions
    it shows."""
    all_names = labels(P)
    parts = [f"{all_names[k]} = {point[k]:g}" for k in range(P.nx + P.nu) if k not in chosen]
    if parts:
        parts[0] = "at " + parts[0]
    plane = ", ".join(all_names[k] for k in chosen)
    count = f"{drawn} of {P.n} region{'' if P.n == 1 else 's'} in this slice"
    return [f"PWA regions over ({plane})", *_wrap(parts, TITLE_LINE_CHARS), count]


def legend_text(regions: list[int]) -> str:
    """"region 3", "regions 1, 4, 7" or "regions 1, 4, 7 and 12 more" (1-based numbers)."""
    text, listed = "", 0
    for listed, r in enumerate(regions):
        item = (", " if listed else "") + str(r)
        if listed > 0 and len(text) + len(item) > 24:
            break
        text += item
    else:
        listed = len(regions)
    more = f" and {len(regions) - listed} more" if listed < len(regions) else ""
    return ("region " if len(regions) == 1 else "regions ") + text + more


def colour(index: int) -> Any:
    """The palette colour of a class's colour index: the tool's twelve, then golden-angle hues."""
    import colorsys

    palette = _tessela.plot_palette()
    if index < len(palette):
        return palette[index]
    return colorsys.hls_to_rgb(((index * 137) % 360) / 360, 0.75, 0.6)


def plot(P: "PwaSystem", ax: Any = None, axes: Optional[Sequence[Any]] = None, at: Any = None,
         box: Optional["Box"] = None, **style: Any) -> Any:
    """See PwaSystem.plot."""
    import matplotlib.pyplot as plt
    from matplotlib.patches import Polygon, Rectangle

    if P.nx + P.nu < 1:
        raise Error("The system has no state and no input to plot.")
    box = box or P.box or box_of(P, None, None)
    chosen = _axes(P, axes)
    point = _slice_point(P, chosen, at, box)
    if len(chosen) == 3:
        return _plot3d(P, ax, chosen, point, box, style)
    p, q = chosen[0], (chosen[1] if len(chosen) == 2 else -1)
    rect = (*_axis_range(P, p, box), *_axis_range(P, q, box))
    if ax is None:
        fig = plt.figure(figsize=(9, 6))
        ax = fig.add_axes((0.1, 0.1, 0.55, 0.75))
    record = P.record()
    classes = _tessela.dynamics_classes(record)
    pieces = [_pieces(P, region, p, q, point, rect) for region in record["regions"]]
    colours = _tessela.colour_classes(classes, pieces, rect[1] - rect[0], rect[3] - rect[2])
    members: dict[int, list[int]] = {}
    for i, drawn in enumerate(pieces):
        for polygon in drawn:
            patch = Polygon(polygon, closed=True, facecolor=colour(colours[classes[i]]),
                            **{"edgecolor": "black", "linewidth": 0.5, "alpha": 0.8, **style})
            ax.add_patch(patch)
            members.setdefault(classes[i], []).append(i + 1)
    ax.add_patch(Rectangle((rect[0], rect[2]), rect[1] - rect[0], rect[3] - rect[2], fill=False,
                           edgecolor="black", linewidth=1.0))
    margin_p, margin_q = 0.02 * (rect[1] - rect[0]), 0.02 * (rect[3] - rect[2])
    ax.set_xlim(rect[0] - margin_p, rect[1] + margin_p)
    ax.set_ylim(rect[2] - margin_q, rect[3] + margin_q)
    ax.set_xlabel(labels(P)[p])
    if _binary(P, p):
        ax.set_xticks([0, 1])
    if q >= 0:
        ax.set_ylabel(labels(P)[q])
        if _binary(P, q):
            ax.set_yticks([0, 1])
    else:
        ax.set_yticks([])
    drawn_count = sum(1 for d in pieces if d)
    ax.set_title("\n".join(title_lines(P, chosen, point, drawn_count)), fontsize=9)
    # Labels only where they fit inside their region, so that none overlaps another.
    points = 8 * ax.figure.dpi / 72
    for i, drawn in enumerate(pieces):
        for polygon in drawn:
            pixels = ax.transData.transform(polygon)
            centre = pixels.mean(axis=0)
            label = str(i + 1)
            if _tessela.label_fits(pixels, centre[0], centre[1], 0.3 * points * len(label) + 2, 0.6 * points):
                data = ax.transData.inverted().transform(centre)
                ax.text(data[0], data[1], label, ha="center", va="center", fontsize=8)
    _legend(ax, {c: (colour(colours[c]), regions) for c, regions in members.items()})
    return ax


# A binary coordinate on an axis is drawn at its two values only, each as a band of this
# half-width, over the range [-0.5, 1.5] (as the tool draws it).
BAND_HALF_WIDTH = 0.35


def _axis_range(P: "PwaSystem", k: int, box: "Box") -> tuple[float, float]:
    """The drawn range of coordinate k (-1: the empty second axis of a one-dimensional z)."""
    if k < 0:
        return 0.0, 1.0
    if _binary(P, k):
        return -0.5, 1.5
    return float(box.lo[k]), float(box.hi[k])


def _pieces(P: "PwaSystem", region: Any, p: int, q: int, point: np.ndarray,
            rect: tuple[float, float, float, float]) -> list[np.ndarray]:
    """The polygons of a region in the plane of p and q: its slice when both are real; with a
    binary axis, a band at each of its values 0 and 1 that the region holds."""
    h = BAND_HALF_WIDTH
    p_binary, q_binary = _binary(P, p), q >= 0 and _binary(P, q)
    if not p_binary and not q_binary:
        poly = _tessela.slice_region(region, p, q, point, rect)
        return [poly] if poly.shape[0] >= 3 else []

    def band(p1: float, p2: float, q1: float, q2: float) -> np.ndarray:
        return np.array([[p1, q1], [p2, q1], [p2, q2], [p1, q2]])

    z = np.array(point, dtype=float)
    pieces = []
    if p_binary and (q < 0 or q_binary):
        # Only discrete coordinates: a cell per combination of values that the region holds.
        for vq in ([0.5] if q < 0 else [0.0, 1.0]):
            for vp in (0.0, 1.0):
                if q >= 0:
                    z[q] = vq
                if _tessela.slice_region(region, p, -1, z, (vp - 1e-6, vp + 1e-6, 0.0, 1.0)).shape[0]:
                    pieces.append(band(vp - h, vp + h, *((0.0, 1.0) if q < 0 else (vq - h, vq + h))))
        return pieces
    # One real and one binary axis: the interval of the real one at each binary value.
    real, binary = (q, p) if p_binary else (p, q)
    lo, hi = rect[2:] if p_binary else rect[:2]
    for v in (0.0, 1.0):
        z[binary] = v
        line = _tessela.slice_region(region, real, -1, z, (lo, hi, 0.0, 1.0))
        if not line.shape[0]:
            continue
        a, b = line[:, 0].min(), line[:, 0].max()
        pieces.append(band(v - h, v + h, a, b) if p_binary else band(a, b, v - h, v + h))
    return pieces


def _legend(ax: Any, members: dict[int, tuple[Any, list[int]]], beside: float = 1.02) -> None:
    """At most MAX_LEGEND_ENTRIES dynamics, each with its regions, then "and N more dynamics",
    beside the axes (`beside` widths of the axes from their left edge)."""
    from matplotlib.patches import Patch

    handles = [Patch(facecolor=fill, edgecolor="black", label=legend_text(regions))
               for fill, regions in list(members.values())[:MAX_LEGEND_ENTRIES]]
    if len(members) > MAX_LEGEND_ENTRIES:
        handles.append(Patch(facecolor="none", edgecolor="none",
                             label=f"and {len(members) - MAX_LEGEND_ENTRIES} more dynamics"))
    if handles:
        ax.legend(handles=handles, loc="upper left", bbox_to_anchor=(beside, 1), borderaxespad=0,
                  fontsize=8, title="Dynamics", title_fontsize=8)


def _plot3d(P: "PwaSystem", ax: Any, chosen: list[int], point: np.ndarray, box: "Box",
            style: dict[str, Any]) -> Any:
    """Each region's solid in the slice of three coordinates as a Poly3DCollection, one colour
    per dynamics, translucent so that the inner ones show."""
    import matplotlib.pyplot as plt
    from mpl_toolkits.mplot3d.art3d import Poly3DCollection

    if ax is None:
        fig = plt.figure(figsize=(9, 6))
        ax = fig.add_axes((0.02, 0.05, 0.63, 0.8), projection="3d")
    elif getattr(ax, "name", "") != "3d":
        raise Error("A 3-D view needs axes made with projection='3d' (or ax=None).")
    lo, hi = np.asarray(box.lo, dtype=float), np.asarray(box.hi, dtype=float)
    record = P.record()
    classes = _tessela.dynamics_classes(record)
    members: dict[int, tuple[Any, list[int]]] = {}
    for i, region in enumerate(record["regions"]):
        vertices, faces = _tessela.slice_solid(region, chosen, point, lo, hi)
        if not faces:
            continue
        fill = colour(classes[i])
        ax.add_collection3d(Poly3DCollection(
            [vertices[f] for f in faces],
            **{"facecolor": fill, "edgecolor": "black", "linewidth": 0.3, "alpha": 0.35, **style}))
        members.setdefault(classes[i], (fill, []))[1].append(i + 1)
    all_names = labels(P)
    ax.set_xlim(lo[chosen[0]], hi[chosen[0]])
    ax.set_ylim(lo[chosen[1]], hi[chosen[1]])
    ax.set_zlim(lo[chosen[2]], hi[chosen[2]])
    ax.set_xlabel(all_names[chosen[0]])
    ax.set_ylabel(all_names[chosen[1]])
    ax.set_zlabel(all_names[chosen[2]])
    drawn = sum(len(regions) for _, regions in members.values())
    ax.set_title("\n".join(title_lines(P, chosen, point, drawn)), fontsize=9)
    _legend(ax, members, beside=1.12)  # clear of the labels of the vertical axis
    return ax

