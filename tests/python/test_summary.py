"""print(P) is the tool's `tessela info`, and the package knows its version."""

from __future__ import annotations

import tessela
from conftest import EXAMPLES, ROOT, run_tool


def test_summary_is_the_tools_info_and_the_version_the_tools(tool, tmp_path):
    tank = next(p for p in EXAMPLES if p.stem == "tank_valve")
    P = tessela.convert(tank, [10, 1], [1, 1], quiet=True)
    tessela.write(P, tmp_path / "P.json")
    info = run_tool(tool, "info", str(tmp_path / "P.json")).stdout
    assert info == f"{tmp_path / 'P.json'}: {P.summary()}"
    assert str(P).startswith("PWA system: 6 regions, 4 distinct dynamics, 8 modes\n")
    assert run_tool(tool, "--version").stdout.strip() == f"tessela {tessela.__version__}"


def test_a_compiled_models_names_reach_the_result_its_file_and_its_summary(tool, tmp_path):
    model = ROOT / "examples" / "tank_overflow.hys"
    names = {"x": ["h"], "u": ["Q", "valve"]}
    for S in (model, tessela.compile(model)):
        assert tessela.convert(S, box="model", quiet=True).names == names
    run_tool(tool, "compile", str(model), "-o", str(tmp_path / "S.json"))
    P = tessela.convert(tmp_path / "S.json", 2, [0.1, 1], quiet=True)
    assert P.names == names
    assert "  state x: nx = 1 (h real); input u: nu = 2 (Q real, valve binary)\n  box: h in [" in P.summary()
    tessela.write(P, tmp_path / "P.json")
    Q = tessela.read_pwa(tmp_path / "P.json")
    assert Q.names == names
    assert run_tool(tool, "info", str(tmp_path / "P.json")).stdout == f"{tmp_path / 'P.json'}: {Q.summary()}"
    # A model without names gives none; names that do not fit the model are dropped.
    assert tessela.convert(EXAMPLES[0], 10, 1, quiet=True).names is None
    S = tessela.compile(model)
    S.names = {"x": ["h", "extra"], "u": ["Q", "valve"]}
    assert tessela.convert(S, box="model", quiet=True).names is None
