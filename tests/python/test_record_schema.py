"""Every JSON file the tool and the Python module write holds to the schemas of docs/schema/,
and what the schema refuses the readers refuse too."""

from __future__ import annotations

import json
import os
import pathlib
import subprocess

import jsonschema
import pytest

import tessela
from conftest import EXAMPLES, ROOT, UMAX, XMAX, run_tool, threshold_model

SCHEMAS = ROOT / "docs" / "schema"
HYSDEL = sorted((ROOT / "examples").glob("*.hys"))


def validator(name: str) -> jsonschema.Draft202012Validator:
    schema = json.loads((SCHEMAS / name).read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


@pytest.fixture(scope="module")
def result_schema():
    return validator("tessela-pwa.schema.json")


@pytest.fixture(scope="module")
def model_schema():
    return validator("mld-model.schema.json")


def assert_valid(v: jsonschema.Draft202012Validator, path: pathlib.Path) -> dict:
    document = json.loads(path.read_text())
    errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message[:200]}" for e in v.iter_errors(document)]
    assert not errors, f"{path.name}: {errors[:3]}"
    return document


@pytest.fixture(scope="module")
def generated(tmp_path_factory):
    """Models of the generated families as MAT-files, with their boxes, and one built here."""
    writer = os.environ.get("TESSELA_WRITE_MODEL", ROOT / "build" / "bench" / "write_model")
    folder = tmp_path_factory.mktemp("generated")
    models = []
    for family, k in (("chain", 3), ("grid", 3)):
        path = folder / f"{family}{k}.mat"
        box = subprocess.run([str(writer), family, str(k), str(path)], check=True, capture_output=True,
                             text=True).stdout.split()
        models.append((path, box[1], box[3]))
    return models


def test_results_of_the_tool_and_of_python_hold_to_the_schema(tool, tmp_path, generated, result_schema):
    # (model, xmax, umax, further options of the tool); xmax None: over the declared box.
    runs = [(str(p), str(XMAX), str(UMAX), []) for p in EXAMPLES]
    runs += [(str(p), None, None, []) for p in HYSDEL]
    runs += [(str(p), xmax, umax, []) for p, xmax, umax in generated]
    runs.append((str(EXAMPLES[0]), str(XMAX), str(UMAX), ["--no-bounds"]))
    runs.append((str(EXAMPLES[0]), str(XMAX), str(UMAX), ["--max-regions", "1"]))
    for k, (model, xmax, umax, options) in enumerate(runs):
        out = tmp_path / f"tool{k}.json"
        box = ["--box", "model"] if xmax is None else ["--xmax", xmax, "--umax", umax]
        run_tool(tool, "convert", model, *box, *options, "-q", "-o", str(out))
        document = assert_valid(result_schema, out)
        assert ("names" in document) == model.endswith(".hys"), model
        assert ("unexplored" in document["P"]) == ("--max-regions" in options)

        numbers = (lambda v: None if v is None else [float(e) for e in v.split(",")])
        P = tessela.convert(model, numbers(xmax), numbers(umax), quiet=True,
                            box="model" if xmax is None else None, bounds="--no-bounds" not in options)
        tessela.write(P, tmp_path / f"python{k}.json")
        again = assert_valid(result_schema, tmp_path / f"python{k}.json")
        assert again["box"] == document["box"] and again.get("names") == document.get("names")
        # A system read back and written again, without counters.
        tessela.write(tessela.read_pwa(out), tmp_path / f"reread{k}.json")
        assert_valid(result_schema, tmp_path / f"reread{k}.json")

    S = threshold_model([-2.0, 3.0])
    tessela.write(tessela.convert(S, XMAX, UMAX, quiet=True), tmp_path / "threshold.json")
    assert_valid(result_schema, tmp_path / "threshold.json")


def test_compiled_models_hold_to_the_model_schema(tool, tmp_path, model_schema):
    for p in EXAMPLES:
        assert_valid(model_schema, p)
    for p in HYSDEL:
        out = tmp_path / (p.stem + ".json")
        run_tool(tool, "compile", str(p), "-o", str(out))
        assert "names" in assert_valid(model_schema, out)


@pytest.fixture(scope="module")
def written(tool, tmp_path_factory):
    folder = tmp_path_factory.mktemp("written")
    out = folder / "tank.json"
    run_tool(tool, "convert", str(ROOT / "examples" / "tank_overflow.hys"), "--box", "model", "-q", "-o", str(out))
    return json.loads(out.read_text())


@pytest.mark.parametrize("change, message", [
    ({"format": "tessela-mld"}, 'the file is of the format "tessela-mld", not "tessela-pwa"'),
    ({"format": 1}, '"format" must be the text "tessela-pwa"'),
    ({"version": 2}, 'the file is of version 2 of the "tessela-pwa" format'),
    ({"version": "1.0"}, '"version" must be a whole number from 1'),
    ({"names": {"x": {"cell": [7]}, "u": {"cell": ["Q", "valve"]}}}, '"names": "x" must be a cell row'),
    ({"box": {"xmin": [0], "xmax": [2], "umin": [0, 0]}}, '"box" must be an object with the member "umax"'),
], ids=["other format", "format no text", "newer version", "version no number", "names", "box"])
def test_what_the_schema_refuses_the_readers_refuse(tool, tmp_path, written, result_schema, change, message):
    path = tmp_path / "changed.json"
    path.write_text(json.dumps({**written, **change}))
    assert list(result_schema.iter_errors(json.loads(path.read_text())))
    with pytest.raises(tessela.Error, match=message.replace("(", r"\(").replace(")", r"\)")):
        tessela.read_pwa(path)
    r = run_tool(tool, "info", str(path), check=False)
    assert r.returncode == 1 and message in r.stderr, r.stderr


def test_files_written_before_the_format_had_a_name_are_read(tool, tmp_path, written):
    old = {k: v for k, v in written.items() if k not in ("format", "version", "writer", "box", "names")}
    path = tmp_path / "old.json"
    path.write_text(json.dumps(old))
    P = tessela.read_pwa(path)
    assert P.n == written["P"]["n"] and P.names is None
    assert run_tool(tool, "info", str(path)).stdout.startswith(f"{path}: PWA system: {P.n} regions")


@pytest.mark.skipif("TESSELA_OCTAVE" not in os.environ or "TESSELA_MEX_DIR" not in os.environ,
                    reason="needs Octave (TESSELA_OCTAVE) and the MEX file (TESSELA_MEX_DIR)")
def test_octave_writes_files_that_hold_to_the_schema(tmp_path, result_schema):
    out = tmp_path / "octave.json"
    script = (f"addpath('{os.environ['TESSELA_MEX_DIR']}'); addpath('{ROOT / 'octave' / 'inst'}');"
              f"S = tessela_read('{ROOT / 'examples' / 'tank_valve.json'}');"
              f"P = tessela(S, 10, 1, struct('quiet', 1)); tessela_write('{out}', P);")
    subprocess.run([os.environ["TESSELA_OCTAVE"], "--no-gui", "--eval", script], check=True, capture_output=True)
    assert_valid(result_schema, out)
