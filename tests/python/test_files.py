"""write gives files that scipy.io and json read back to the same system, and read_pwa
reads every file write gives."""

from __future__ import annotations

import json
import os
import stat

import numpy as np
import pytest
import scipy.io

import tessela
from conftest import EXAMPLES, UMAX, XMAX
from test_convert import REGION_FIELDS, json_matrix

# Column fields are 1-D in Python, columns in the files.
COLUMNS = ("f", "K", "fL")


@pytest.fixture(scope="module", params=EXAMPLES, ids=lambda p: p.stem)
def P(request):
    return tessela.convert(request.param, XMAX, UMAX, quiet=True)


def as_stored(P, i, k):
    value = getattr(P.regions[i], k)
    return value.reshape(-1, 1) if k in COLUMNS else value


@pytest.mark.parametrize("version", ["5", "7"])
def test_mat_file_reads_back_in_scipy(P, tmp_path, version):
    path = tmp_path / "P.mat"
    tessela.write(P, path, mat_version=version)
    mat = scipy.io.loadmat(path)
    assert [mat[k].item() for k in ("MILPiter", "LPiter", "REGiter")] == [P.MILPiter, P.LPiter, P.REGiter]
    record = mat["P"][0, 0]
    assert list(record.dtype.names) == ["n", *REGION_FIELDS, "nx", "nxr", "nxb", "nu", "nur", "nub"]
    assert record["n"].item() == P.n
    for k in REGION_FIELDS:
        cells = record[k]
        assert cells.shape == (1, P.n)
        for i in range(P.n):
            stored = cells[0, i]
            assert stored.shape == as_stored(P, i, k).shape, (i, k)
            np.testing.assert_array_equal(stored, as_stored(P, i, k))


def test_json_file_reads_back_in_json(P, tmp_path):
    path = tmp_path / "P.json"
    tessela.write(P, path)
    result = json.loads(path.read_text())
    assert list(result) == ["format", "version", "writer", "box", "P", "MILPiter", "LPiter", "REGiter"]
    assert (result["format"], result["version"]) == ("tessela-pwa", 1)
    assert result["box"] == {"xmin": P.box.lo[:P.nx].tolist(), "xmax": P.box.hi[:P.nx].tolist(),
                             "umin": P.box.lo[P.nx:].tolist(), "umax": P.box.hi[P.nx:].tolist()}
    record = result["P"]
    assert record["n"] == P.n and record["nxb"] == P.nxb
    for k in REGION_FIELDS:
        for i in range(P.n):
            expected = as_stored(P, i, k)
            np.testing.assert_array_equal(json_matrix(record[k]["cell"][i]).reshape(expected.shape), expected)


@pytest.mark.parametrize("name, version", [("P.json", "7"), ("P.mat", "5"), ("P.mat", "7"), ("P.mat", "7.3")])
def test_read_pwa_gives_back_what_write_wrote(P, tmp_path, name, version):
    path = tmp_path / name
    tessela.write(P, path, mat_version=version)
    Q = tessela.read_pwa(path)
    assert (Q.n, Q.nx, Q.nxr, Q.nxb, Q.nu, Q.nur, Q.nub) == (P.n, P.nx, P.nxr, P.nxb, P.nu, P.nur, P.nub)
    for a, b in zip(Q.regions, P.regions):
        for k in REGION_FIELDS:
            np.testing.assert_array_equal(getattr(a, k), getattr(b, k))
    # The box comes back from the bound rows.
    np.testing.assert_array_equal(Q.box.lo, P.box.lo)
    np.testing.assert_array_equal(Q.box.hi, P.box.hi)


def test_write_refuses_other_names_and_versions(tmp_path):
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    with pytest.raises(tessela.Error, match="must end in .mat or .json"):
        tessela.write(P, tmp_path / "P.txt")
    with pytest.raises(tessela.Error, match='mat_version must be "5", "7" or "7.3"'):
        tessela.write(P, tmp_path / "P.mat", mat_version="6")
    assert not list(tmp_path.iterdir())


def test_write_replaces_only_a_regular_file_and_keeps_its_mode(tmp_path):
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    fifo = tmp_path / "P.json"
    os.mkfifo(fifo)
    with pytest.raises(tessela.Error, match="P.json: is a FIFO .named pipe., not a regular file"):
        tessela.write(P, fifo)
    assert stat.S_ISFIFO(os.stat(fifo).st_mode)
    kept = tmp_path / "Q.mat"
    kept.write_text("old")
    kept.chmod(0o600)
    tessela.write(P, kept)
    assert stat.S_IMODE(os.stat(kept).st_mode) == 0o600
    assert tessela.read_pwa(kept).n == P.n


@pytest.mark.parametrize("name", ["P.mat", "P.json"])
@pytest.mark.parametrize("change, message", [
    (lambda r: r.K.__setitem__(0, np.nan), "P.K{1} contains NaN or Inf entries."),
    (lambda r: setattr(r, "Hx", np.zeros((3, 7))), "P.Hx{1} must be "),
], ids=["NaN", "3-by-7 Hx"])
def test_write_refuses_what_read_pwa_would_refuse(tmp_path, name, change, message):
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    P.regions[0].K = np.array(P.regions[0].K, dtype=float)
    change(P.regions[0])
    with pytest.raises(tessela.Error) as raised:
        tessela.write(P, tmp_path / name)
    assert str(raised.value).startswith(f"{tmp_path / name}: {message}")
    assert not list(tmp_path.iterdir())


def test_read_model_gives_the_checked_record():
    tank = next(p for p in EXAMPLES if p.stem == "tank_valve")
    S = tessela.read_model(tank)
    assert (S.nx, S.nxb, S.nu, S.nub, S.nd, S.nz, S.ne) == (2, 1, 2, 1, 2, 1, 9)
    assert S.B3.shape == (2, 1) and S.E5.shape == (9,)


@pytest.mark.parametrize("name, version", [("P.json", "7"), ("P.mat", "5"), ("P.mat", "7.3")])
def test_the_pieces_a_budget_left_are_written_and_read_back(tmp_path, name, version):
    coulomb = next(p for p in EXAMPLES if p.stem == "coulomb_friction")
    with pytest.warns(tessela.TesselaWarning):
        P = tessela.convert(coulomb, XMAX, UMAX, quiet=True, maxregions=1)
    assert P.unexplored
    path = tmp_path / name
    tessela.write(P, path, mat_version=version)
    Q = tessela.read_pwa(path)
    assert len(Q.unexplored) == len(P.unexplored)
    for (A, b), (C, d) in zip(Q.unexplored, P.unexplored):
        np.testing.assert_array_equal(A, C)
        np.testing.assert_array_equal(b.reshape(-1), d.reshape(-1))
    # The tool reads the same file: what Python wrote is a result file like its own.
    if name.endswith(".json"):
        assert "unexplored" in json.loads(path.read_text())["P"]
    # A whole conversion has none, and writes none.
    R = tessela.convert(coulomb, XMAX, UMAX, quiet=True)
    tessela.write(R, path, mat_version=version)
    assert tessela.read_pwa(path).unexplored == []


def test_write_refuses_a_piece_that_does_not_fit(tmp_path):
    P = tessela.convert(EXAMPLES[0], XMAX, UMAX, quiet=True)
    P.unexplored = [(np.zeros((2, P.nx + P.nu + 1)), np.zeros(2))]
    with pytest.raises(tessela.Error) as raised:
        tessela.write(P, tmp_path / "P.json")
    assert str(raised.value).startswith(f"P.unexplored[0] must be a pair (A, b) of finite values, "
                                         f"A with P.nx + P.nu = {P.nx + P.nu} columns")
    assert not list(tmp_path.iterdir())
