"""Faults of the input raise tessela.Error with the library's message; the bound warnings go
through Python's warnings; the command-window text goes to sys.stdout unless quiet."""

from __future__ import annotations

import dataclasses
import io
import warnings

import numpy as np
import pytest

import tessela
from conftest import EXAMPLES, without_timing

COULOMB = next(p for p in EXAMPLES if p.stem == "coulomb_friction")


def coulomb(**changes):
    """The Coulomb friction model (nx = 2, nu = 1, ne = 4, nz = 0) as a dict, with fields
    replaced, or removed where the value is ..."""
    S = dataclasses.asdict(tessela.read_model(COULOMB))
    for k, v in changes.items():
        if v is ...:
            del S[k]
        else:
            S[k] = v
    return S


@pytest.mark.parametrize("S, message", [
    (coulomb(E2=...), "The MLD system record S has no field 'E2'."),
    (coulomb(E3=np.zeros((0, 0))), "S.E3 must be 4-by-0 (ne-by-nz), but is 0-by-0."),
    # Refused before its 80 GB would be copied (a view of one number: nothing is allocated).
    (coulomb(E3=np.broadcast_to(0.0, (100000, 100000))),
     "S.E3 must be 4-by-0 (ne-by-nz), but is 100000-by-100000."),
    (coulomb(A=[[1, np.nan], [0, 1]]), "S.A contains NaN or Inf entries."),
    (coulomb(E5=[0, np.inf, 0, 0]), "S.E5 contains NaN or Inf entries."),
    (coulomb(nx=2.5), "S.nx must be a non-negative whole number, not 2.5."),
    (coulomb(nxr=1), "S.nx must equal S.nxr + S.nxb (got nx = 2, nxr = 1, nxb = 0)."),
    (coulomb(A="eye"), "S.A must be a real double matrix, not a text."),
    (coulomb(A=np.eye(2) * 1j), "S.A must be a real double matrix, not a complex array."),
    (coulomb(A=np.zeros((2, 2, 1))), "S.A must be a matrix, not an array of 3 dimensions."),
    (42, "The MLD system S must be a dict, a tessela.MldSystem or a file name, not a value of type int."),
], ids=["missing field", "empty of the wrong shape", "huge of the wrong shape", "NaN", "Inf", "fraction", "sum", "text",
        "complex", "3-D", "not a record"])
def test_model_faults_are_named(S, message):
    with pytest.raises(tessela.Error) as raised:
        tessela.convert(S, 10, 1, quiet=True)
    assert str(raised.value) == message
    assert isinstance(raised.value, ValueError)


def test_a_ragged_matrix_is_an_error_naming_the_field():
    with pytest.raises(tessela.Error, match=r"^S\.A must be a real double matrix"):
        tessela.convert(coulomb(A=[[1, 2], [3]]), 10, 1, quiet=True)


@pytest.mark.parametrize("arguments, message", [
    (dict(xmax=[1, 2, 3]), "The bound xmax has 3 entries; it must be a single number or a vector of 2 entries."),
    (dict(umax=np.nan), "The bound umax contains NaN or Inf entries."),
    (dict(xmax="ten"), "The bound xmax must be numeric (a number or a vector), not a text."),
    (dict(solver="glpk"), 'The solver "glpk" has no mode search; options.solver must be "matlab" or "nag".'),
    (dict(threads=0), "options.threads must be a positive whole number, not 0."),
    (dict(solver=b"matlab"), "options.solver is bytes (b'matlab'); give a text as a str, numbers as an array."),
    (dict(mergenodes=-1), "options.mergenodes must be a single positive number, not -1."),
    (dict(tighteps=np.array(["a"])), "options.tighteps must be a real double matrix, not an array of strings."),
])
def test_argument_faults_are_named(arguments, message):
    bounds = {"xmax": 10, "umax": 1}
    bounds.update(arguments)
    with pytest.raises(tessela.Error) as raised:
        tessela.convert(COULOMB, quiet=True, **bounds)
    assert str(raised.value) == message


def test_a_budget_stops_the_exploration_with_a_warning_and_the_pieces_left():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        P = tessela.convert(COULOMB, 10, 1, quiet=True, maxregions=1)
    assert [w.category for w in caught] == [tessela.TesselaWarning]
    assert str(caught[0].message).startswith(
        "The exploration stopped at its budget (options.maxregions = 1) with ")
    assert P.n == 1 and P.unexplored
    for A, b in P.unexplored:
        assert A.shape == (b.size, 3)
    assert tessela.convert(COULOMB, 10, 1, quiet=True, maxregions=10**6, timelimit=1e6).unexplored == []
    for keywords, message in [(dict(maxregions=0), "options.maxregions must be a positive whole number or Inf, not 0."),
                              (dict(timelimit=-1.0), "options.timelimit must be a positive number of seconds or Inf, not -1.")]:
        with pytest.raises(tessela.Error) as raised:
            tessela.convert(COULOMB, 10, 1, quiet=True, **keywords)
        assert str(raised.value) == message


@pytest.mark.parametrize("threads", [10**7, 2**31 - 1, 10**9])
def test_a_huge_thread_count_is_capped_with_a_warning(threads):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        P = tessela.convert(COULOMB, 10, 1, quiet=True, threads=threads)
    Q = tessela.convert(COULOMB, 10, 1, quiet=True, threads=1)
    assert [w.category for w in caught] == [tessela.TesselaWarning]
    assert str(caught[0].message).startswith(f"options.threads is {threads:.15g}, more than the ")
    assert (P.n, P.MILPiter, P.LPiter) == (Q.n, Q.MILPiter, Q.LPiter)


# z1 + z2 = x and z1 + z2 = 1: K3 has rank 1, so examining the region warns; nu = 0.
RANK_DEFICIENT = dict(nx=1, nxr=1, nxb=0, nu=0, nur=0, nub=0, nd=0, nz=2, ne=4, A=[[1.0]],
                      B1=np.zeros((1, 0)), B2=np.zeros((1, 0)), B3=[[1.0, 1.0]],
                      E1=np.zeros((4, 0)), E2=np.zeros((4, 0)),
                      E3=[[1, 1], [-1, -1], [1, 1], [-1, -1]], E4=[[1], [-1], [0], [0]],
                      E5=[0, 0, 1, -1])


@pytest.mark.parametrize("threads", [1, 2, 4])
def test_a_warning_of_the_exploration_is_a_warning_on_every_thread_count(threads):
    # A worker thread examines the region when threads > 1; its warning must still reach
    # warnings, not the command window.
    out = io.StringIO()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        tessela.convert(RANK_DEFICIENT, 2, [], threads=threads, out=out)
    rank = [w for w in caught if str(w.message).startswith("Rank deficient, rank = 1, tol = ")]
    assert [w.category for w in rank] == [tessela.TesselaWarning], [str(w.message) for w in caught]
    assert "Rank deficient" not in out.getvalue()


def test_a_missing_file_is_named():
    with pytest.raises(tessela.Error, match="^nope.json: cannot be opened"):
        tessela.convert("nope.json")


@pytest.mark.parametrize("read", [tessela.read_model, tessela.read_pwa])
def test_a_device_is_refused_before_it_is_read(read):
    with pytest.raises(tessela.Error, match="^/dev/zero: is a character device, not a regular file"):
        read("/dev/zero")


def test_missing_bounds_warn_u_first_then_x():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        P = tessela.convert(COULOMB, quiet=True)
    assert [(w.category, str(w.message)) for w in caught] == [
        (tessela.BoundsWarning, "No bounds on u specified -- Assuming default"),
        (tessela.BoundsWarning, "No bounds on x specified -- Assuming default"),
    ]
    # The warning points at the caller's line, not into the package.
    assert caught[0].filename == __file__
    np.testing.assert_array_equal(P.box.hi, [10000, 10000, 10000])


def test_a_bound_without_interior_warns():
    with pytest.warns(tessela.BoundsWarning,
                      match=r"^The bound xmax\(1\) holds 0: the box holds only x1 = 0, a slice"):
        tessela.convert(COULOMB, [0, 10], 1, quiet=True)
    with pytest.warns(tessela.BoundsWarning,
                      match=r"^The bound umax holds -1: a negative bound leaves the box empty"):
        assert tessela.convert(COULOMB, 10, -1, quiet=True).n == 0


def test_a_warning_made_an_error_stops_the_conversion():
    with warnings.catch_warnings():
        warnings.simplefilter("error", tessela.BoundsWarning)
        with pytest.raises(tessela.BoundsWarning, match="No bounds on u"):
            tessela.convert(COULOMB, quiet=True)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tessela.BoundsWarning)
        assert tessela.convert(COULOMB).n == 2


def test_text_goes_to_sys_stdout_and_nowhere_when_quiet(capsys):
    tessela.convert(COULOMB, 10, 1)
    shown = capsys.readouterr()
    assert shown.out.startswith("\n\nTESSELA - conversion of MLD hybrid systems")
    assert shown.out.endswith("Total number of regions: 2\n\n")
    assert shown.err == ""
    tessela.convert(COULOMB, 10, 1, quiet=True)
    assert capsys.readouterr() == ("", "")


def test_text_printed_before_an_error_is_shown(capsys):
    with pytest.raises(tessela.Error):
        tessela.convert(COULOMB, [1, 2, 3], 1)
    assert "TESSELA - conversion" in capsys.readouterr().out


def test_an_explicit_stream_gets_the_same_text(capsys):
    stream = io.StringIO()
    tessela.convert(COULOMB, 10, 1, out=stream)
    tessela.convert(COULOMB, 10, 1)
    assert without_timing(stream.getvalue()) == without_timing(capsys.readouterr().out)
