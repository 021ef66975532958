# SPDX-License-Identifier: MIT
"""The rates of a network's links against tfo.decide(), the calls-weighted
means against exact fractions, and both against the tool's --json."""
import json
import subprocess
from decimal import Decimal
from fractions import Fraction

import tfo

# Pairs of every family that run TFO at once, with and without an
# optimisation, and some that do not.
SIDE_TEXTS = {
    "fr-y": "FR_AMR ---x-x-x xxxxxxxx 4 y",
    "fr-n": "FR_AMR x--x-x-x xxxxxxxx 4 n",
    "hr": "HR_AMR ---x-x-x --xxxxxx 3 n",
    "wb1": "UMTS_AMR-WB 1",
    "wb2": "UMTS_AMR-WB 2",
    "wb4": "UMTS_AMR-WB 4",
    "fwb": "FR_AMR-WB 1",
    "efr": "GSM_EFR 0",
    "gfr": "GSM_FR 0",
    "ghr": "GSM_HR 0",
    "umts": "UMTS_AMR 3",
}
SIDES = {label: tfo.parse_side(text) for label, text in SIDE_TEXTS.items()}
LINKS = [
    ("fr-y", "fr-n", "12.5"),   # O: 7.40 -> 12.2
    ("fr-n", "hr", 100),        # I
    ("wb1", "wb2", "2.25"),     # O: 12.65 -> 15.85
    ("wb4", "wb4", 7),          # I at 23.85
    ("fwb", "wb1", 40),         # I at 12.65
    ("efr", "efr", 3),
    ("gfr", "gfr", "0.125"),
    ("ghr", "ghr", 9),
    ("fr-y", "umts", 5),        # not possible
    ("efr", "gfr", 1),          # not possible
    ("wb4", "wb4", 0),          # no calls: a rate, no weight
]
GSM_RATES = {"GSM_FR": Decimal("13.0"), "GSM_EFR": Decimal("12.2"), "GSM_HR": Decimal("5.60")}
IMMEDIATE = {tfo.OutcomeKind.immediate, tfo.OutcomeKind.optimised}


def top(modes):
    """The highest mode's rate, written as its name."""
    return Decimal(modes.names[0])


def mean(pairs):
    """sum(calls * rate) / sum(calls), rounded to the thousandth with a half up."""
    calls = sum((c for c, _ in pairs), Fraction(0))
    if calls == 0:
        return None
    exact = sum((c * Fraction(r) for c, r in pairs), Fraction(0)) / calls
    return Decimal((exact * 1000 + Fraction(1, 2)).__floor__()) / 1000


def test_each_link_runs_at_the_highest_mode_of_its_set():
    n = tfo.network(SIDES, LINKS)
    kinds = set()
    for link in n.links:
        d = tfo.decide(SIDES[link.local], SIDES[link.distant])
        kinds.add(d.kind)
        if d.kind not in IMMEDIATE:
            assert (link.rate, link.rate_after) == (None, None), link
        elif d.pair_class is tfo.PairClass.same_gsm:
            assert link.rate == link.rate_after == GSM_RATES[SIDES[link.local].type]
        elif d.kind is tfo.OutcomeKind.optimised:
            assert (link.rate, link.rate_after) == (top(d.iacs), top(d.oacs)), link
        else:
            assert link.rate == link.rate_after == top(d.iacs), link
        if link.rate is not None:
            # Written as the modes are named: 7.40 stays 7.40.
            assert str(link.rate) in (d.iacs.names[:1] or (str(link.rate),))
    assert kinds >= IMMEDIATE | {tfo.OutcomeKind.impossible}
    assert [str(l.rate) for l in n.links[:4]] == ["7.40", "7.40", "12.65", "23.85"]
    assert [str(l.rate_after) for l in n.links[:4]] == ["12.2", "7.40", "15.85", "23.85"]


def test_mean_rates_are_exact_weighted_means():
    n = tfo.network(SIDES, LINKS)
    by_kind = {k: ([], []) for k in tfo.OutcomeKind}
    for link in n.links:
        if link.rate is not None:
            by_kind[link.kind][0].append((Fraction(link.calls), link.rate))
            by_kind[link.kind][1].append((Fraction(link.calls), link.rate_after))
    for k, (now, after) in by_kind.items():
        assert (n.kinds[k].mean_rate, n.kinds[k].mean_rate_after) == (mean(now), mean(after)), k
    everything = [p for now, _ in by_kind.values() for p in now]
    assert n.mean_rate == mean(everything)
    assert n.mean_rate_after == mean([p for _, after in by_kind.values() for p in after])
    # Kind O by hand: (12.5 * 7.40 + 2.25 * 12.65) / 14.75 = 8.200847...
    assert n.kinds[tfo.OutcomeKind.optimised].mean_rate == Decimal("8.201")
    assert n.kinds[tfo.OutcomeKind.modified].mean_rate is None
    empty = tfo.network({"a": tfo.Side("GSM_FR")}, [("a", "a", 0)])
    assert (empty.mean_rate, empty.links[0].rate) == (None, Decimal("13.0"))


def test_rates_are_the_tools(tool, tmp_path):
    n = tfo.network(SIDES, LINKS)
    sides = tmp_path / "sides"
    sides.write_text("".join(f"{label} {text}\n" for label, text in SIDE_TEXTS.items()))
    links = tmp_path / "links"
    links.write_text("".join(f"{a} {b} {c}\n" for a, b, c in LINKS))
    out = subprocess.run([tool, "--json", "--network", sides, links], capture_output=True,
                         check=True).stdout.decode()
    lines = [json.loads(line, parse_float=Decimal) for line in out.splitlines()]
    for link, record in zip(n.links, lines):
        assert (record["rate"], record["rate_after"]) == (link.rate, link.rate_after)
    summary = lines[-1]["summary"]
    assert (summary["mean_rate"], summary["mean_rate_after"]) == (n.mean_rate, n.mean_rate_after)
    for k, total in n.kinds.items():
        got = summary["kinds"][k.letter]
        assert (got["mean_rate"], got["mean_rate_after"]) == (total.mean_rate, total.mean_rate_after)
