# SPDX-License-Identifier: MIT
"""The README's Python session runs as it stands: each pycon block of its
Python section is a doctest, in order, in one namespace; the pandas block
where pandas is installed."""
import doctest
import importlib.util
import pathlib
import re
import sys

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def session_blocks() -> list[str]:
    text = README.read_text()
    section = text[text.index("\n## Python\n"):]
    section = section[:section.index("\n## ", 1)]
    return re.findall(r"```pycon\n(.*?)```", section, re.S)


def test_the_readme_session_gives_what_it_shows():
    blocks = session_blocks()
    assert len(blocks) == 2 and "import pandas" in blocks[1]
    namespace: dict = {}
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    parser = doctest.DocTestParser()
    report: list[str] = []
    for number, block in enumerate(blocks):
        if "import pandas" in block and importlib.util.find_spec("pandas") is None:
            continue
        test = parser.get_doctest(block, namespace, f"README block {number}", str(README), 0)
        runner.run(test, out=report.append, clear_globs=False)
        namespace = test.globs  # a doctest runs in a copy of what it is given
    assert runner.failures == 0, "".join(report)
    assert runner.tries >= 20


def test_to_pandas_needs_pandas_and_the_module_does_not(monkeypatch):
    import tfo

    monkeypatch.setitem(sys.modules, "pandas", None)  # as if it were not installed
    m = tfo.matrix([tfo.Side("GSM_FR")], [tfo.Side("GSM_FR")])
    assert m.counts()[tfo.Verdict.immediate_same_gsm] == 1
    with pytest.raises(ImportError):
        m.to_pandas()
