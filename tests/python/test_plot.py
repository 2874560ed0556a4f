"""The partition drawn off-screen (Agg): one patch per region that meets the slice, as many
as the command-line tool draws, plus the outline of the box."""

from __future__ import annotations

import re

import matplotlib.pyplot as plt
import pytest
from matplotlib.patches import Polygon, Rectangle

import tessela
from conftest import EXAMPLES, ROOT, UMAX, XMAX, run_tool, threshold_model

TANK = next(p for p in EXAMPLES if p.stem == "tank_valve")


def tool_drawn(tool, result, tmp_path, axes=None, at=None) -> int:
    args = ["plot", str(result), "-o", str(tmp_path / "p.svg")]
    args += ["--axes", axes] if axes else []
    args += ["--at", at] if at else []
    line = run_tool(tool, *args).stdout
    return int(re.search(r": (\d+) of \d+ regions drawn", line).group(1))


@pytest.mark.parametrize("example, axes, at, tool_axes, tool_at", [
    (EXAMPLES[0], None, None, None, None),
    (TANK, None, None, None, None),
    (TANK, ("x1", "u1"), {"x2": 1, "u2": 1}, "x1,u1", "1,1"),
    (TANK, (0, 2), [0, 1], "1,3", "0,1"),
    (threshold_model([-5, 0, 2, 5]), None, None, None, None),
], ids=["default axes", "tank default", "tank by name", "tank by index", "five strips"])
def test_patches_match_the_tool(tool, tmp_path, example, axes, at, tool_axes, tool_at):
    P = tessela.convert(example, XMAX, UMAX, quiet=True)
    tessela.write(P, tmp_path / "P.json")
    ax = P.plot(axes=axes, at=at)
    polygons = [p for p in ax.patches if isinstance(p, Polygon)]
    boxes = [p for p in ax.patches if isinstance(p, Rectangle)]
    assert len(polygons) == tool_drawn(tool, tmp_path / "P.json", tmp_path, tool_axes, tool_at)
    assert len(boxes) == 1
    assert len(ax.patches) == len(polygons) + 1
    # Each drawn region carries its 1-based index.
    assert len(ax.texts) == len(polygons)
    ax.figure.canvas.draw()
    plt.close(ax.figure)


def test_plot_draws_into_the_given_axes():
    P = tessela.convert(TANK, XMAX, UMAX, quiet=True)
    figure, ax = plt.subplots()
    assert P.plot(ax=ax, axes=("x1", "u1"), at={"x2": 1, "u2": 1}) is ax
    assert ax.get_title().splitlines() == ["PWA regions over (x1, u1)", "at x2 = 1, u2 = 1",
                                           "2 of 6 regions in this slice"]
    plt.close(figure)


def test_the_models_names_label_the_axes_and_the_slice():
    P = tessela.convert(ROOT / "examples" / "tank_overflow.hys", box="model", quiet=True)
    ax = P.plot()
    assert (ax.get_xlabel(), ax.get_ylabel()) == ("h", "Q")
    assert ax.get_title().splitlines()[:2] == ["PWA regions over (h, Q)", "at valve = 0"]
    plt.close(ax.figure)
    ax = P.plot(axes=("h", "valve"), at={"Q": 0.05})
    assert ax.get_title().splitlines()[:2] == ["PWA regions over (h, valve)", "at Q = 0.05"]
    plt.close(ax.figure)
    ax = P.plot(axes=("x1", "u2"))
    assert ax.get_ylabel() == "valve"
    plt.close(ax.figure)


def test_neighbours_differ_in_colour_and_the_legend_stays_short():
    # 31 strips of x1, each with its own dynamics: two colours alternate along x1.
    P = tessela.convert(threshold_model([-9 + 0.6 * k for k in range(30)]), XMAX, UMAX, quiet=True)
    ax = P.plot()
    strips = sorted((p for p in ax.patches if isinstance(p, Polygon)), key=lambda p: p.get_xy()[:, 0].min())
    assert len(strips) == 31
    for a, b in zip(strips, strips[1:]):
        assert a.get_facecolor() != b.get_facecolor()
    legend = [t.get_text() for t in ax.get_legend().get_texts()]
    assert len(legend) == 21 and legend[-1] == "and 11 more dynamics"
    ax.figure.canvas.draw()
    legend_box = ax.get_legend().get_window_extent()
    assert legend_box.x0 >= ax.get_window_extent().x1, "the legend covers the partition"
    plt.close(ax.figure)


@pytest.mark.parametrize("axes, at, message", [
    (("x1", "x1"), None, "the two coordinates must differ"),
    (("x1", "y2"), None, "'y2' is not a coordinate"),
    (("x1",), None, "give two coordinates"),
    (("x1", "u1"), {"x2": 0.5}, "x2 is binary and must be 0 or 1"),
    (("x1", "u1"), [1], "2 values are needed"),
    (("x1", "u1"), {"u1": 1}, "u1 is on an axis of the plot"),
])
def test_bad_slices_are_errors(axes, at, message):
    P = tessela.convert(TANK, XMAX, UMAX, quiet=True)
    with pytest.raises(tessela.Error, match=message):
        P.plot(axes=axes, at=at)
    plt.close("all")


def svg_slice_line(svg: str) -> str:
    """The title line of the tool's SVG that names the values of the slice."""
    return re.search(r'class="title"[^>]*>(at [^<]*)</text>', svg).group(1)


@pytest.mark.parametrize("model", [*EXAMPLES, ROOT / "examples" / "car_gears.hys",
                                   ROOT / "examples" / "tank_chain.hys"],
                         ids=lambda p: p.name)
def test_the_default_slice_is_the_tools(tool, tmp_path, model):
    # The slice through 0 of the car engages no gear and shows nothing: both choose the same
    # slice through a region instead.
    box = {"box": "model"} if model.suffix == ".hys" else {"xmax": XMAX, "umax": UMAX}
    P = tessela.convert(model, quiet=True, **box)
    tessela.write(P, tmp_path / "P.json")
    ax = P.plot()
    lines = ax.get_title().splitlines()
    drawn = tool_drawn(tool, tmp_path / "P.json", tmp_path)
    assert lines[-1] == f"{drawn} of {P.n} region{'s' if P.n > 1 else ''} in this slice"
    if P.nx + P.nu > 2:
        assert lines[1] == svg_slice_line((tmp_path / "p.svg").read_text())
    plt.close(ax.figure)


def test_a_three_dimensional_view_draws_each_solid():
    from mpl_toolkits.mplot3d.art3d import Poly3DCollection

    P = tessela.convert(ROOT / "examples" / "tank_chain.hys", box="model", quiet=True)
    assert P.nxr >= 3
    ax = P.plot(axes=("x1", "x2", "x3"))
    solids = [c for c in ax.collections if isinstance(c, Poly3DCollection)]
    lines = ax.get_title().splitlines()
    assert lines[0] == "PWA regions over (x(1), x(2), x(3))"  # the model's names
    assert lines[-1] == f"{len(solids)} of {P.n} regions in this slice" and solids
    assert (ax.get_xlabel(), ax.get_ylabel(), ax.get_zlabel()) == ("x(1)", "x(2)", "x(3)")
    ax.figure.canvas.draw()
    assert all(len(c.get_paths()) >= 4 for c in solids)  # a solid has four faces or more
    legend_box = ax.get_legend().get_window_extent()
    assert legend_box.x0 >= ax.get_window_extent().x1 - 1, "the legend covers the view"
    plt.close(ax.figure)


@pytest.mark.parametrize("model, axes, ax, message", [
    (TANK, ("x1", "x2", "u1"), None, "a 3-D view needs three real coordinates; x2 is binary"),
    (EXAMPLES[0], ("x1", "x2", "u1"), "plane", "A 3-D view needs axes made with projection='3d'"),
    (EXAMPLES[0], ("x1", "x2", "x2"), None, "the three coordinates must differ"),
    (EXAMPLES[0], ("x1", "x2", "u1", "x1"), None, r"give two coordinates \(or three for a 3-D view\)"),
], ids=["binary axis", "flat axes", "repeated", "four"])
def test_bad_three_dimensional_views_are_errors(model, axes, ax, message):
    P = tessela.convert(model, XMAX, UMAX, quiet=True)
    with pytest.raises(tessela.Error, match=message):
        P.plot(axes=axes, ax=plt.subplots()[1] if ax else None)
    plt.close("all")


# A binary axis shows the regions as bands at 0 and 1 only, as many as the tool's SVG draws.
@pytest.mark.parametrize("model, axes, at, tool_axes, tool_at", [
    ("thermostat.hys", None, None, None, None),
    ("tank_overflow.hys", ("h", "valve"), {"Q": 0.05}, "h,valve", "0.05"),
    ("tank_overflow.hys", ("valve", "Q"), {"h": 1.5}, "valve,Q", "1.5"),
], ids=["binary vertical", "binary vertical at Q", "binary horizontal"])
def test_a_binary_axis_is_drawn_as_bands(tool, tmp_path, model, axes, at, tool_axes, tool_at):
    P = tessela.convert(ROOT / "examples" / model, box="model", quiet=True)
    tessela.write(P, tmp_path / "P.json")
    ax = P.plot(axes=axes, at=at)
    binary = 0 if axes and axes[0] == "valve" else 1
    bands = [p.get_xy()[:, binary] for p in ax.patches if isinstance(p, Polygon)]
    assert bands
    for band in bands:
        assert min(abs(band.min() - v + 0.35) + abs(band.max() - v - 0.35) for v in (0, 1)) < 1e-12, band
    assert list((ax.get_xticks, ax.get_yticks)[binary]()) == [0, 1]
    lim = (ax.get_xlim, ax.get_ylim)[binary]()
    assert lim[0] < -0.5 < lim[0] + 0.1 and lim[1] - 0.1 < 1.5 < lim[1]
    tool_drawn(tool, tmp_path / "P.json", tmp_path, tool_axes, tool_at)
    assert len(bands) == (tmp_path / "p.svg").read_text().count('<polygon class="region"')
    plt.close(ax.figure)
