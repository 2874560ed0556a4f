"""The sampling check finds the faults of a damaged system and counts as the tool does."""

from __future__ import annotations

import copy
import re
import warnings

import numpy as np
import pytest

import tessela
from conftest import EXAMPLES, UMAX, XMAX, run_tool, threshold_model

TANK = next(p for p in EXAMPLES if p.stem == "tank_valve")

TOOL_LINES = {"checked": "checked", "judged": "judged", "coverage_gaps": "coverage gaps",
              "wrong_dynamics": "wrong dynamics", "overlaps": "overlaps", "ambiguous": "ambiguous",
              "spurious": "spurious"}


def damaged(P: tessela.PwaSystem, how: str) -> tessela.PwaSystem:
    Q = copy.deepcopy(P)
    if how == "shifted update":
        Q.regions[0].f = Q.regions[0].f + 0.5
    elif how == "region dropped":
        del Q.regions[0]
    elif how == "region doubled":
        Q.regions.append(Q.regions[0])
    return Q


# A region doubled overlaps itself with the same dynamics: a note, not a fault.
@pytest.mark.parametrize("how, fault", [
    ("none", None),
    ("shifted update", "wrong_dynamics"),
    ("region dropped", "coverage_gaps"),
    ("region doubled", None),
])
def test_check_counts_the_faults_as_the_tool_does(tool, tmp_path, how, fault):
    P = damaged(tessela.convert(TANK, XMAX, UMAX, quiet=True), how)
    report = tessela.check(TANK, P, samples=400, seed=2)
    assert report.drawn == 400
    assert report.passed == (fault is None)
    assert report.overlaps_same_dynamics == report.overlaps
    assert (report.overlaps > 0) == (how == "region doubled")
    assert bool(report.notes) == (how == "region doubled")
    if fault:
        assert getattr(report, fault) > 0
        assert report.failures
    tessela.write(P, tmp_path / "P.json")
    text = run_tool(tool, "check", str(TANK), str(tmp_path / "P.json"), "--samples", "400",
                    "--seed", "2", check=False).stdout
    for field, line in TOOL_LINES.items():
        assert int(re.search(rf"^  {line} +(\d+)", text, re.M).group(1)) == getattr(report, field), field


def test_every_example_passes():
    for path in EXAMPLES:
        assert tessela.check(path, tessela.convert(path, XMAX, UMAX, quiet=True), samples=300).passed


def test_check_uses_the_bounds_given():
    # The big-M rows of this model hold for |x1| <= 20; the conversion covers |x| <= 10 only.
    S = threshold_model([-5, 5])
    P = tessela.convert(S, XMAX, UMAX, quiet=True)
    assert tessela.check(S, P, samples=200).coverage_gaps == 0
    assert tessela.check(S, P, samples=200, xmax=[20, 10], umax=1).coverage_gaps > 0
    with pytest.raises(tessela.Error, match="min_judged must not be negative"):
        tessela.check(S, P, min_judged=-1)


def test_a_check_that_judged_too_few_points_does_not_pass(tool, tmp_path):
    # Converted without bounds, the record covers |x| <= 10000; the model's big-M rows hold in
    # a far smaller box, so almost no point drawn there can be judged.
    with pytest.warns(tessela.BoundsWarning):
        P = tessela.convert(TANK, quiet=True)
    report = tessela.check(TANK, P, samples=100)
    assert (report.judged, report.min_judged, report.too_few_judged, report.passed) == (0, 20, True, False)
    assert "judged 0 (at least 20 needed)" in str(report)
    assert tessela.check(TANK, P, samples=100, min_judged=0).passed
    tessela.write(P, tmp_path / "P.json")
    assert run_tool(tool, "check", str(TANK), str(tmp_path / "P.json"), "--samples", "100",
                    check=False).returncode == 3


def test_a_check_over_the_default_box_says_so_first(tmp_path):
    P = tessela.convert(TANK, XMAX, UMAX, bounds=False, quiet=True)
    tessela.write(P, tmp_path / "P.json")
    tessela.write(P, tmp_path / "P.mat")
    # The JSON file names the box of the conversion; the MAT-file does not, and its regions
    # carry no bound rows.
    np.testing.assert_array_equal(tessela.read_pwa(tmp_path / "P.json").box.hi, P.box.hi)
    unbounded = tessela.read_pwa(tmp_path / "P.mat")
    with pytest.warns(tessela.BoundsWarning,
                      match=r"^the regions carry no bound rows; using the default box of 10000"):
        assert tessela.check(TANK, unbounded, samples=50).too_few_judged
    with pytest.warns(tessela.BoundsWarning, match=r"the default bound of 10000 on u \(give umax\)$"):
        tessela.check(TANK, unbounded, samples=50, xmax=XMAX)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert tessela.check(TANK, unbounded, samples=50, xmax=XMAX, umax=UMAX).passed
        # The box of the conversion, also for the bound not given.
        for bounds in ({}, {"xmax": XMAX}, {"umax": UMAX}):
            report = tessela.check(TANK, P, samples=50, **bounds)
            assert report.passed and report.judged == 50, (bounds, report)


@pytest.mark.parametrize("arguments, message", [
    (dict(samples=0), "samples must be a whole number from 1 to 100000000, not 0."),
    (dict(samples=10**12), "samples must be a whole number from 1 to 100000000, not 1000000000000."),
    (dict(samples=2.5), "samples must be a whole number from 1 to 100000000, not 2.5."),
    (dict(samples="9"), "samples must be a whole number from 1 to 100000000, not '9'."),
    (dict(seed=-1), "seed must be a whole number from 0 to 4294967295, not -1."),
    (dict(seed=2**40), "seed must be a whole number from 0 to 4294967295, not 1099511627776."),
    (dict(solver=b"matlab"), "solver must be a str, not bytes (b'matlab')."),
])
def test_check_arguments_are_refused_with_their_value(arguments, message):
    S = threshold_model([-5, 5])
    P = tessela.convert(S, XMAX, UMAX, quiet=True)
    with pytest.raises(tessela.Error) as raised:
        tessela.check(S, P, **arguments)
    assert str(raised.value) == message


# The declared bounds of the tank (0 <= h <= 2, 0 <= Q <= 0.1) are no box [-hi, hi]: the check
# draws from the box the conversion covered, lower ends included, for the bounds not given, as
# the tool does from the file.
@pytest.mark.parametrize("bounds", [{}, {"umax": 0.1}, {"xmax": 2}])
def test_a_box_of_declared_bounds_is_sampled_as_the_tool_samples_it(tool, tmp_path, bounds):
    model = EXAMPLES[0].parent / "tank_overflow.hys"
    P = tessela.convert(model, box="model", quiet=True)
    assert (P.box.lo[0], P.box.hi[0], P.box.lo[P.nx], P.box.hi[P.nx]) == (0, 2, 0, 0.1)
    report = tessela.check(model, P, samples=300, seed=3, **bounds)
    tessela.write(P, tmp_path / "P.json")
    given = [a for name, v in bounds.items() for a in (f"--{name}", str(v))]
    text = run_tool(tool, "check", str(model), str(tmp_path / "P.json"), "--samples", "300",
                    "--seed", "3", *given, check=False).stdout
    for field, line in TOOL_LINES.items():
        assert int(re.search(rf"^  {line} +(\d+)", text, re.M).group(1)) == getattr(report, field), field
    if not bounds:
        assert report.passed and report.judged > 250, report
