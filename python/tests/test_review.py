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
    "F": tfo.preferred("FR_AMR", 1),
    "G": tfo.Side("GSM_EFR"),
    "P": tfo.preferred("FR_AMR", 11),
    "Q": tfo.preferred("FR_AMR", 1),
    "X": tfo.preferred("UMTS_AMR", 2),
}
NEW = {
    "A": OLD["A"],
    "B": tfo.parse_side("HR_AMR -------x ---x-x-x 1 n"),
    "C": OLD["C"],
    "F": OLD["F"],
    "G": OLD["G"],
    "P": OLD["P"],
    "Q": tfo.preferred("FR_AMR", 15),
    "N": tfo.Side("GSM_FR"),
}
# A-B changes its verdict, B-C its kind, F-B its rate alone (7.40 to 4.75),
# P-Q its rate after the optimisation alone (12.2 to 10.2).
LINKS = [("A", "B", 30), ("B", "C", 7), ("G", "G", "1.5"), ("A", "A", 2), ("F", "B", 100),
         ("P", "Q", 4)]
GSM_RATES = {"GSM_FR": Decimal("13.0"), "GSM_EFR": Decimal("12.2"), "GSM_HR": Decimal("5.60")}


def outcome(local, distant):
    """A link's verdict, kind, rate and rate after the optimisation, from tfo.decide()."""
    d = tfo.decide(local, distant)
    if d.kind not in IMMEDIATE:
        return d.verdict, d.kind, None, None
    if d.pair_class is tfo.PairClass.same_gsm:
        return d.verdict, d.kind, GSM_RATES[local.type], GSM_RATES[local.type]
    rate = Decimal(d.iacs.names[0])
    after = Decimal(d.oacs.names[0]) if d.kind is tfo.OutcomeKind.optimised else rate
    return d.verdict, d.kind, rate, after


def test_compare_against_decide_and_the_sides():
    old = tfo.network(OLD, LINKS)
    for sides in (NEW, list(NEW.items()), tfo.network(NEW, LINKS)):
        c = tfo.compare(old, sides)
        assert [(d.label, d.before, d.after) for d in c.sides] == [
            ("B", OLD["B"], NEW["B"]), ("Q", OLD["Q"], NEW["Q"]), ("X", OLD["X"], None),
            ("N", None, NEW["N"])]
        want = [i for i, (a, b, _) in enumerate(LINKS)
                if outcome(OLD[a], OLD[b]) != outcome(NEW[a], NEW[b])]
        assert [d.index for d in c.links] == want == [0, 1, 4, 5]
        for d in c.links:
            assert d.before == old.links[d.index]
            assert d.after == c.after.links[d.index]
            a, b, _ = LINKS[d.index]
            assert outcome(OLD[a], OLD[b])[2:] == (d.before.rate, d.before.rate_after)
            assert outcome(NEW[a], NEW[b])[2:] == (d.after.rate, d.after.rate_after)
        assert c.before.immediate_calls == Decimal("137.5")
        assert c.after.immediate_calls == Decimal("144.5")
        assert repr(c) == "<tfo.Comparison 4 sides, 4 links differ>"
    assert tfo.compare(old, OLD).sides == [] and tfo.compare(old, OLD).links == []


def test_compare_lists_a_link_whose_rate_alone_differs():
    # The README's network with core at 4.75 alone: north-core keeps kind I
    # and its verdict, and runs at 4.75 in place of 7.40.
    network = tfo.load_network(os.path.join(EXAMPLES, "units.txt"),
                               os.path.join(EXAMPLES, "trunks.txt"))
    sides = dict(network.sides)
    sides["core"] = tfo.parse_side("HR_AMR -------x ---x-x-x 1 n")
    c = tfo.compare(network, sides)
    got = [(d.before.local, d.before.distant, d.before.kind.letter,
            d.after.kind.letter, d.before.rate, d.after.rate, d.before.verdict == d.after.verdict)
           for d in c.links]
    assert got == [
        ("north", "core", "I", "I", Decimal("7.40"), Decimal("4.75"), True),
        ("core", "core-3g", "-", "I", None, Decimal("4.75"), False),
        ("edge", "core", "I", "I", Decimal("4.75"), Decimal("4.75"), False),
    ]
    assert [d.after.rate_after for d in c.links] == [Decimal("4.75")] * 3
    # After: (177 calls at 4.75 + 15.75 at 5.90 + 3 at 12.2) / 195.75 = 4.9567.
    assert (c.before.mean_rate, c.after.mean_rate) == (Decimal("6.368"), Decimal("4.957"))
    assert c.before.mean_rate == network.mean_rate


def test_compare_of_a_rate_after_the_optimisation_alone():
    c = tfo.compare(tfo.network(OLD, LINKS), NEW)
    (d,) = [d for d in c.links if d.index == 5]
    assert (d.before.kind, d.after.kind) == (tfo.OutcomeKind.optimised,) * 2
    assert (d.before.rate, d.after.rate) == (Decimal("5.90"), Decimal("5.90"))
    assert (d.before.rate_after, d.after.rate_after) == (Decimal("12.2"), Decimal("10.2"))
    optimised = tfo.OutcomeKind.optimised
    assert (c.before.kinds[optimised].mean_rate_after,
            c.after.kinds[optimised].mean_rate_after) == (Decimal("12.2"), Decimal("10.2"))


def test_compare_as_the_tool_does(tool, tmp_path):
    write(tmp_path / "old.txt", "".join(f"{k} {written_fields(v)}\n" for k, v in OLD.items()))
    write(tmp_path / "new.txt", "".join(f"{k} {written_fields(v)}\n" for k, v in NEW.items()))
    write(tmp_path / "links.txt", "".join(f"{a} {b} {c}\n" for a, b, c in LINKS))
    run = subprocess.run([tool, "--json", "--network", str(tmp_path / "old.txt"),
                          str(tmp_path / "links.txt"), f"--compare={tmp_path / 'new.txt'}"],
                         capture_output=True, check=True)
    objects = [json.loads(line, parse_float=Decimal) for line in run.stdout.splitlines()]
    c = tfo.compare(tfo.load_network(tmp_path / "old.txt", tmp_path / "links.txt"),
                    tfo.load_network(tmp_path / "new.txt", tmp_path / "links.txt"))
    assert [o["link"]["before"]["verdict"] for o in objects[:-1]] == [
        d.before.verdict.name for d in c.links]
    assert [o["link"]["after"]["kind"] for o in objects[:-1]] == [
        d.after.kind.letter for d in c.links]
    assert [(o["link"]["before"]["rate"], o["link"]["after"]["rate_after"])
            for o in objects[:-1]] == [(d.before.rate, d.after.rate_after) for d in c.links]
    totals = objects[-1]["comparison"]
    assert [(totals[when]["mean_rate"], totals[when]["mean_rate_after"])
            for when in ("before", "after")] == [
        (c.before.mean_rate, c.before.mean_rate_after), (c.after.mean_rate, c.after.mean_rate_after)]
    assert [s["label"] for s in objects[-1]["comparison"]["sides"]] == [d.label for d in c.sides]


def test_compare_refuses_what_is_no_same_network():
    old = tfo.network(OLD, LINKS)
    with pytest.raises(ValueError) as error:
        tfo.compare(old, {"A": OLD["A"]})
    assert error.value.errors == [
        "links:1: unknown label 'B'", "links:2: unknown label 'B'", "links:3: unknown label 'G'",
        "links:5: unknown label 'F'", "links:6: unknown label 'P'"]
    with pytest.raises(ValueError, match="the same links"):
        tfo.compare(old, tfo.network(OLD, LINKS[:2]))
    with pytest.raises(TypeError):
        tfo.compare(old, 3)
