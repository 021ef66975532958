# SPDX-License-Identifier: MIT
"""The stubs against mypy --strict, and the example script on its inventory."""
import os
import pathlib
import re
import subprocess
import sys
from decimal import Decimal

import pytest

import tfo

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "python" / "verdict_counts.py"
PACKAGE = pathlib.Path(tfo.__file__).parent

USES_EVERY_NAME = '''
import pickle
from collections.abc import Sequence
from decimal import Decimal
import tfo
local: tfo.Side = tfo.preferred("FR_AMR", 12)
distant: tfo.Side = tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n")
pair: tfo.Case = tfo.parse_case(b"FR_AMR 12 HR_AMR 10")
first, second = pair
d: tfo.Decision = tfo.decide(pair.local, pair.distant)
verdict: tfo.Verdict = d.verdict
at_once: bool = verdict is tfo.Verdict.immediate_FR_HR_matching and d.is_immediate
kind: tfo.OutcomeKind = d.kind
letters: list[str] = [d.kind.letter, d.kind.meaning, verdict.kind.letter, verdict.text]
pair_class: tfo.PairClass = d.pair_class
sets: list[tfo.ModeSet] = [d.iacs, d.oacs, d.cscs, local.acs, local.scs]
names: tuple[str, ...] = d.iacs.names
mode_list: list[str] = list(d.iacs)
bits: int = tfo.ModeSet.from_bits(d.oacs.bits).bits
inside: bool = "4.75" in d.iacs and d.iacs <= local.scs and d.iacs == {"6.70", "5.90", "4.75"}
numbers: list[int] = [d.cmacs, local.macs, hash(local), len(d.iacs)]
number: int | None = local.number
texts: list[str] = [d.text, d.report(), local.type, str(local), tfo.__version__, *d.explain()]
flags: list[bool] = [local.om, local == distant, local < distant]
ordered: list[tfo.Side] = sorted([distant, local])
types: tuple[str, ...] = tfo.codec_types()
configs: dict[int, tfo.Side] = tfo.preferred_configurations("HR_AMR")
grid: tfo.Matrix = tfo.matrix((s for s in [local, distant]), configs.values(), threads=2)
labelled: tfo.Matrix = tfo.matrix({"a": local}, {"b": distant})
cell: tfo.Decision = grid[0, 0]
row: tuple[tfo.Decision, ...] = grid[0]
rows: list[tuple[tfo.Decision, ...]] = list(grid)
cells: list[tfo.Decision] = list(grid.cells())
size: int = len(grid)
labels: tuple[str, ...] = grid.row_labels + grid.column_labels
sides: tuple[tfo.Side, ...] = grid.rows + grid.columns
count: dict[tfo.Verdict, int] = grid.counts()
by_kind: dict[tfo.OutcomeKind, int] = grid.kind_counts()
in_order: list[tuple[tfo.Verdict, int]] = sorted(grid.counts().items())
shape: tuple[int, int] = grid.verdicts.shape
cell_verdict: tfo.Verdict = grid.verdicts[0, 0]
cell_oacs: tfo.ModeSet = grid.oacs[1, 0]
view: memoryview = memoryview(grid.verdicts)
oacs_view: memoryview = memoryview(grid.oacs)
again: tfo.Matrix = pickle.loads(pickle.dumps(grid))
relabelled = tfo.Matrix([local], [distant], row_labels=["here"], column_labels=["there"])
made_again: tfo.Decision = tfo.Decision(local, distant)
flat: list[int] = grid.verdicts.raw().tolist()
made = tfo.Side("FR_AMR", acs="12.2", scs={"12.2", "4.75"}, macs=2, om=True)
written = tfo.Side("FR_AMR", acs="x--x-x-x", scs="xxxxxxxx", macs=4, om=True)
net: tfo.Network = tfo.network({"bsc-1": local, "rnc-1": distant},
                               [("bsc-1", "rnc-1", "12.5"), ("rnc-1", "bsc-1")])
link_kind: tfo.OutcomeKind = net.links[0].kind
same_kind: bool = link_kind is net.links[0].decision.kind and link_kind.letter == "M"
kind_calls: Decimal = net.kinds[tfo.OutcomeKind.immediate].calls + net.immediate_calls
kind_totals: list[tuple[tfo.OutcomeKind, tfo.KindTotal]] = sorted(net.kinds.items())
unit_calls: dict[tfo.OutcomeKind, Decimal] = net.units[0].calls_by_kind
planned: tfo.Plan = tfo.plan(net, k=3)
gained: list[Decimal] = [c.gained for c in planned.changes] + [planned.before, planned.bound]
first_link: tfo.Link = net.links[-1]
some_links: tfo.Links = net.links[1::2]
every_link: list[tfo.Link] = list(net.links)
some_units: tfo.Units = net.units[:1]
some_changes: tfo.Changes = planned.changes[:]
first_change: tfo.Change | None = planned.changes[0] if planned.changes else None
as_sequence: Sequence[tfo.Unit] = net.units
same: bool = net.links == every_link and first_link in net.links and net.links.index(first_link) == 1
built: tfo.Network = tfo.Network({"a": local}, [("a", "a", 0.1 + 0.2), ("a", "a", Decimal("1"))])
again_plan: tfo.Plan = pickle.loads(pickle.dumps(tfo.Plan(built, k=1)))
most: int = again_plan.k
from pathlib import Path
try:
    tfo.load_network(Path("sides"), b"links")
except FileNotFoundError as missing:
    where: object = missing.filename
try:
    tfo.parse_case("")
except tfo.ParseError as error:
    code: tfo.Rejection = error.code
    message: str = error.message
    detail: str = error.detail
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


def test_the_readme_network_example_runs_and_passes_mypy_strict(tmp_path):
    readme = (ROOT / "README.md").read_text()
    (block,) = re.findall(r"```python\n(.*?)```", readme, re.S)
    script = tmp_path / "readme_network.py"
    script.write_text("import tfo\n" + block)
    namespace: dict = {}
    exec(compile(script.read_text(), str(script), "exec"), namespace)
    n, p = namespace["n"], namespace["p"]
    # What the block's comments say of it.
    assert (n.links[0].kind, n.links[0].verdict, n.links[0].calls) == (
        tfo.OutcomeKind.modified, tfo.Verdict.after_change_to_oACS, Decimal("12.5"))
    assert n.links[0].kind.letter == "M" and n.links[0].kind is n.links[0].decision.kind
    assert (p.before, p.after, p.bound) == (0, Decimal("13.5"), Decimal("13.5"))
    assert p.optimal and p.changes[0].made == [0, 1]
    assert (p.changes[0].after.acs.names, p.changes[0].after.macs) == (("12.2", "6.70"), 2)
    pytest.importorskip("mypy")
    env = dict(os.environ, MYPYPATH=str(PACKAGE.parent))
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
         str(script)], capture_output=True, text=True, env=env)
    assert result.returncode == 0, result.stdout + result.stderr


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
