"""Shared pieces of the Python tests: where the examples and the command-line tool are, and
small MLD models built from their equations."""

from __future__ import annotations

import os
import pathlib
import subprocess

import matplotlib
import numpy as np
import pytest

matplotlib.use("Agg")

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = sorted((ROOT / "examples").glob("*.json"))
# Every example was written for this box.
XMAX, UMAX = 10, 1


@pytest.fixture(scope="session")
def tool() -> pathlib.Path:
    """The command-line tool of the same build (ctest passes its path)."""
    path = pathlib.Path(os.environ.get("TESSELA_TOOL", ROOT / "build" / "bin" / "tessela"))
    assert path.exists(), f"the command-line tool {path} is not built"
    return path


@pytest.fixture(scope="session")
def long_model(tmp_path_factory) -> tuple[pathlib.Path, list[float], float]:
    """A chain of 12 switched units (4096 regions, several seconds to convert) as a model file,
    written by the tests' own model writer, with its box."""
    writer = os.environ.get("TESSELA_WRITE_MODEL", ROOT / "build" / "bench" / "write_model")
    path = tmp_path_factory.mktemp("long") / "chain12.mat"
    subprocess.run([str(writer), "chain", "12", str(path)], check=True, capture_output=True)
    return path, [10.0] + [1.0] * 11, 1.0


def run_tool(tool: pathlib.Path, *args: str, check: bool = True) -> subprocess.CompletedProcess:
    return subprocess.run([str(tool), *args], capture_output=True, text=True, check=check)


def threshold_model(thresholds: list[float], eps: float = 1e-4, M: float = 30.0) -> dict:
    """x(k+1) = 0.5 x + [0; 1] u + sum_k [0.1; 0] d_k with d_k = [x1 >= c_k] by big-M rows:
    M d_k <= x1 + M - c_k and -M d_k <= -x1 + c_k - eps. Its partition of |x| <= 10 has one
    strip of x1 per interval between thresholds: len(thresholds) + 1 regions."""
    m = len(thresholds)
    E2 = np.zeros((2 * m, m))
    E4 = np.zeros((2 * m, 2))
    E5 = np.zeros(2 * m)
    for k, c in enumerate(thresholds):
        E2[2 * k, k], E4[2 * k], E5[2 * k] = M, [1, 0], M - c
        E2[2 * k + 1, k], E4[2 * k + 1], E5[2 * k + 1] = -M, [-1, 0], c - eps
    B2 = np.zeros((2, m))
    B2[0] = 0.1
    return {"nx": 2, "nxr": 2, "nxb": 0, "nu": 1, "nur": 1, "nub": 0, "nd": m, "nz": 0,
            "ne": 2 * m, "A": 0.5 * np.eye(2), "B1": [[0], [1]], "B2": B2, "B3": np.zeros((2, 0)),
            "E1": np.zeros((2 * m, 1)), "E2": E2, "E3": np.zeros((2 * m, 0)), "E4": E4, "E5": E5}


def without_timing(text: str) -> str:
    """The command-window text less its elapsed-time line, the one line that varies."""
    return "".join(line for line in text.splitlines(keepends=True)
                   if not line.startswith("Elapsed time"))
