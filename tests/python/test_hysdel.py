"""tessela.compile and HYSDEL models in tessela.convert: the record, parameters from a dict,
the box of the declared bounds and the errors that point into the text."""

from __future__ import annotations

import warnings

import numpy as np
import pytest

import tessela
from conftest import ROOT, run_tool

THERMOSTAT = ROOT / "examples" / "thermostat.hys"
SAT = """SYSTEM sat { INTERFACE { STATE { REAL x [-10, 10]; } INPUT { REAL u [-5, 5]; }
  PARAMETER { REAL a; } }
IMPLEMENTATION { AUX { REAL z; BOOL d; } AD { d = u <= 1; } DA { z = {IF d THEN u ELSE 1}; }
  CONTINUOUS { x = a * x + z; } } }"""


def test_compile_gives_the_record_with_names_and_bounds():
    M = tessela.compile(THERMOSTAT)
    assert isinstance(M, tessela.MldSystem)
    assert (M.nx, M.nxb, M.nd, M.nz) == (2, 1, 3, 2)
    assert M.names["x"] == ["T", "on"] and M.names["z"] == ["heat", "z:1"]
    np.testing.assert_array_equal(M.xl, [10, 0])
    np.testing.assert_array_equal(M.xu, [30, 1])
    assert M.name == "thermostat" and M.eps == 1e-6


def test_text_and_parameters_from_a_dict():
    M = tessela.compile(SAT, parameters={"a": 0.5}, eps=1e-4)
    assert M.A[0, 0] == 0.5
    assert M.E5[1] == pytest.approx(-1 - 1e-4)
    with pytest.raises(tessela.Error, match=r"<text>:4:20: the parameter 'a' has no value"):
        tessela.compile(SAT)
    with pytest.raises(tessela.Error, match="no parameter 'b'"):
        tessela.compile(SAT, parameters={"a": 1, "b": 2})


def test_convert_over_the_declared_box_passes_the_check():
    M = tessela.compile(THERMOSTAT)
    P = tessela.convert(M, box="model", quiet=True)
    assert P.n == 4
    np.testing.assert_array_equal(P.box.lo[:1], [10])
    np.testing.assert_array_equal(P.box.hi[:1], [30])
    assert tessela.check(M, P, samples=300).passed
    # A .hys path and its parameters go straight into convert.
    Q = tessela.convert(ROOT / "examples" / "tank_chain.hys", box="model", quiet=True,
                        parameters={"N": 2})
    assert Q.nx == 2


@pytest.mark.parametrize("suffix", [".json", ".mat"])
def test_a_compiled_model_file_converts_over_its_declared_box(tool, tmp_path, suffix):
    # The file keeps the declared bounds; convert reads them as the tool does.
    model, out = tmp_path / ("model" + suffix), tmp_path / "tool.json"
    run_tool(tool, "compile", str(ROOT / "examples" / "tank_overflow.hys"), "-o", str(model))
    run_tool(tool, "convert", str(model), "--box", "model", "-q", "-o", str(out))
    P = tessela.convert(model, box="model", quiet=True)
    Q = tessela.read_pwa(out)
    assert P.n == Q.n == 4
    np.testing.assert_array_equal(P.box.lo, Q.box.lo)
    np.testing.assert_array_equal(P.box.hi, Q.box.hi)
    for a, b in zip(P.regions, Q.regions):
        np.testing.assert_array_equal(a.K, b.K)


def test_a_box_beyond_the_declared_bounds_warns():
    M = tessela.compile(THERMOSTAT)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        tessela.convert(M, 40, quiet=True)
    beyond = [w for w in caught if "beyond the declared bounds" in str(w.message)]
    assert len(beyond) == 1 and beyond[0].category is tessela.BoundsWarning
    with pytest.raises(tessela.Error, match="give xmax as"):
        tessela.convert(M, 40, box="model", quiet=True)
    with pytest.raises(tessela.Error, match="parameters apply to HYSDEL text"):
        tessela.convert(ROOT / "examples" / "tank_valve.json", 10, 1, parameters={"a": 1})
