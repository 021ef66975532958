# SPDX-License-Identifier: MIT
"""tfo.network() and tfo.plan(): every link against tfo.decide() and the
tool's --matrix, every total summed here from the links, the plan against an
exhaustive search over networks rebuilt with each change, bad input with its
exact texts."""
import itertools
import json
import os
import pickle
import subprocess
from decimal import Decimal

import pytest

import tfo

SIDES = {
    "bsc-north": tfo.parse_side("FR_AMR x--x-x-x xxxxxxxx 4 y"),
    "bsc-south": tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n"),
    "rnc-east": tfo.parse_side("UMTS_AMR_2 --x-x--x --x-xx-x 3 n"),
    "rnc-west": tfo.preferred("UMTS_AMR", 3),
    "msc": tfo.Side("GSM_EFR"),
    "wb": tfo.preferred("UMTS_AMR-WB", 2),
    "ohr": tfo.parse_side("OHR_AMR --x-x--x --x-xx-x 3 y"),
}
LINKS = [
    ("bsc-north", "bsc-south", 12.5),
    ("bsc-south", "rnc-east", "3"),
    ("rnc-east", "rnc-west"),
    ("rnc-west", "bsc-north", 100),
    ("msc", "msc", Decimal("7.125")),
    ("bsc-north", "wb", 2),
    ("bsc-south", "bsc-south", 1),
    ("ohr", "rnc-east", "40"),
    ("rnc-east", "ohr", 0),
    ("ohr", "bsc-north", "0.5"),
]
KINDS = list(tfo.OutcomeKind)
IMMEDIATE = {tfo.OutcomeKind.immediate, tfo.OutcomeKind.optimised}


def calls_of(link):
    return Decimal(str(link[2])) if len(link) == 3 else Decimal(1)


def test_links_are_the_decisions_of_their_sides(tool, tmp_path):
    n = tfo.network(SIDES, LINKS)
    assert n.labels == list(SIDES) and n.sides == SIDES
    assert len(n) == n.total_links == len(LINKS)
    # The kind of each pair as --matrix shows it, the tool's own path.
    side_file = tmp_path / "sides"
    side_file.write_text("".join(f"{label} {text}\n" for label, text in [
        ("bsc-north", "FR_AMR x--x-x-x xxxxxxxx 4 y"), ("bsc-south", "HR_AMR ---x-x-x --xxxxxx 3 n"),
        ("rnc-east", "UMTS_AMR_2 --x-x--x --x-xx-x 3 n"), ("rnc-west", "UMTS_AMR 3"),
        ("msc", "GSM_EFR 1"), ("wb", "UMTS_AMR-WB 2"), ("ohr", "OHR_AMR --x-x--x --x-xx-x 3 y")]))
    matrix = json.loads(subprocess.run([tool, "--json", "--matrix", side_file, side_file],
                                       capture_output=True, check=True).stdout)
    rows = [r["label"] for r in matrix["rows"]]
    for link, given in zip(n.links, LINKS):
        d = tfo.decide(SIDES[given[0]], SIDES[given[1]])
        assert (link.local, link.distant, link.calls) == (given[0], given[1], calls_of(given))
        assert link.verdict == d.verdict and link.decision == d
        cell = matrix["cells"][rows.index(given[0])][rows.index(given[1])]
        assert (link.kind.letter, link.verdict.name) == (cell["kind"], cell["verdict"])
        # The same kind, the same object, as the Decision and the verdict give.
        assert link.kind is d.kind is link.verdict.kind


def test_totals_are_the_sums_of_the_links():
    n = tfo.network(SIDES, LINKS)
    links = n.links
    total = sum(calls_of(g) for g in LINKS)
    assert n.total_calls == total
    assert list(n.kinds) == KINDS
    for k in KINDS:
        mine = [l for l in links if l.kind is k]
        assert (n.kinds[k].links, n.kinds[k].calls) == (len(mine), sum(l.calls for l in mine))
        assert n.kinds[k].share == pytest.approx(float(n.kinds[k].calls / total), abs=1e-12)
    assert n.immediate_calls == sum((n.kinds[k].calls for k in IMMEDIATE), Decimal(0))
    for unit, label in zip(n.units, SIDES):
        # A link from a side to itself counts once.
        own = [l for l in links if label in (l.local, l.distant)]
        assert (unit.label, unit.side, unit.links) == (label, SIDES[label], len(own))
        assert unit.calls == sum(l.calls for l in own)
        assert unit.calls_by_kind == {k: sum((l.calls for l in own if l.kind is k), Decimal(0))
                                      for k in KINDS}
        assert list(unit.calls_by_kind) == KINDS
        assert unit.calls_not_immediate == sum(unit.calls_by_kind[k] for k in KINDS
                                               if k not in IMMEDIATE)
    off = sorted((u for u in n.units if u.calls_not_immediate > 0),
                 key=lambda u: (-u.calls_not_immediate, u.label.encode()))
    assert [u.label for u in n.top_units] == [u.label for u in off[:10]]


def candidates(side):
    """Every other configuration of a narrowband AMR side: an ACS within its
    SCS, any MACS, type, SCS and OM kept; those a line gives (a Side that none
    gives fails when it is made)."""
    scs = sorted(side.scs)
    found = []
    for r in range(1, len(scs) + 1):
        for acs in itertools.combinations(scs, r):
            for macs in range(1, 9):
                try:
                    other = tfo.Side(side.type, acs, side.scs, macs, side.om)
                except ValueError:
                    continue
                if other != side:
                    found.append(other)
    return found


def immediate_after(sides, links, changes):
    """The calls on immediate links after `changes`, and the sum of their calls times their rates."""
    changed = dict(sides)
    changed.update(changes)
    n = tfo.network(changed, links)
    rated = sum((link.calls * link.rate for link in n.links if link.verdict.is_immediate),
                Decimal(0))
    return n.immediate_calls, rated


SMALL = {
    "a": tfo.parse_side("FR_AMR x--x-x-x x--xxx-x 4 y"),
    "b": tfo.parse_side("HR_AMR ---x-x-x ---xxx-x 3 n"),
    "c": tfo.parse_side("UMTS_AMR_2 --x-x--x --x-x--x 3 n"),
    "g": tfo.Side("GSM_FR"),
}
SMALL_LINKS = [("a", "b", 10), ("b", "c", "2.5"), ("c", "a", 4), ("a", "a", 1), ("b", "g", 9),
               ("c", "b", "0.125")]


@pytest.mark.parametrize("k", [1, 2])
def test_the_plan_is_the_best_of_every_plan_of_k_changes(k):
    n = tfo.network(SMALL, SMALL_LINKS)
    p = tfo.plan(n, k, min_rate=0)  # the brute force below keeps no rate
    options = {label: candidates(side) for label, side in SMALL.items()
               if side.type in ("FR_AMR", "HR_AMR", "UMTS_AMR_2")}
    # Ranked by the calls, then the calls times their rates, then fewer changes.
    best = immediate_after(SMALL, SMALL_LINKS, {})
    best_size = 0
    for size in range(1, k + 1):
        for labels in itertools.combinations(sorted(options), size):
            for sides in itertools.product(*(options[l] for l in labels)):
                worth = immediate_after(SMALL, SMALL_LINKS, dict(zip(labels, sides)))
                if worth > best:
                    best, best_size = worth, size
    assert p.optimal and p.before == n.immediate_calls
    assert (p.after, p.bound, len(p.changes)) == (best[0], best[0], best_size)


def test_each_change_gains_and_loses_what_the_decisions_say():
    n = tfo.network(SIDES, LINKS)
    p = tfo.plan(n, 3)
    assert p.changes and p.before == n.immediate_calls
    sides = dict(SIDES)
    before = tfo.network(sides, LINKS).links
    for change in p.changes:
        assert sides[change.label] == change.before
        assert change.after.type == change.before.type and change.after.scs == change.before.scs
        assert change.after.om == change.before.om and change.after.acs <= change.after.scs
        sides[change.label] = change.after
        after = tfo.network(sides, LINKS).links
        was = [l.kind in IMMEDIATE for l in before]
        now = [l.kind in IMMEDIATE for l in after]
        assert change.made == [i for i in range(len(LINKS)) if now[i] and not was[i]]
        assert change.broken == [i for i in range(len(LINKS)) if was[i] and not now[i]]
        assert change.gained == sum((after[i].calls for i in change.made), Decimal(0))
        assert change.lost == sum((after[i].calls for i in change.broken), Decimal(0))
        before = after
    assert p.after == tfo.network(sides, LINKS).immediate_calls
    assert p.after == p.before + sum(c.gained - c.lost for c in p.changes)
    assert p.after <= p.bound


def test_the_same_plan_on_one_thread_and_all_cores(workload_network):
    sides, links = workload_network
    n = tfo.load_network(sides, links)
    # No solver: one cut short by its time limit would depend on the machine.
    one = tfo.plan(n, 5, threads=1, time_limit=0)
    every = tfo.plan(n, 5, time_limit=0)
    assert [(c.label, c.after, c.gained, c.lost) for c in one.changes] == \
        [(c.label, c.after, c.gained, c.lost) for c in every.changes]
    assert (one.before, one.after, one.optimal, one.bound) == \
        (every.before, every.after, every.optimal, every.bound)
    assert [l.kind for l in tfo.load_network(sides, links, threads=1).links] == \
        [l.kind for l in n.links]


@pytest.fixture
def workload_network(tmp_path):
    generator = os.environ.get("TFO_WORKLOAD")
    if not generator:
        pytest.skip("TFO_WORKLOAD names no program")
    subprocess.run([generator, "network", "200", "3000", "5", tmp_path], check=True)
    return str(tmp_path / "sides"), str(tmp_path / "links")


def test_the_curve_is_the_best_prefix_of_the_plan_with_its_bound():
    n = tfo.network(SIDES, LINKS)
    p = tfo.plan(n, 4, time_limit=0)
    assert [point.max_changes for point in p.curve] == [1, 2, 3, 4]
    # The network after each of the plan's first changes, rebuilt.
    sides = dict(SIDES)
    reached = [n]
    for change in p.changes:
        sides[change.label] = change.after
        reached.append(tfo.network(sides, LINKS))
    for point in p.curve:
        assert isinstance(point, tfo.CurvePoint)
        assert point == (point.max_changes, point.changes, point.calls, point.mean_rate,
                         point.bound)
        at = reached[point.changes]
        assert point.changes <= point.max_changes
        assert (point.calls, point.mean_rate) == (at.immediate_calls, at.mean_rate)
        assert all(r.immediate_calls <= point.calls for r in reached[:point.max_changes + 1])
        assert point.calls <= point.bound <= p.bound
    assert p.curve[-1].bound == p.bound and p.curve[-1].calls == p.after


def test_the_curve_as_the_tool_gives_it(workload_network, tool):
    sides, links = workload_network
    p = tfo.plan(tfo.load_network(sides, links), 6, time_limit=0)
    answer = subprocess.run([tool, "--json", "--plan=6", "--plan-time=0", "--network", sides,
                             links], capture_output=True, check=True).stdout
    plan = json.loads(answer.splitlines()[-1], parse_float=Decimal)["plan"]
    assert [tuple(point.values()) for point in plan["curve"]] == \
        [(int(a), int(b), Decimal(c), d, Decimal(e)) for a, b, c, d, e in p.curve]
    assert [point.calls for point in p.curve] == sorted(point.calls for point in p.curve)


def test_files_read_as_the_values_give_them(tmp_path):
    (tmp_path / "sides").write_text("# units\na FR_AMR 1\nb HR_AMR ---x-x-x --xxxxxx 3 n\n\n")
    (tmp_path / "links").write_text("a b 12.5\nb a # one call\n")
    n = tfo.load_network(str(tmp_path / "sides"), str(tmp_path / "links"))
    m = tfo.network([("a", tfo.preferred("FR_AMR", 1)),
                     ("b", tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n"))],
                    [("a", "b", "12.5"), ("b", "a")])
    assert [(l.local, l.distant, l.calls, l.verdict) for l in n.links] == \
        [(l.local, l.distant, l.calls, l.verdict) for l in m.links]
    assert n.total_calls == Decimal("13.5")


BAD = [
    ({"a": SIDES["msc"]}, [("a", "zz"), ("zz", "a", 3)],
     ["links:1: unknown label 'zz'", "links:2: unknown label 'zz'"]),
    ({"a": SIDES["msc"]}, [("a", "a", "1.2345"), ("a", "a", -1), ("a", "a", "1e3"),
                           ("a", "a", 10**9 + 1), ("a", "a", 10**9)],
     ["links:1: bad number of calls '1.2345' (a non-negative decimal, at most 3 decimals and 10^9)",
      "links:2: bad number of calls '-1' (a non-negative decimal, at most 3 decimals and 10^9)",
      "links:3: bad number of calls '1e3' (a non-negative decimal, at most 3 decimals and 10^9)",
      "links:4: bad number of calls '1000000001' (a non-negative decimal, at most 3 decimals "
      "and 10^9)"]),
    ([("a", SIDES["msc"]), ("a", SIDES["wb"])], [],
     ["sides:2: duplicate label 'a' (first on line 1)"]),
    ([("a b", SIDES["msc"]), ("x", SIDES["wb"])], [],
     ["sides:1: bad label 'a b'"]),
]


@pytest.mark.parametrize("sides, links, errors", BAD)
def test_bad_input_raises_every_error(sides, links, errors):
    with pytest.raises(ValueError) as caught:
        tfo.network(sides, links)
    assert caught.value.errors == errors
    assert str(caught.value) == "\n".join(errors)


def test_a_side_no_line_gives_fails_before_the_network():
    # A Side is checked when it is made, so a network never holds a bad one.
    with pytest.raises(ValueError, match="ACS {12.2} is not within SCS {10.2}"):
        tfo.network({"x": tfo.Side("FR_AMR", ["12.2"], ["10.2"], 4)}, [])


def test_missing_file_and_bad_arguments(tmp_path):
    with pytest.raises(FileNotFoundError) as caught:
        tfo.load_network(str(tmp_path / "none"), str(tmp_path / "none"))
    assert str(caught.value) == f"[Errno 2] No such file or directory: '{tmp_path / 'none'}'"
    with pytest.raises(ValueError, match="threads must be at least 1"):
        tfo.network({}, [], threads=0)
    with pytest.raises(TypeError):
        tfo.network({"a": SIDES["msc"]}, [("a", "a", True)])
    empty = tfo.network({}, [])
    assert (len(empty), empty.total_calls, empty.kinds[tfo.OutcomeKind.immediate].share) == (0, 0, 0.0)
    assert tfo.plan(empty).changes == []


def test_min_rate_and_time_limit_as_the_tool_takes_them():
    """The README's network: core-3g to 5.90 4.75 and south to its whole SCS only with min_rate
    4.75, as --min-rate=4.75 (core-3g drops its 10.2)."""
    sides = {"north": tfo.preferred("FR_AMR", 1),
             "south": tfo.parse_side("UMTS_AMR_2 -----x-x x--x-x-x 2 y"),
             "core": tfo.preferred("HR_AMR", 1), "core-3g": tfo.preferred("UMTS_AMR_2", 12),
             "edge": tfo.preferred("HR_AMR", 0), "gsm": tfo.Side("GSM_EFR")}
    links = [("north", "core", 100), ("north", "south", "12.5"), ("south", "north", 1),
             ("core", "core-3g", 7), ("core-3g", "south", "2.25"), ("south", "edge", 40),
             ("edge", "core", 30), ("gsm", "gsm", 3), ("gsm", "north", 5)]
    n = tfo.network(sides, links)
    kept = tfo.plan(n, 3)
    lowered = tfo.plan(n, 3, min_rate=Decimal("4.75"))
    assert kept.min_rate is None and kept.time_limit == 10 and kept.changes == []
    assert [c.label for c in lowered.changes] == ["core-3g", "south"]
    # core-3g's change lowers no rate (core's to 4.75 alone, as many calls, would move
    # north-core's 100 from 7.40 to 4.75); south's moves 13.5 calls from 5.90 to 12.2.
    assert [(c.rate_up, c.rate_down) for c in lowered.changes] == [(0, 0), (Decimal("13.5"), 0)]
    assert (lowered.mean_rate, lowered.mean_rate_after) == (n.mean_rate, Decimal("6.786"))
    assert kept.mean_rate == kept.mean_rate_after == n.mean_rate
    assert lowered.min_rate == Decimal("4.75") and lowered.after == Decimal("195.75")
    assert tfo.plan(n, 3, min_rate=4.75).after == lowered.after
    greedy = tfo.plan(n, 3, min_rate=0, time_limit=0)
    assert greedy.found == "found, optimal" and greedy.after == lowered.after
    assert lowered.found in ("found and proven optimal by a solver", "found, optimal")
    again = pickle.loads(pickle.dumps(lowered))
    assert (again.min_rate, again.time_limit, again.after) == (lowered.min_rate, 10, lowered.after)
    assert pickle.loads(pickle.dumps(greedy)).time_limit == 0


def test_changes_that_pay_only_together_are_one_step():
    """x and y each alone make nothing immediate, together their link: one step after p's."""
    low = "-------x"
    sides = {"p": tfo.parse_side("UMTS_AMR_2 x------- x----x-x 1 n"),
             "q": tfo.parse_side("UMTS_AMR_2 -------x ---x-x-x 1 n"),
             "x": tfo.parse_side("UMTS_AMR_2 x------- x----x-x 1 n"),
             "y": tfo.parse_side("UMTS_AMR_2 ---x---- ---x-x-x 1 n")}
    n = tfo.network(sides, [("x", "y", 10), ("p", "q", 20)])
    x_low = tfo.parse_side("UMTS_AMR_2 %s x----x-x 1 n" % low)
    y_low = tfo.parse_side("UMTS_AMR_2 %s ---x-x-x 1 n" % low)
    assert tfo.decide(x_low, sides["y"]).kind not in IMMEDIATE
    assert tfo.decide(sides["x"], y_low).kind not in IMMEDIATE
    assert tfo.decide(x_low, y_low).kind in IMMEDIATE
    p = tfo.plan(n, 3, min_rate=Decimal("4.75"), time_limit=0)
    assert [(c.label, c.step, c.gained) for c in p.changes] == [("p", 1, 20), ("x", 2, 0),
                                                                ("y", 2, 10)]
    assert [[c.label for c in s.changes] for s in p.steps] == [["p"], ["x", "y"]]
    assert [(s.gained, s.lost, s.rate_up, s.rate_down, s.made, s.broken) for s in p.steps] == \
        [(20, 0, 0, 0, [1], []), (10, 0, 0, 0, [0], [])]
    assert p.steps[1].changes == p.changes[1:] and isinstance(p.steps[1].changes, tfo.Changes)
    assert repr(p.steps[1]) == "<tfo.Step 2, 2 changes>"


@pytest.mark.parametrize("call, error, text", [
    (lambda n: tfo.plan(n, min_rate=23.851), ValueError,
     "min_rate must be 0 to 23.85 kbit/s, not 23.851"),
    (lambda n: tfo.plan(n, min_rate=-1), ValueError, "min_rate must be 0 to 23.85 kbit/s, not -1"),
    (lambda n: tfo.plan(n, min_rate=Decimal("4.7501")), ValueError,
     "min_rate must be 0 to 23.85 kbit/s, not 4.7501"),
    (lambda n: tfo.plan(n, min_rate="4.75"), TypeError, "min_rate: a number or None, not str"),
    (lambda n: tfo.plan(n, min_rate=True), TypeError, "min_rate: a number or None, not bool"),
    (lambda n: tfo.plan(n, time_limit=86400.5), ValueError,
     "time_limit must be 0 to 86400 seconds, not 86400.5"),
    (lambda n: tfo.plan(n, time_limit=-0.001), ValueError,
     "time_limit must be 0 to 86400 seconds, not -0.001"),
    (lambda n: tfo.plan(n, time_limit=float("nan")), ValueError,
     "time_limit must be 0 to 86400 seconds, not nan"),
    (lambda n: tfo.plan(n, time_limit=None), TypeError, "time_limit: a number, not NoneType"),
])
def test_bad_min_rate_and_time_limit_refused_whole(call, error, text):
    with pytest.raises(error) as caught:
        call(tfo.network({"a": tfo.preferred("FR_AMR", 1)}, []))
    assert str(caught.value) == text
