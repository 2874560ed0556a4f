"""The console command (python3 -m tessela, tessela.cli.main) is the tool itself: the same
text, the same files and the same exit status."""

from __future__ import annotations

import os
import re
import subprocess
import sys

import pytest

import tessela.cli
from conftest import ROOT, run_tool

TANK = ROOT / "examples" / "tank_valve.json"
TIMING = re.compile(r"TESSELA: +[0-9.]+ s")


def run_module(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, "-m", "tessela", *args], capture_output=True, text=True,
                          env=dict(os.environ))


def test_the_package_carries_the_tool_of_its_build(tool):
    assert tessela.cli.TOOL.resolve() == tool.resolve()


def test_convert_writes_what_the_tool_writes(tool, tmp_path):
    args = ["convert", str(TANK), "--xmax", "10", "--umax", "1", "--plot"]
    by_tool = run_tool(tool, *args, str(tmp_path / "tool.svg"), "-o", str(tmp_path / "tool.json"))
    ran = run_module(*args, str(tmp_path / "module.svg"), "-o", str(tmp_path / "module.json"))
    assert ran.returncode == 0, ran.stderr
    assert TIMING.sub("", ran.stdout).replace("module.", "tool.") == TIMING.sub("", by_tool.stdout)
    assert ran.stderr == by_tool.stderr
    for ext in ("json", "svg"):
        assert (tmp_path / f"module.{ext}").read_bytes() == (tmp_path / f"tool.{ext}").read_bytes()


@pytest.mark.parametrize("args, status, where, text", [
    (["--help"], 0, "stdout", "Usage: tessela [OPTIONS] SUBCOMMAND"),
    (["--version"], 0, "stdout", f"tessela {tessela.__version__}"),
    (["unknown"], 2, "stderr", "tessela: unknown command 'unknown'"),
    (["info", "no-such-file.json"], 1, "stderr", "no-such-file.json"),
])
def test_help_version_and_failures_are_the_tools(args, status, where, text):
    ran = run_module(*args)
    assert ran.returncode == status, ran
    assert text in getattr(ran, where)


def test_main_returns_the_exit_status(capfd):
    assert tessela.cli.main(["info", str(TANK)]) == 0
    assert tessela.cli.main(["check"]) == 2
    out, err = capfd.readouterr()
    assert "MLD model" in out and "MODEL is required" in err


def test_a_package_without_its_tool_says_so(monkeypatch, tmp_path, capsys):
    monkeypatch.setattr(tessela.cli, "TOOL", tmp_path / "bin" / "tessela")
    assert tessela.cli.main(["--help"]) == 1
    assert "the command-line tool is missing from this installation" in capsys.readouterr().err
