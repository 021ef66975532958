# SPDX-License-Identifier: MIT
"""Plan.write_sides() and tfo.compare(): the written side file read back gives
the plan's after and keeps every other line; the comparison's links and sides
worked out here from tfo.decide() and the networks' sides, and against the
tool's --compare --json."""
import json
import os
import random
import subprocess
from decimal import Decimal

import pytest

import tfo

EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "network")
IMMEDIATE = {tfo.OutcomeKind.immediate, tfo.OutcomeKind.optimised}


def write(path, text):
    with open(path, "wb") as file:
        file.write(text.encode())


def read(path):
    with open(path, "rb") as file:
        return file.read().decode()


def random_sides(rng, n):
    sides = {}
    for i in range(n):
        kind = rng.randrange(4)
        if kind == 0:
            sides[f"u{i}"] = tfo.preferred("FR_AMR", rng.randrange(16))
        elif kind == 1:
            sides[f"u{i}"] = tfo.preferred("HR_AMR", rng.randrange(5))
        elif kind == 2:
            sides[f"u{i}"] = tfo.preferred("UMTS_AMR_2", rng.randrange(16))
        else:
            sides[f"u{i}"] = tfo.Side(rng.choice(["GSM_EFR", "GSM_FR"]))
    return sides


@pytest.mark.parametrize("seed", range(12))
def test_written_sides_read_back_give_the_plans_after(tmp_path, seed):
    rng = random.Random(seed)
    sides = random_sides(rng, 2 + rng.randrange(6))
    labels = list(sides)
    links = [(rng.choice(labels), rng.choice(labels), rng.randrange(1, 50)) for _ in range(8)]
    # Built from values: every side written as a line of its own.
    built = tfo.network(sides, links)
    plan = tfo.plan(built, k=1 + rng.randrange(3))
    links_path = tmp_path / "links.txt"
    write(links_path, "".join(f"{a} {b} {c}\n" for a, b, c in links))
    plan.write_sides(tmp_path / "built.txt")
    again = tfo.load_network(tmp_path / "built.txt", links_path)
    assert again.immediate_calls == plan.after
    after = dict(sides)
    for change in plan.changes:
        after[change.label] = change.after
    assert again.sides == after
    # Loaded from a file with comments and CR LF: the other lines stay as they were.
    lines = ["# units\r\n"]
    for label in labels:
        lines.append(f"{label} {written_fields(sides[label])}   # unit {label}\r\n")
    text = "".join(lines)
    write(tmp_path / "sides.txt", text)
    loaded = tfo.load_network(tmp_path / "sides.txt", links_path)
    plan = tfo.plan(loaded, k=plan.k)
    plan.write_sides(os.fsencode(tmp_path / "planned.txt"))
    written = read(tmp_path / "planned.txt").splitlines(keepends=True)
    changed = {change.label for change in plan.changes}
    assert len(written) == len(lines)
    for old, new in zip(lines, written):
        label = old.split()[0]
        if label in changed:
            assert new.endswith(f"  # unit {label}\r\n") and "  # was: " in new
        else:
            assert new == old
    assert tfo.load_network(tmp_path / "planned.txt", links_path).immediate_calls == plan.after


def written_fields(side):
    """A side as a line of a side file gives it, by its preferred number where it has one."""
    if side.type in ("GSM_EFR", "GSM_FR"):
        return f"{side.type} 0"
    return str(side)


def test_write_sides_of_the_readmes_network(tmp_path):
    network = tfo.load_network(os.path.join(EXAMPLES, "units.txt"),
                               os.path.join(EXAMPLES, "trunks.txt"))
    plan = tfo.plan(network, k=3, min_rate=Decimal("4.75"))
    plan.write_sides(str(tmp_path / "planned.txt"))
    # core-3g brings its 7 calls to core; south then raises 13.5 calls from 5.90 to 12.2.
    want = read(os.path.join(EXAMPLES, "units.txt")).replace(
        "south    UMTS_AMR_2  -----x-x  x--x-x-x  2     y\n",
        "south UMTS_AMR_2 x--x-x-x x--x-x-x 4 y  # was: UMTS_AMR_2 -----x-x x--x-x-x 2 y\n").replace(
        "core-3g  UMTS_AMR_2  12\n",
        "core-3g UMTS_AMR_2 -----x-x -x--xx-x 2 n  # was: UMTS_AMR_2 12\n")
    assert read(tmp_path / "planned.txt") == want
    again = tfo.load_network(tmp_path / "planned.txt", os.path.join(EXAMPLES, "trunks.txt"))
    assert again.immediate_calls == plan.after


def test_write_sides_refuses_an_input_and_reports_a_failed_write(tmp_path):
    write(tmp_path / "s.txt", "A FR_AMR 1\n")
    write(tmp_path / "l.txt", "A A\n")
    plan = tfo.plan(tfo.load_network(tmp_path / "s.txt", tmp_path / "l.txt"), k=1)
    for path in ("s.txt", "l.txt"):
        with pytest.raises(ValueError) as error:
            plan.write_sides(tmp_path / path)
        assert str(error.value) == f"{tmp_path / path}: is an input file, not overwritten"
    assert read(tmp_path / "s.txt") == "A FR_AMR 1\n"
    with pytest.raises(FileNotFoundError) as missing:
        plan.write_sides(tmp_path / "no" / "such.txt")
    assert missing.value.filename == str(tmp_path / "no" / "such.txt")
    with pytest.raises(TypeError):
        plan.write_sides(3)


OLD = {
    "A": tfo.preferred("HR_AMR", 0),
    "B": tfo.preferred("HR_AMR", 1),
    "C": tfo.preferred("UMTS_AMR_2", 12),
    "G": tfo.Side("GSM_EFR"),
    "X": tfo.preferred("UMTS_AMR", 2),
}
NEW = {
    "A": OLD["A"],
    "B": tfo.parse_side("HR_AMR -------x ---x-x-x 1 n"),
    "C": OLD["C"],
    "G": OLD["G"],
    "N": tfo.Side("GSM_FR"),
}
LINKS = [("A", "B", 30), ("B", "C", 7), ("G", "G", "1.5"), ("A", "A", 2)]


def test_compare_against_decide_and_the_sides():
    old = tfo.network(OLD, LINKS)
    for sides in (NEW, list(NEW.items()), tfo.network(NEW, LINKS)):
        c = tfo.compare(old, sides)
        assert [(d.label, d.before, d.after) for d in c.sides] == [
            ("B", OLD["B"], NEW["B"]), ("X", OLD["X"], None), ("N", None, NEW["N"])]
        want = []
        for i, (a, b, _) in enumerate(LINKS):
            before, after = tfo.decide(OLD[a], OLD[b]), tfo.decide(NEW[a], NEW[b])
            if (before.verdict, before.kind) != (after.verdict, after.kind):
                want.append(i)
        assert [d.index for d in c.links] == want == [0, 1]
        for d in c.links:
            assert d.before == old.links[d.index]
            assert d.after == c.after.links[d.index]
        assert c.before.immediate_calls == 33.5 and c.after.immediate_calls == 40.5
        assert repr(c) == "<tfo.Comparison 3 sides, 2 links differ>"
    assert tfo.compare(old, OLD).sides == [] and tfo.compare(old, OLD).links == []


def test_compare_as_the_tool_does(tool, tmp_path):
    write(tmp_path / "old.txt", "".join(f"{k} {written_fields(v)}\n" for k, v in OLD.items()))
    write(tmp_path / "new.txt", "".join(f"{k} {written_fields(v)}\n" for k, v in NEW.items()))
    write(tmp_path / "links.txt", "".join(f"{a} {b} {c}\n" for a, b, c in LINKS))
    run = subprocess.run([tool, "--json", "--network", str(tmp_path / "old.txt"),
                          str(tmp_path / "links.txt"), f"--compare={tmp_path / 'new.txt'}"],
                         capture_output=True, check=True)
    objects = [json.loads(line) for line in run.stdout.splitlines()]
    c = tfo.compare(tfo.load_network(tmp_path / "old.txt", tmp_path / "links.txt"),
                    tfo.load_network(tmp_path / "new.txt", tmp_path / "links.txt"))
    assert [o["link"]["before"]["verdict"] for o in objects[:-1]] == [
        d.before.verdict.name for d in c.links]
    assert [o["link"]["after"]["kind"] for o in objects[:-1]] == [
        d.after.kind.letter for d in c.links]
    assert [s["label"] for s in objects[-1]["comparison"]["sides"]] == [d.label for d in c.sides]


def test_compare_refuses_what_is_no_same_network():
    old = tfo.network(OLD, LINKS)
    with pytest.raises(ValueError) as error:
        tfo.compare(old, {"A": OLD["A"]})
    assert error.value.errors == [
        "links:1: unknown label 'B'", "links:2: unknown label 'B'", "links:3: unknown label 'G'"]
    with pytest.raises(ValueError, match="the same links"):
        tfo.compare(old, tfo.network(OLD, LINKS[:2]))
    with pytest.raises(TypeError):
        tfo.compare(old, 3)
