# SPDX-License-Identifier: MIT
"""Listing the types and their configurations as --list does, the kinds of
outcome as --matrix shows them, and the order of verdicts, kinds, sides and
modes."""
import json
import random
import subprocess

import pytest
from hypothesis import given, strategies as st

import tfo

NAMES = ("GSM_FR", "GSM_HR", "GSM_EFR", "FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2",
         "UMTS_AMR2", "FR_AMR-WB", "FR_AMR_WB", "OHR_AMR-WB", "OHR_AMR_WB", "OFR_AMR-WB",
         "OFR_AMR_WB", "UMTS_AMR-WB", "UMTS_AMR_WB")


def listed(tool: str, name: str) -> dict:
    return json.loads(subprocess.run([tool, "--json", "--list", name], capture_output=True,
                                     check=True).stdout)


def test_codec_types_are_the_types_the_tool_lists_in_its_order(tool):
    refused = subprocess.run([tool, "--list", "NOPE"], capture_output=True, text=True)
    assert refused.stderr.startswith(f"tfo-decide: unknown codec type 'NOPE' (valid: "
                                     f"{', '.join(NAMES)})")
    types = [listed(tool, name)["type"] for name in NAMES]
    assert tfo.codec_types() == tuple(dict.fromkeys(types))
    assert len(tfo.codec_types()) == 12


def test_preferred_configurations_are_those_of_list(tool):
    for name in NAMES:
        want = listed(tool, name)
        configs = tfo.preferred_configurations(name)
        assert list(configs) == [c["number"] for c in want["configurations"]], name
        for config, (number, side) in zip(want["configurations"], configs.items()):
            # Mode names in the tool's order, highest rate first.
            assert (side.type, side.acs.names, side.scs.names, side.macs, side.om) == (
                config["type"], tuple(config["ACS"]), tuple(config["SCS"]), config["MACS"],
                config["OM"]), (name, number)
            # FR_AMR-WB and OHR_AMR-WB give one side by two numbers.
            assert configs[side.number] == side and side.number <= number
        # preferred() gives exactly these numbers, and a line gives the same sides.
        for number in range(-3, 40):
            if number in configs:
                assert tfo.preferred(name, number) == configs[number]
                assert tfo.parse_case(f"{name} {number} GSM_FR 1").local == configs[number]
            else:
                with pytest.raises(tfo.ParseError):
                    tfo.preferred(name, number)
    assert tfo.preferred_configurations("GSM_EFR") == {}
    with pytest.raises(tfo.ParseError) as caught:
        tfo.preferred_configurations("NOPE")
    assert caught.value.code is tfo.Rejection.unknown_local_type


def test_kinds_and_cells_are_those_of_the_matrix_view(tool):
    for rows, cols in (("FR_AMR", "HR_AMR"), ("UMTS_AMR", "UMTS_AMR_2"),
                       ("OFR_AMR-WB", "UMTS_AMR-WB"), ("GSM_FR", "FR_AMR")):
        want = json.loads(subprocess.run([tool, "--json", "--matrix", rows, cols],
                                         capture_output=True, check=True).stdout)
        row_sides = tfo.preferred_configurations(rows).values() or [tfo.Side(rows)]
        m = tfo.matrix(row_sides, tfo.preferred_configurations(cols).values())
        assert m.shape == (len(want["rows"]), len(want["columns"]))
        for i, row in enumerate(want["cells"]):
            for j, cell in enumerate(row):
                d = m[i, j]
                assert (d.verdict.name, d.kind.letter, d.oacs.names) == (
                    cell["verdict"], cell["kind"], tuple(cell["oACS"])), (rows, cols, i, j)
                assert m.verdicts[i, j] is d.verdict and m.oacs[i, j] == d.oacs
                assert d.verdict.kind is d.kind
        assert {k.letter: n for k, n in m.kind_counts().items()} == want["counts"]
        assert list(m.kind_counts()) == list(tfo.OutcomeKind)


def test_immediate_verdicts_are_those_of_the_two_at_once_kinds():
    at_once = {tfo.OutcomeKind.immediate, tfo.OutcomeKind.optimised}
    for verdict in tfo.Verdict:
        assert verdict.is_immediate == (verdict.kind in at_once), verdict
    d = tfo.decide(*tfo.parse_case("FR_AMR 12 HR_AMR 10"))
    assert d.is_immediate and d.kind is tfo.OutcomeKind.immediate
    assert [k.letter for k in tfo.OutcomeKind] == ["I", "O", "M", "R", "-"]
    assert tfo.OutcomeKind.immediate.meaning


def test_verdicts_kinds_and_rejections_sort_in_the_tools_order():
    rng = random.Random(7)
    for kind in (tfo.Verdict, tfo.OutcomeKind, tfo.Rejection, tfo.PairClass):
        members = list(kind)
        shuffled = members[:]
        rng.shuffle(shuffled)
        assert sorted(shuffled) == members
        assert [m.value for m in members] == sorted(m.value for m in members)
    with pytest.raises(TypeError):
        tfo.Verdict.not_possible < tfo.OutcomeKind.immediate  # noqa: B015
    sides = list(tfo.preferred_configurations("FR_AMR").values())
    m = tfo.matrix(sides, sides)
    assert list(m.counts()) == list(tfo.Verdict)
    assert [v for v, _ in sorted(m.counts().items())] == list(tfo.Verdict)


def every_listed_side() -> list[tfo.Side]:
    """Every type's sides in the tool's order: its listed configurations by
    number (a GSM type's one side), then two written-out ones for the AMR types."""
    sides = []
    for type_ in tfo.codec_types():
        configs = list(tfo.preferred_configurations(type_).values())
        sides.extend(configs or [tfo.Side(type_)])
        if type_ in ("FR_AMR", "UMTS_AMR"):
            sides.append(tfo.Side(type_, acs="4.75", scs="x------x", macs=1, om=True))
            sides.append(tfo.Side(type_, acs="12.2", scs="x------x", macs=1, om=True))
    return sides


def test_sides_sort_as_the_tool_lists_them():
    want = every_listed_side()
    rng = random.Random(11)
    for _ in range(5):
        shuffled = want[:]
        rng.shuffle(shuffled)
        assert sorted(shuffled) == want
    low, high = tfo.preferred("FR_AMR", 0), tfo.preferred("FR_AMR", 15)
    assert low < high and high > low and low <= low and sorted([high, low]) == [low, high]
    with pytest.raises(TypeError):
        low < "FR_AMR 0"  # noqa: B015


AMR = ("12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75")
WB = ("23.85", "15.85", "12.65", "8.85", "6.60")


@st.composite
def mode_sets(draw, wideband=None):
    wide = draw(st.booleans()) if wideband is None else wideband
    bits = draw(st.integers(0, 31 if wide else 255))
    return tfo.ModeSet.from_bits(bits, wide)


@given(mode_sets())
def test_a_mode_set_goes_between_names_and_bits_in_rate_order(s):
    names = WB if s.wideband else AMR
    want = tuple(name for i, name in enumerate(names) if s.bits >> (len(names) - 1 - i) & 1)
    assert s.names == tuple(s) == want
    assert [float(n) for n in s] == sorted((float(n) for n in s), reverse=True)
    assert len(s) == bin(s.bits).count("1") and bool(s) == (s.bits != 0)
    assert all(name in s for name in s) and not any(n in s for n in names if n not in want)
    assert tfo.ModeSet(list(s), wideband=s.wideband) == s
    assert tfo.ModeSet.from_bits(s.bits, s.wideband) == s
    assert s == frozenset(want) and s == set(want) and hash(s) == hash(frozenset(want))
    assert eval(repr(s), {"tfo": tfo}) == s
    assert str(s) == "{" + " ".join(want) + "}"
    if not s.wideband and s.bits:
        marks = "".join("x" if name in want else "-" for name in AMR)
        assert tfo.ModeSet(marks) == s
        assert tfo.ModeSet(marks.upper().replace("-", ".")) == s


@given(st.booleans().flatmap(lambda wide: st.tuples(mode_sets(wide), mode_sets(wide))))
def test_mode_set_operations_are_those_of_frozensets(pair):
    a, b = pair
    fa, fb = frozenset(a), frozenset(b)
    assert (a & b) == fa & fb and (a | b) == fa | fb and (a - b) == fa - fb
    assert tuple(a | b) == tuple(n for n in (WB if a.wideband else AMR) if n in fa | fb)
    assert (a <= b) == (fa <= fb) and (a < b) == (fa < fb)
    assert (a >= b) == (fa >= fb) and (a > b) == (fa > fb)
    assert (a <= set(b)) == (fa <= fb)
    assert (a == b) == (a.bits == b.bits)


def test_mode_sets_of_two_families_do_not_mix():
    amr, wb = tfo.ModeSet("12.2"), tfo.ModeSet("23.85")
    assert wb.wideband and not amr.wideband and amr != wb
    assert tfo.ModeSet() == tfo.ModeSet(wideband=True) == frozenset()
    with pytest.raises(ValueError) as caught:
        amr | wb
    assert str(caught.value) == "the other set: AMR-WB modes where AMR modes are wanted"
    with pytest.raises(ValueError) as caught:
        amr | {"23.85"}
    assert str(caught.value) == ("the other set: no AMR mode is named '23.85'; the modes are "
                                 "12.2, 10.2, 7.95, 7.40, 6.70, 5.90, 5.15, 4.75")
    with pytest.raises(ValueError):
        tfo.ModeSet.from_bits(32, wideband=True)
    assert tfo.ModeSet.from_bits(255).names == AMR
