"""Ctrl-C stops a conversion at the next region with KeyboardInterrupt; the conversion runs
without the GIL, also several at once."""

from __future__ import annotations

import _thread
import io
import os
import signal
import sys
import threading
import time

import numpy as np
import pytest

import tessela
from conftest import ROOT, threshold_model, without_timing

# 81 strips, one region examined per strip.
LONG = threshold_model(list(np.linspace(-9, 9, 80)))


def press_ctrl_c_after(stream: io.StringIO, mark: str) -> threading.Thread:
    """A user who presses Ctrl-C once `mark` shows in the command window. The thread reads
    the window while the conversion runs without the GIL; the main thread then meets the
    interrupt at its next region boundary."""

    def watch():
        deadline = time.monotonic() + 30
        while mark not in stream.getvalue() and time.monotonic() < deadline:
            time.sleep(0.0002)
        _thread.interrupt_main()

    watcher = threading.Thread(target=watch)
    watcher.start()
    return watcher


def seconds_to_stop(convert, ready) -> float:
    """The time from SIGINT, sent once ready() returns, to the KeyboardInterrupt that
    convert() must end with."""
    sent: list[float] = []

    def press():
        ready()
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    watcher = threading.Thread(target=press)
    watcher.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            convert()
        stopped = time.monotonic()
    finally:
        watcher.join()
    return stopped - sent[0]


@pytest.mark.parametrize("threads", [1, 4])
def test_ctrl_c_stops_the_conversion_at_a_region_boundary(threads):
    stream = io.StringIO()
    references = sys.getrefcount(stream)
    watcher = press_ctrl_c_after(stream, "Examining region 5 ")
    try:
        with pytest.raises(KeyboardInterrupt):
            tessela.convert(LONG, 10, 1, threads=threads, out=stream)
    finally:
        watcher.join()
    text = stream.getvalue()
    # Stopped within the exploration, after the text of the regions examined so far.
    assert "Examining region 5 " in text
    assert "Total number of regions" not in text
    assert text.endswith("----------\n")
    # The call let go of the stream.
    assert sys.getrefcount(stream) == references
    # Nothing of the stopped call is left over: the next one is a whole conversion.
    again, clean = io.StringIO(), io.StringIO()
    P = tessela.convert(LONG, 10, 1, threads=threads, out=again)
    Q = tessela.convert(LONG, 10, 1, threads=1, out=clean)
    assert (P.n, P.REGiter, P.MILPiter, P.LPiter) == (Q.n, Q.REGiter, Q.MILPiter, Q.LPiter)
    assert P.n == 81
    assert without_timing(again.getvalue()) == without_timing(clean.getvalue())


@pytest.mark.parametrize("threads", [1, 4])
def test_a_signal_during_a_long_conversion_stops_it_at_once(long_model, threads):
    path, xmax, umax = long_model
    stream = io.StringIO()

    def ready():
        deadline = time.monotonic() + 30
        while "Examining region 200 " not in stream.getvalue() and time.monotonic() < deadline:
            time.sleep(0.001)

    # Measured: about 0.01 s; the bound leaves room for a loaded machine.
    assert seconds_to_stop(
        lambda: tessela.convert(path, xmax, umax, threads=threads, out=stream), ready) < 3
    assert "Total number of regions" not in stream.getvalue()


def long_milp_model(n: int = 19) -> dict:
    """One MILP of seconds: x(k+1) = x/2 + u with the rows 2 (d1 + ... + dn) = n, which no
    binary combination meets (n odd) and branch and bound proves only after some 2^n nodes."""
    twos = 2.0 * np.ones((1, n))
    return {"nx": 1, "nxr": 1, "nxb": 0, "nu": 1, "nur": 1, "nub": 0, "nd": n, "nz": 0,
            "ne": 2, "A": [[0.5]], "B1": [[1]], "B2": np.zeros((1, n)), "B3": np.zeros((1, 0)),
            "E1": np.zeros((2, 1)), "E2": np.vstack([twos, -twos]), "E3": np.zeros((2, 0)),
            "E4": np.zeros((2, 1)), "E5": [n, -n]}


def late_long_milp_model(n: int = 23) -> dict:
    """Two thresholds delta_k = [x_k >= 5] on x in [-10, 10]^2, and the rows of long_milp_model
    only where both hold: the box and the first pieces take one quick MILP each, the piece
    x1, x2 >= 5 comes third, when the workers are in, and its MILP takes minutes."""
    big, big0, eps, nd = 15.0, 5.0 + 1e-3, 1e-3, 2 + n
    E2, E4, E5 = np.zeros((6, nd)), np.zeros((6, 2)), np.zeros(6)
    for k in range(2):
        E2[2 * k, k], E4[2 * k, k], E5[2 * k] = big, 1, big - 5
        E2[2 * k + 1, k], E4[2 * k + 1, k], E5[2 * k + 1] = -big0, -1, 5 - eps
    E2[4, :2], E2[4, 2:], E5[4] = n, 2, 3 * n
    E2[5, :2], E2[5, 2:], E5[5] = n, -2, n
    return {"nx": 2, "nxr": 2, "nxb": 0, "nu": 1, "nur": 1, "nub": 0, "nd": nd, "nz": 0,
            "ne": 6, "A": 0.5 * np.eye(2), "B1": [[1], [0]], "B2": np.zeros((2, nd)),
            "B3": np.zeros((2, 0)), "E1": np.zeros((6, 1)), "E2": E2, "E3": np.zeros((6, 0)),
            "E4": E4, "E5": E5}


@pytest.mark.parametrize("model, xmax, threads", [
    (long_milp_model, 1, 1), (long_milp_model, 1, 4),
    # The MILP on a worker, while the calling thread waits for its piece and asks for signals.
    (late_long_milp_model, 10, 4),
], ids=["one MILP", "one MILP, 4 threads", "a worker's MILP"])
def test_ctrl_c_during_one_long_milp_stops_it_at_its_next_node(model, xmax, threads):
    S = model()
    # Sent 1 s in, well inside the MILP, which takes over 10 s. Measured: 0.002 to 0.01 s
    # (without the calling thread's polling, a worker's MILP ran for minutes); the bound
    # leaves room for a loaded machine.
    assert seconds_to_stop(lambda: tessela.convert(S, xmax, 1, threads=threads, quiet=True),
                           lambda: time.sleep(1)) < 3
    # The next call is a clean one.
    P = tessela.convert(LONG, 10, 1, threads=threads, quiet=True)
    assert P.n == 81


def test_the_progress_callback_sees_each_phase_throttled(long_model):
    path, xmax, umax = long_model
    seen: list[tessela.Progress] = []
    P = tessela.convert(path, xmax, umax, quiet=True, progress=seen.append)
    assert P.n == 4096
    assert seen[0].phase == "exploring" and seen[0].pending == 1
    phases = [p.phase for k, p in enumerate(seen) if k == 0 or seen[k - 1].phase != p.phase]
    assert phases == ["exploring", "merging", "bound rows", "building the record"]
    for a, b in zip(seen, seen[1:]):
        assert b.regions >= a.regions
        if a.phase == b.phase:
            assert b.elapsed - a.elapsed >= 0.1

    class Enough(Exception):
        pass

    def stop(p: tessela.Progress) -> None:
        if p.regions > 100:
            raise Enough()

    with pytest.raises(Enough):
        tessela.convert(path, xmax, umax, quiet=True, progress=stop)


def test_other_threads_run_during_a_conversion():
    # The command window is a C-level stream: while the conversion holds the GIL no Python
    # code runs, so another thread can see the text of a conversion still under way only if
    # the conversion lets go of the GIL.
    stream = io.StringIO()
    seen: list[str] = []

    def watch():
        deadline = time.monotonic() + 30
        while "Examining region 2 " not in stream.getvalue() and time.monotonic() < deadline:
            time.sleep(0.0002)
        seen.append(stream.getvalue())

    watcher = threading.Thread(target=watch)
    watcher.start()
    tessela.convert(LONG, 10, 1, out=stream)
    watcher.join()
    assert "Examining region 2 " in seen[0]
    assert "Total number of regions" not in seen[0]


def test_conversions_in_threads_at_once_give_the_results_of_one_at_a_time():
    tank = ROOT / "examples" / "tank_valve.json"
    models = [LONG, tank] * 4
    alone = [tessela.convert(S, 10, 1, quiet=True) for S in models[:2]]
    together: dict[int, tessela.PwaSystem] = {}

    def run(k: int) -> None:
        together[k] = tessela.convert(models[k], 10, 1, quiet=True)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(len(models))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for k, P in together.items():
        Q = alone[k % 2]
        assert (P.n, P.MILPiter, P.LPiter, P.REGiter) == (Q.n, Q.MILPiter, Q.LPiter, Q.REGiter)
        for a, b in zip(P.regions, Q.regions):
            assert np.array_equal(a.Hx, b.Hx) and np.array_equal(a.K, b.K) and np.array_equal(a.f, b.f)
