"""print(P) is the tool's `tessela info`, and the package knows its version."""

from __future__ import annotations

import tessela
from conftest import EXAMPLES, run_tool


def test_summary_is_the_tools_info_and_the_version_the_tools(tool, tmp_path):
    tank = next(p for p in EXAMPLES if p.stem == "tank_valve")
    P = tessela.convert(tank, [10, 1], [1, 1], quiet=True)
    tessela.write(P, tmp_path / "P.json")
    info = run_tool(tool, "info", str(tmp_path / "P.json")).stdout
    assert info == f"{tmp_path / 'P.json'}: {P.summary()}"
    assert str(P).startswith("PWA system: 6 regions, 4 distinct dynamics, 8 modes\n")
    assert run_tool(tool, "--version").stdout.strip() == f"tessela {tessela.__version__}"
