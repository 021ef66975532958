# SPDX-License-Identifier: MIT
"""The stubs against mypy --strict, and the example script on its inventory."""
import os
import pathlib
import subprocess
import sys

import pytest

import tfo

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "python" / "verdict_counts.py"
PACKAGE = pathlib.Path(tfo.__file__).parent

USES_EVERY_NAME = '''
import tfo
local: tfo.Side = tfo.preferred("FR_AMR", 12)
distant: tfo.Side = tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n")
pair: tuple[tfo.Side, tfo.Side] = tfo.parse_case(b"FR_AMR 12 HR_AMR 10")
d: tfo.Decision = tfo.decide(local, distant)
verdict: tfo.Verdict = d.verdict
at_once: bool = verdict is tfo.Verdict.immediate_FR_HR_matching
kind: tfo.PairClass = d.pair_class
sets: list[frozenset[str]] = [d.iacs, d.oacs, d.cscs, local.acs, local.scs]
numbers: list[int] = [d.cmacs, local.macs, hash(local)]
texts: list[str] = [d.text, d.report(), local.type, tfo.__version__, *d.explain()]
flags: list[bool] = [local.om, local == distant]
grid: tfo.Matrix = tfo.matrix([local, distant], [distant], threads=2)
cell: tfo.Decision = grid[0, 0]
count: dict[tfo.Verdict, int] = grid.counts()
shape: tuple[int, int] = grid.verdicts.shape
byte: int = grid.oacs[1, 0]
made = tfo.Side("FR_AMR", acs=["12.2"], scs={"12.2", "4.75"}, macs=2, om=True)
try:
    tfo.parse_case("")
except tfo.ParseError as error:
    code: tfo.Rejection = error.code
    message: str = error.message
'''


def test_stubs_and_example_pass_mypy_strict(tmp_path):
    pytest.importorskip("mypy")
    snippet = tmp_path / "uses_every_name.py"
    snippet.write_text(USES_EVERY_NAME)
    env = dict(os.environ, MYPYPATH=str(PACKAGE.parent))
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
         str(snippet), str(EXAMPLE)], capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stdout + result.stderr
    assert (PACKAGE / "py.typed").exists()


def test_stubs_agree_with_the_built_module(tmp_path):
    pytest.importorskip("mypy.stubtest")
    env = dict(os.environ, PYTHONPATH=str(PACKAGE.parent))
    allowlist = pathlib.Path(__file__).with_name("stubtest_allowlist.txt")
    result = subprocess.run(
        [sys.executable, "-m", "mypy.stubtest", "tfo._tfo", "--allowlist", str(allowlist)],
        capture_output=True, text=True, env=env, cwd=tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr


def test_example_counts_every_pair_of_its_inventory():
    inventory = ROOT / "examples" / "python" / "inventory.csv"
    env = dict(os.environ, PYTHONPATH=str(PACKAGE.parent))
    result = subprocess.run([sys.executable, str(EXAMPLE), str(inventory)], capture_output=True,
                            text=True, env=env)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].startswith("12 units, 144 pairs")
    counts = {line.split()[0]: int(line.split()[1]) for line in lines[2:]}
    assert sum(counts.values()) == 144
    assert set(counts) <= {v.name for v in tfo.Verdict}
    assert counts["immediate_FR_HR_matching"] >= 1
    # The one rejected unit is named on standard error.
    assert "msc-west-4: local_preferred_not_allowed" in result.stderr
