"""The examples of docs/python.md run as shown."""

from __future__ import annotations

import doctest
import os

from conftest import ROOT


def test_the_examples_of_the_python_page_run_as_shown(tmp_path, monkeypatch):
    # The page works from the top of a clone and writes tank.png there.
    (tmp_path / "examples").symlink_to(ROOT / "examples")
    monkeypatch.chdir(tmp_path)
    result = doctest.testfile(str(ROOT / "docs" / "python.md"), module_relative=False,
                              optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    assert result.attempted > 10
    assert result.failed == 0
    assert (tmp_path / "tank.png").exists()
