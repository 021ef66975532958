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
    assert isinstance(got, tfo.Case) and len(got) == 2 and got == (got.local, got.distant)
    for side, (type_, acs, scs, macs, om) in zip(got, (local, distant)):
        assert side.type == type_
        if acs is not None:
            assert (side.acs, side.scs, side.macs, side.om) == (modes(acs), modes(scs), macs, om)
        assert isinstance(side.acs, tfo.ModeSet) and isinstance(side.macs, int)


# A line, the rejection code it gives, the tool's message and the detail.
REJECTED = [
    ("", "not_supported", "ERROR! This combination of parameters is not supported by this program",
     "the line fits none of the three formats 'TYPE N TYPE N', 'TYPE N TYPE ACS SCS MACS OM' and "
     "'TYPE ACS SCS MACS OM TYPE ACS SCS MACS OM'"),
    ("XX 1 FR_AMR 1", "unknown_local_type", "ERROR: unknown local Codec Type",
     "local side: unknown codec type 'XX' (valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, "
     "OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, "
     "OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB)"),
    ("FR_AMR 99 HR_AMR 1", "local_preferred_not_allowed",
     "ERROR in local Codec Type: This Preferred Configuration is not allowed",
     "local side: FR_AMR has no preferred configuration 99; it has 0 to 15"),
    ("FR_AMR 1 HR_AMR 6", "distant_preferred_not_allowed",
     "ERROR in distant Codec Type: This Preferred Configuration is not allowed",
     "distant side: HR_AMR has no preferred configuration 6; it has 0 to 5 and 8 to 10"),
    ("FR_AMR-WB x------x x------x 1 y GSM_FR - - 1 n", "local_type_not_allowed",
     "ERROR: local Codec Type not allowed here",
     "local side: FR_AMR-WB cannot be written out: an AMR-WB side is given by its preferred "
     "number, 0 and 1"),
    ("FR_AMR 1 FR_AMR xxxxxxxx xxxxxxxx 9 y", "distant_MACS_above_4",
     "ERROR: d_MACS bigger than 4", "distant side: MACS 9 is above 4, the most FR_AMR carries"),
    ("HR_AMR x------x x------x 2 y GSM_FR - - 1 n", "local_HR_AMR_modes",
     "ERROR: Highest two AMR modes not allowed in local HR_AMR:",
     "local side: HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2 4.75} holds {12.2}"),
    ("FR_AMR 1 FR_AMR x------x -------x 2 y", "distant_ACS_not_in_SCS",
     "ERROR: d_ACS not in d_SCS",
     "distant side: ACS {12.2 4.75} is not within SCS {4.75}: {12.2} is not in it"),
    ("UMTS_AMR xxx----- xxx----- 2 y GSM_FR - - 1 n", "local_too_many_modes",
     "ERROR: More modes in l_ACS than what l_MACS allows",
     "local side: ACS {12.2 10.2 7.95} has 3 modes, more than MACS 2"),
]


@pytest.mark.parametrize("line,code,message,detail", REJECTED)
def test_parse_case_raises_parse_error(line, code, message, detail):
    with pytest.raises(tfo.ParseError) as caught:
        tfo.parse_case(line)
    error = caught.value
    assert isinstance(error, ValueError)
    assert error.code is tfo.Rejection[code]
    assert error.message == message
    assert error.detail == detail
    assert str(error) == f"{detail} ({code})"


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
    ("FR_AMR 12 HR_AMR 10", "not_supported"),
    ("FR_AMR x--x-x-x xxxxxxxx 4 yes", "not_supported"),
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
    (b"UMTS_AMR2", 0, "UMTS_AMR2 0 GSM_FR 1"),
]


@pytest.mark.parametrize("type_,number,line", PREFERRED)
def test_preferred_is_the_side_a_line_gives(type_, number, line):
    assert tfo.preferred(type_, number) == tfo.parse_case(line)[0]


VALID = ("valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, "
         "UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, "
         "UMTS_AMR-WB, UMTS_AMR_WB")


# preferred() names one type and one number: its errors speak of no side.
@pytest.mark.parametrize("type_,number,code,detail", [
    ("FR_AMR", 99, "local_preferred_not_allowed",
     "FR_AMR has no preferred configuration 99; it has 0 to 15"),
    ("FR_AMR", 2**40, "local_preferred_not_allowed",
     "FR_AMR has no preferred configuration 2147483647; it has 0 to 15"),
    ("HR_AMR", 7, "local_preferred_not_allowed",
     "HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10"),
    ("GSM_EFR", 1, "local_preferred_not_allowed",
     "GSM_EFR has no preferred configurations; a GSM type has no mode sets"),
    ("FR", 1, "unknown_local_type", f"unknown codec type 'FR' ({VALID})"),
    ("FR_AMR 1", 1, "unknown_local_type", f"unknown codec type 'FR_AMR 1' ({VALID})"),
])
def test_preferred_raises_parse_error(type_, number, code, detail):
    with pytest.raises(tfo.ParseError) as caught:
        tfo.preferred(type_, number)
    assert caught.value.code is tfo.Rejection[code]
    assert str(caught.value) == f"{detail} ({code})"
    assert caught.value.detail == detail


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


def test_side_is_an_immutable_value_whose_repr_reads_back():
    sides = [tfo.preferred(t, n) for t, n in [("FR_AMR", 12), ("HR_AMR", 1), ("UMTS_AMR-WB", 5)]]
    sides.append(tfo.Side("GSM_EFR"))
    sides.append(tfo.parse_side("OHR_AMR x------x x-x----x 2 y"))
    for side in sides:
        again = eval(repr(side), {"tfo": tfo})
        assert again == side and hash(again) == hash(side)
        assert pickle.loads(pickle.dumps(side)) == side
        with pytest.raises(AttributeError):
            side.macs = 3
        with pytest.raises(AttributeError):
            side.extra = 1
        with pytest.raises(AttributeError):
            side.acs.bits = 1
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
