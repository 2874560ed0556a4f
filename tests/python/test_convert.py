"""The conversion from Python gives the record, the counters and the text of the tool, for
every example and every form the model can be handed in."""

from __future__ import annotations

import dataclasses
import io
import json

import numpy as np
import pytest
import scipy.io

import tessela
from conftest import EXAMPLES, UMAX, XMAX, run_tool, without_timing

REGION_FIELDS = ("A", "B", "f", "Hx", "Hu", "K", "AL", "BL", "fL", "logic")


def json_matrix(value) -> np.ndarray:
    """A matrix of the tool's JSON form (number, rows, or the size form of an empty one)."""
    if isinstance(value, dict):
        return np.zeros(value["size"])
    return np.array(value, dtype=float).reshape(np.shape(value) if np.ndim(value) == 2 else (1, 1))


@pytest.fixture(scope="module", params=[(p, t) for p in EXAMPLES for t in (1, 4)],
                ids=lambda c: f"{c[0].stem}-{c[1]}threads")
def converted(request, tool, tmp_path_factory):
    """An example converted by the tool (its JSON file and standard output) and from Python
    with 1 and 4 threads."""
    path, threads = request.param
    out = tmp_path_factory.mktemp(path.stem) / "tool.json"
    ran = run_tool(tool, "convert", str(path), "--xmax", str(XMAX), "--umax", str(UMAX), "-o", str(out))
    text = io.StringIO()
    P = tessela.convert(path, XMAX, UMAX, threads=threads, out=text)
    return out, json.loads(out.read_text()), ran.stdout, P, text.getvalue()


def test_record_and_counters_are_the_tool_s(converted):
    _, result, _, P, _ = converted
    record = result["P"]
    assert P.n == record["n"]
    for k in ("nx", "nxr", "nxb", "nu", "nur", "nub"):
        assert getattr(P, k) == record[k]
    for i, region in enumerate(P.regions):
        for k in REGION_FIELDS:
            expected = json_matrix(record[k]["cell"][i])
            got = getattr(region, k)
            assert got.reshape(expected.shape).tolist() == expected.tolist(), (i, k)
    assert (P.MILPiter, P.LPiter, P.REGiter) == (result["MILPiter"], result["LPiter"], result["REGiter"])


def test_command_window_text_is_the_tool_s(converted):
    _, _, tool_text, _, text = converted
    assert "Examining region 1" in text
    # The tool adds its own "Wrote ..." line after the library's text.
    library_text = "".join(line for line in tool_text.splitlines(keepends=True)
                           if not line.startswith("Wrote "))
    assert without_timing(text) == without_timing(library_text)


def test_written_json_is_the_tool_s_byte_for_byte(converted, tmp_path):
    tool_file, _, _, P, _ = converted
    tessela.write(P, tmp_path / "py.json")
    assert (tmp_path / "py.json").read_bytes() == tool_file.read_bytes()


def model_forms(path):
    """The same model as a path, an MldSystem, a plain dict of lists and a dict as
    scipy.io.loadmat(..., simplify_cells=True) gives it (1-D columns and rows, scalars)."""
    S = tessela.read_model(path)
    as_lists = {k: (v.tolist() if isinstance(v, np.ndarray) else v)
                for k, v in dataclasses.asdict(S).items()}
    return {"str": str(path), "MldSystem": S, "lists": as_lists}


@pytest.mark.parametrize("form", ["str", "MldSystem", "lists", "loadmat"])
@pytest.mark.parametrize("path", EXAMPLES, ids=lambda p: p.stem)
def test_every_form_of_the_model_gives_the_same_system(path, form, tmp_path):
    expected = tessela.convert(path, XMAX, UMAX, quiet=True)
    if form == "loadmat":
        mat = tmp_path / "model.mat"
        scipy.io.savemat(mat, {"S": dataclasses.asdict(tessela.read_model(path))})
        S = scipy.io.loadmat(mat, simplify_cells=True)["S"]
    else:
        S = model_forms(path)[form]
    P = tessela.convert(S, XMAX, UMAX, quiet=True)
    assert P.n == expected.n
    for a, b in zip(P.regions, expected.regions):
        for k in REGION_FIELDS:
            np.testing.assert_array_equal(getattr(a, k), getattr(b, k))


# nx = 1, nu = 2, ne = 1: B1, E1 (and A, E4, E5) have one row, which
# scipy.io.loadmat(..., squeeze_me=True) gives as 1-D arrays (or scalars).
ONE_ROW = dict(nx=1, nxr=1, nxb=0, nu=2, nur=2, nub=0, nd=0, nz=0, ne=1,
               A=np.array([[0.5]]), B1=np.array([[1.0, -1.0]]), B2=np.zeros((1, 0)),
               B3=np.zeros((1, 0)), E1=np.array([[-1.0, -1.0]]), E2=np.zeros((1, 0)),
               E3=np.zeros((1, 0)), E4=np.array([[0.0]]), E5=np.array([[0.5]]))


@pytest.mark.parametrize("form", ["squeezed", "loadmat"])
def test_one_row_matrices_may_come_as_1d_arrays(form, tmp_path):
    expected = tessela.convert(ONE_ROW, 10, 1, quiet=True)
    if form == "loadmat":
        mat = tmp_path / "model.mat"
        scipy.io.savemat(mat, {"S": ONE_ROW})
        S = scipy.io.loadmat(mat, squeeze_me=True, simplify_cells=True)["S"]
    else:
        S = {k: np.squeeze(v) if isinstance(v, np.ndarray) else v for k, v in ONE_ROW.items()}
    assert np.ndim(S["B1"]) == 1 and np.ndim(S["E1"]) == 1
    P = tessela.convert(S, 10, 1, quiet=True)
    assert P.n == expected.n == 1
    for k in REGION_FIELDS:
        np.testing.assert_array_equal(getattr(P.regions[0], k), getattr(expected.regions[0], k))
    np.testing.assert_array_equal(P.regions[0].B, [[1.0, -1.0]])


def test_bounds_and_options_reach_the_library():
    path = EXAMPLES[0]
    P = tessela.convert(path, [10, 10], 1, bounds=False, quiet=True)
    with_rows = tessela.convert(path, [10, 10], 1, quiet=True)
    # The box rows (2 (nx + nu) of them) are appended only with bounds=True.
    assert all(a.K.size + 2 * (P.nx + P.nu) == b.K.size for a, b in zip(P.regions, with_rows.regions))
    # The box is the conversion's either way.
    np.testing.assert_array_equal(P.box.hi, with_rows.box.hi)
    text = io.StringIO()
    tessela.convert(path, 10, 1, verbose=True, out=text)
    assert "Examining facet" in text.getvalue()
    assert tessela.convert(path, 10, 1, solver="nag", quiet=True).n == with_rows.n
    one, four = (tessela.convert(path, [10, 10], 1, threads=t, quiet=True) for t in (1, 4))
    assert [r.K.tolist() for r in one.regions] == [r.K.tolist() for r in four.regions]


@pytest.mark.parametrize("merge, gaps", [("none", "keep"), ("optimal", "keep"),
                                         ("optimal", "close")])
def test_merge_methods_give_the_tool_s_record(tool, tmp_path, merge, gaps):
    tank = next(p for p in EXAMPLES if p.stem == "tank_valve")
    run_tool(tool, "convert", str(tank), "--xmax", "10", "--umax", "1", "--merge", merge, "-q",
             "--gaps", gaps, "--gap-width", "2e-5", "-o", str(tmp_path / "tool.json"))
    tessela.write(tessela.convert(tank, 10, 1, merge=merge, gaps=gaps, gapwidth=2e-5, quiet=True),
                  tmp_path / "py.json")
    assert (tmp_path / "py.json").read_bytes() == (tmp_path / "tool.json").read_bytes()


def test_box_of_the_conversion():
    tank = next(p for p in EXAMPLES if p.stem == "tank_valve")
    P = tessela.convert(tank, [5, 1], [0.5, 1], quiet=True)
    # z = [h, v, q, c]: v and c binary.
    np.testing.assert_array_equal(P.box.lo, [-5, -0.1, -0.5, -0.1])
    np.testing.assert_array_equal(P.box.hi, [5, 1.1, 0.5, 1.1])
    np.testing.assert_array_equal(P.box.xmax, [5, 1.1])


def test_a_model_feasible_nowhere_gives_the_tool_s_empty_record(tool, tmp_path):
    # One state, no input, d with d <= -1 and -d <= -1: no mode anywhere in the box.
    S = {"nx": 1, "nxr": 1, "nxb": 0, "nu": 0, "nur": 0, "nub": 0, "nd": 1, "nz": 0, "ne": 2,
         "A": np.ones((1, 1)), "B1": np.zeros((1, 0)), "B2": np.zeros((1, 1)), "B3": np.zeros((1, 0)),
         "E1": np.zeros((2, 0)), "E2": np.array([[1.0], [-1.0]]), "E3": np.zeros((2, 0)),
         "E4": np.zeros((2, 1)), "E5": np.array([[-1.0], [-1.0]])}
    scipy.io.savemat(tmp_path / "model.mat", {"S": S})
    run_tool(tool, "convert", str(tmp_path / "model.mat"), "--xmax", "1", "--umax", "1", "-q",
             "-o", str(tmp_path / "tool.json"))
    P = tessela.convert(S, 1, 1, quiet=True)
    assert P.n == 0 and P.find([0], []) is None
    tessela.write(P, tmp_path / "py.json")
    assert (tmp_path / "py.json").read_bytes() == (tmp_path / "tool.json").read_bytes()
    assert tessela.read_pwa(tmp_path / "py.json").n == 0
