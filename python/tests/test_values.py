# SPDX-License-Identifier: MIT
"""Parse, decide and error cases through the Python API, as tables."""
import pickle

import pytest

import tfo

AMR = ("12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75")


def modes(pattern: str, names=AMR) -> frozenset:
    """The modes marked 'x' in a pattern such as '-x--xx-x', highest first."""
    return frozenset(name for name, mark in zip(names, pattern) if mark == "x")


# A line, then (type, ACS, SCS, MACS, OM) of the local and the distant side.
PARSED = [
    ("FR_AMR 12 HR_AMR 10",
     ("FR_AMR", "-x--xx-x", "-x--xx-x", 4, False), ("HR_AMR", "---xxx-x", "---xxx-x", 4, False)),
    ("FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
     ("FR_AMR", "x--x-x-x", "xxxxxxxx", 4, True), ("HR_AMR", "---x-x-x", "--xxxxxx", 3, False)),
    ("GSM_EFR 1 FR_AMR x--x-x-x xxxxxxxx 4 y\n",
     ("GSM_EFR", "", "", 1, False), ("FR_AMR", "x--x-x-x", "xxxxxxxx", 4, True)),
    (b"UMTS_AMR2 1 GSM_HR junk ? 77 z",
     ("UMTS_AMR_2", None, None, None, None), ("GSM_HR", "", "", 1, False)),
]


@pytest.mark.parametrize("line,local,distant", PARSED)
def test_parse_case_gives_the_sides(line, local, distant):
    got = tfo.parse_case(line)
    assert isinstance(got, tuple) and len(got) == 2
    for side, (type_, acs, scs, macs, om) in zip(got, (local, distant)):
        assert side.type == type_
        if acs is not None:
            assert (side.acs, side.scs, side.macs, side.om) == (modes(acs), modes(scs), macs, om)
        assert isinstance(side.acs, frozenset) and isinstance(side.macs, int)


# A line and the rejection code it gives, with the start of its message.
REJECTED = [
    ("", "not_supported", "ERROR"),
    ("FR_AMR", "not_supported", "ERROR"),
    ("XX 1 FR_AMR 1", "unknown_local_type", "ERROR: unknown local"),
    ("FR_AMR 1 XX 1", "unknown_distant_type", "ERROR"),
    ("FR_AMR 99 HR_AMR 1", "local_preferred_not_allowed", "ERROR"),
    ("FR_AMR 1 HR_AMR 99", "distant_preferred_not_allowed", "ERROR"),
    ("FR_AMR-WB x------x x------x 1 y GSM_FR - - 1 n", "local_type_not_allowed", "ERROR"),
    ("FR_AMR 1 FR_AMR xxxxxxxx xxxxxxxx 9 y", "distant_MACS_above_4", "ERROR"),
    ("HR_AMR x------x x------x 2 y GSM_FR - - 1 n", "local_HR_AMR_modes", "ERROR"),
    ("FR_AMR 1 FR_AMR x------x -------x 2 y", "distant_ACS_not_in_SCS", "ERROR"),
]


@pytest.mark.parametrize("line,code,start", REJECTED)
def test_parse_case_raises_parse_error(line, code, start):
    with pytest.raises(tfo.ParseError) as caught:
        tfo.parse_case(line)
    error = caught.value
    assert isinstance(error, ValueError)
    assert error.code is tfo.Rejection[code]
    assert error.message.startswith(start)
    assert "\a" not in error.message and not error.message.endswith("\n")
    assert str(error) == error.message


def test_every_rejection_code_is_an_enum_member_with_the_json_name():
    names = [member.name for member in tfo.Rejection]
    assert len(names) == len(set(names)) == 23
    assert "unknown_local_type" in names and "distant_HR_AMR_modes" in names
    assert len(tfo.Verdict) == 22 and len(tfo.PairClass) == 6


# One side's text and what it gives, or its rejection code.
SIDES = [
    ("FR_AMR 12", ("FR_AMR", "-x--xx-x", "-x--xx-x", 4, False)),
    ("FR_AMR x--x-x-x xxxxxxxx 4 y", ("FR_AMR", "x--x-x-x", "xxxxxxxx", 4, True)),
    ("GSM_FR 3", ("GSM_FR", "", "", 1, False)),
    ("HR_AMR 99", "local_preferred_not_allowed"),
    ("NOPE 1", "unknown_local_type"),
    ("FR_AMR-WB x------x x------x 1 y", "local_type_not_allowed"),
    ("FR_AMR x--x-x-x xxxxxxxx 4 ?", "local_OM"),
    ("FR_AMR", "not_supported"),
]


@pytest.mark.parametrize("text,want", SIDES)
def test_parse_side(text, want):
    if isinstance(want, str):
        with pytest.raises(tfo.ParseError) as caught:
            tfo.parse_side(text)
        assert caught.value.code is tfo.Rejection[want]
        return
    side = tfo.parse_side(text)
    type_, acs, scs, macs, om = want
    assert (side.type, side.acs, side.scs, side.macs, side.om) == (
        type_, modes(acs), modes(scs), macs, om)
    # The same side as the local side of a whole line (a written-out GSM
    # distant side completes the line in either form).
    assert tfo.parse_case(text + " GSM_FR - - 1 n")[0] == side


PREFERRED = [
    ("FR_AMR", 12, "FR_AMR 12 GSM_FR 1"),
    ("UMTS_AMR-WB", 5, "UMTS_AMR-WB 5 GSM_FR 1"),
    ("OHR_AMR_WB", 1, "OHR_AMR_WB 1 GSM_FR 1"),
    ("GSM_HR", -7, "GSM_HR -7 GSM_FR 1"),
]


@pytest.mark.parametrize("type_,number,line", PREFERRED)
def test_preferred_is_the_side_a_line_gives(type_, number, line):
    assert tfo.preferred(type_, number) == tfo.parse_case(line)[0]


@pytest.mark.parametrize("type_,number,code", [
    ("FR_AMR", 99, "local_preferred_not_allowed"),
    ("FR_AMR", 2**40, "local_preferred_not_allowed"),
    ("FR", 1, "unknown_local_type"),
    ("FR_AMR 1", 1, "unknown_local_type"),
    ("", 1, "unknown_local_type"),
])
def test_preferred_raises_parse_error(type_, number, code):
    with pytest.raises(tfo.ParseError) as caught:
        tfo.preferred(type_, number)
    assert caught.value.code is tfo.Rejection[code]


# A line and what the decision gives: verdict name, pair class, iACS, oACS,
# cSCS (patterns; None for wideband sets, checked by name), cMACS.
DECIDED = [
    ("FR_AMR 12 HR_AMR 10", "immediate_FR_HR_matching", "amr",
     "----xx-x", "----xx-x", "----xx-x", 4),
    ("GSM_FR 1 GSM_FR 1", "immediate_same_gsm", "same_gsm", "", "", "", 0),
    ("GSM_FR 1 GSM_EFR 1", "not_possible", "incompatible", "", "", "", 0),
    ("UMTS_AMR 1 UMTS_AMR_2 1", "single_mode_none_can_adapt", "umts_single_mode",
     None, None, None, None),
]


@pytest.mark.parametrize("line,verdict,pair_class,iacs,oacs,cscs,cmacs", DECIDED)
def test_decide(line, verdict, pair_class, iacs, oacs, cscs, cmacs):
    d = tfo.decide(*tfo.parse_case(line))
    assert d.verdict is tfo.Verdict[verdict]
    assert d.pair_class is tfo.PairClass[pair_class]
    if iacs is not None:
        assert (d.iacs, d.oacs, d.cscs, d.cmacs) == (modes(iacs), modes(oacs), modes(cscs), cmacs)
    assert not d.text.endswith("\n") and d.text
    assert (d.local, d.distant) == tfo.parse_case(line)
    assert d == tfo.decide(*tfo.parse_case(line)) and hash(d) == hash(tfo.decide(d.local, d.distant))


def test_explain_gives_the_steps_from_class_to_verdict():
    d = tfo.decide(*tfo.parse_case("FR_AMR 12 HR_AMR 10"))
    steps = d.explain()
    assert steps[0] == "pair class amr: narrowband AMR types, decided on their mode sets"
    assert "FR-HR matching holds on iACS {6.70 5.90 4.75}" in steps
    assert steps[-1] == "verdict: immediate_FR_HR_matching"
    assert all(isinstance(step, str) and "\n" not in step for step in steps)


def test_wideband_sets_use_wideband_names():
    d = tfo.decide(tfo.preferred("UMTS_AMR-WB", 5), tfo.preferred("UMTS_AMR-WB", 5))
    assert d.pair_class is tfo.PairClass.wb_adaptive
    assert d.local.scs == {"23.85", "15.85", "12.65", "8.85", "6.60"}
    assert d.oacs <= d.local.scs and d.iacs
    assert d.report().count("\n") > 5


# Hand-made sides that no line gives: decide raises ValueError, never more.
NO_LINE_GIVES = [
    (tfo.Side("FR_AMR"), tfo.Side("GSM_FR")),
    (tfo.Side("GSM_FR"), tfo.Side("HR_AMR", acs=["12.2"], scs=["12.2"], macs=1)),
    (tfo.Side("FR_AMR", acs=["12.2"], scs=["12.2"], macs=9), tfo.Side("GSM_FR")),
    (tfo.Side("FR_AMR", acs=["12.2", "4.75"], scs=["12.2"], macs=4), tfo.Side("GSM_FR")),
    (tfo.Side("UMTS_AMR-WB", acs=["23.85"], scs=["23.85"]), tfo.Side("GSM_FR")),
    (tfo.Side("GSM_FR"), tfo.Side("GSM_FR", acs=["12.2"])),
    (tfo.Side("GSM_FR"), tfo.Side("FR_AMR", acs=["12.2"], scs=["12.2"], macs=-1 << 70)),
]


@pytest.mark.parametrize("local,distant", NO_LINE_GIVES)
def test_a_case_no_line_gives_raises_value_error(local, distant):
    with pytest.raises(ValueError) as caught:
        tfo.decide(local, distant)
    assert not isinstance(caught.value, tfo.ParseError)


@pytest.mark.parametrize("args,error", [
    (("NOPE",), ValueError),
    (("FR_AMR", ["23.85"]), ValueError),
    (("UMTS_AMR-WB", ["12.2"]), ValueError),
    (("FR_AMR", [1]), TypeError),
    ((3,), TypeError),
])
def test_side_rejects_names_it_does_not_know(args, error):
    with pytest.raises(error):
        tfo.Side(*args)


def test_side_is_an_immutable_value_whose_repr_reads_back():
    sides = [tfo.preferred(t, n) for t, n in
             [("FR_AMR", 12), ("HR_AMR", 1), ("UMTS_AMR-WB", 5), ("GSM_EFR", 1)]]
    sides.append(tfo.parse_side("OHR_AMR x------x x-x----x 2 y"))
    for side in sides:
        again = eval(repr(side), {"tfo": tfo})
        assert again == side and hash(again) == hash(side)
        assert pickle.loads(pickle.dumps(side)) == side
        with pytest.raises(AttributeError):
            side.macs = 3
        with pytest.raises(AttributeError):
            side.extra = 1
    assert len(set(sides)) == len(sides)
    assert sides[0] != "FR_AMR 12" and sides[0] != sides[1]


def test_decision_is_immutable():
    d = tfo.decide(*tfo.parse_case("FR_AMR 12 HR_AMR 10"))
    for name in ("verdict", "text", "iacs", "cmacs"):
        with pytest.raises(AttributeError):
            setattr(d, name, None)


def test_bad_argument_types_raise_type_error():
    for call in (lambda: tfo.parse_case(12), lambda: tfo.parse_side(None),
                 lambda: tfo.decide("FR_AMR 12", "HR_AMR 10")):
        with pytest.raises(TypeError):
            call()


def test_version_and_docstrings():
    assert tfo.__version__.count(".") == 2
    for name in tfo.__all__:
        if name != "__version__":
            assert getattr(tfo, name).__doc__, name
    for cls in (tfo.Side, tfo.Decision):
        for attr in vars(cls).values():
            if isinstance(attr, property):
                assert attr.__doc__
