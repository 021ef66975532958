# SPDX-License-Identifier: MIT
"""The Matrix as a container, the errors of hand-made values, sides written
in every way they may be given, and values that travel by pickle."""
import concurrent.futures
import pickle

import pytest
from hypothesis import given, settings, strategies as st

import tfo

AMR = ("12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75")
VALID = ("valid: GSM_FR, GSM_HR, GSM_EFR, FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, "
         "UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, "
         "UMTS_AMR-WB, UMTS_AMR_WB")


def small_matrix(**labels) -> tfo.Matrix:
    rows = [tfo.preferred("FR_AMR", 12), tfo.preferred("UMTS_AMR-WB", 5)]
    cols = [tfo.preferred("HR_AMR", 10), tfo.Side("GSM_FR"), tfo.preferred("UMTS_AMR-WB", 3)]
    return tfo.matrix(rows, cols)


def test_any_iterable_of_sides_and_its_labels():
    fr, hr, gsm = tfo.preferred("FR_AMR", 12), tfo.preferred("HR_AMR", 10), tfo.Side("GSM_FR")
    written = tfo.Side("FR_AMR", acs="x--x-x-x", scs="xxxxxxxx", macs=4, om=True)
    units = {"msc-1": fr, "msc-2": hr}
    for rows, cols, row_labels in (
            ((s for s in [fr, written]), units.values(), ("FR_AMR 12", "FR_AMR x--x-x-x xxxxxxxx 4 y")),
            ((fr, gsm), iter([hr, fr]), ("FR_AMR 12", "GSM_FR")),
            (units, {"gsm": gsm}, ("msc-1", "msc-2"))):
        m = tfo.matrix(rows, cols)
        assert m.row_labels == row_labels
        assert len(m.rows) == len(m.row_labels) and len(m.columns) == len(m.column_labels)
        for i, local in enumerate(m.rows):
            for j, distant in enumerate(m.columns):
                assert m[i, j] == tfo.decide(local, distant)
    m = tfo.matrix(units, {"gsm": gsm})
    assert m.rows == (fr, hr) and m.columns == (gsm,) and m.column_labels == ("gsm",)
    m = tfo.Matrix([fr, fr], [gsm], row_labels=["x", "y"])
    assert (m.row_labels, m.column_labels) == (("x", "y"), ("GSM_FR",))


def test_a_matrix_is_a_container_of_rows_and_cells():
    m = small_matrix()
    rows, cols = m.shape
    assert len(m) == rows == 2 and cols == 3
    assert m[0] == tuple(m[0, j] for j in range(cols)) and m[-1] == m[rows - 1]
    assert list(m) == [m[i] for i in range(rows)]
    assert m[:] == tuple(m) and m[::-1] == (m[1], m[0]) and m[5:] == ()
    assert list(m.cells()) == [cell for row in m for cell in row]
    assert sum(m.counts().values()) == rows * cols
    assert list(m.counts()) == list(tfo.Verdict) and 0 in m.counts().values()
    kinds = m.kind_counts()
    assert list(kinds) == list(tfo.OutcomeKind)
    for kind in tfo.OutcomeKind:
        assert kinds[kind] == sum(1 for d in m.cells() if d.kind is kind)
    assert repr(m) == ("<tfo.Matrix 2 x 3: immediate {immediate}, optimised {optimised}, "
                       "modified {modified}, mismatch {mismatch}, impossible {impossible}>"
                       ).format(**{k.name: n for k, n in kinds.items()})


@pytest.mark.parametrize("at,error,text", [
    (2, IndexError, "row out of the matrix of 2 rows"),
    (-3, IndexError, "row out of the matrix of 2 rows"),
    ((0, 3), IndexError, "cell (0, 3) is out of the grid of 2 x 3"),
    ((-3, 0), IndexError, "cell (-3, 0) is out of the grid of 2 x 3"),
    ("a", TypeError, "a Matrix is indexed by a row (m[i]), rows (m[a:b]) or a cell (m[i, j]), "
                     "not str"),
])
def test_out_of_the_matrix(at, error, text):
    m = small_matrix()
    with pytest.raises(error) as caught:
        m[at]
    assert str(caught.value) == text
    if isinstance(at, tuple):
        for grid in (m.verdicts, m.oacs):
            with pytest.raises(IndexError) as caught:
                grid[at]
            assert str(caught.value) == text
    with pytest.raises(TypeError) as caught:
        m.verdicts[0]
    assert str(caught.value) == "a grid is indexed by a cell (grid[i, j]), not int"


def test_to_pandas_labels_the_verdicts():
    pandas = pytest.importorskip("pandas")
    m = tfo.matrix({"a": tfo.preferred("FR_AMR", 12), "b": tfo.preferred("FR_AMR", 1)},
                   tfo.preferred_configurations("HR_AMR").values())
    frame = m.to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.index) == ["a", "b"]
    assert list(frame.columns) == [f"HR_AMR {n}" for n in tfo.preferred_configurations("HR_AMR")]
    for i in range(m.shape[0]):
        for j in range(m.shape[1]):
            assert frame.iat[i, j] is m.verdicts[i, j]
    # Sorted as the tool sorts: the counts of each verdict that occurs.
    counted = frame.stack().value_counts().sort_index()
    assert list(counted.items()) == [(v, n) for v, n in sorted(m.counts().items()) if n]


# A call and the error it raises, with its whole text.
ERRORS = [
    (lambda: tfo.Side("FR_AMR", acs="12.2", om="y"), TypeError,
     "om: True or False (whether the side may modify its configuration), not str 'y'"),
    (lambda: tfo.Side("FR_AMR", acs="12.2", om=1), TypeError,
     "om: True or False (whether the side may modify its configuration), not int 1"),
    (lambda: tfo.Side("FR_AMR", acs="12.2", macs="4"), TypeError, "macs: an int, not str"),
    (lambda: tfo.Side("FR_AMR", acs=[1]), TypeError,
     "acs: a mode is named by a str such as '12.2', not int 1"),
    (lambda: tfo.Side("FR_AMR", acs=3), TypeError,
     "acs: a mode name, an 8-character mode string, an iterable of mode names or a tfo.ModeSet, "
     "not int"),
    (lambda: tfo.Side(3), TypeError, "type: a codec type name such as 'FR_AMR', not int"),
    (lambda: tfo.Side("NOPE"), ValueError, f"unknown codec type 'NOPE' ({VALID})"),
    (lambda: tfo.Side("FR_AMR", acs="1"), ValueError,
     "acs: no AMR mode is named '1'; the modes are 12.2, 10.2, 7.95, 7.40, 6.70, 5.90, 5.15, "
     "4.75"),
    (lambda: tfo.Side("UMTS_AMR-WB", acs=["12.2"]), ValueError,
     "acs: no AMR-WB mode is named '12.2'; the modes are 23.85, 15.85, 12.65, 8.85, 6.60"),
    (lambda: tfo.Side("FR_AMR", acs="--------"), ValueError,
     "acs: the mode string '--------' names no mode (x for each mode of the set, 12.2 first)"),
    (lambda: tfo.Side("FR_AMR"), ValueError,
     "no line gives this side: FR_AMR needs an ACS of one mode or more; it has none"),
    (lambda: tfo.Side("FR_AMR", acs=["12.2", "4.75"]), ValueError,
     "no line gives this side: ACS {12.2 4.75} has 2 modes, more than MACS 1"),
    (lambda: tfo.Side("FR_AMR", acs="12.2", scs="4.75"), ValueError,
     "no line gives this side: ACS {12.2} is not within SCS {4.75}: {12.2} is not in it"),
    (lambda: tfo.Side("FR_AMR", acs="12.2", macs=9), ValueError,
     "no line gives this side: MACS 9 is above 4, the most FR_AMR carries"),
    (lambda: tfo.Side("UMTS_AMR", acs="12.2", macs=-1 << 70), ValueError,
     "no line gives this side: MACS -2147483648 is not 1 to 8"),
    (lambda: tfo.Side("HR_AMR", acs="12.2"), ValueError,
     "no line gives this side: HR_AMR carries neither 12.2 nor 10.2, and SCS {12.2} holds "
     "{12.2}"),
    (lambda: tfo.Side("UMTS_AMR-WB", acs=["23.85"]), ValueError,
     "no line gives this side: UMTS_AMR-WB ACS {23.85} SCS {23.85} MACS 1 OM 0 is none of its "
     "preferred configurations, 0 to 5"),
    (lambda: tfo.Side("GSM_FR", acs="12.2"), ValueError,
     "no line gives this side: GSM_FR has no mode sets: its ACS and SCS are empty and its MACS "
     "is 1"),
    (lambda: tfo.parse_side("FR_AMR 12 HR_AMR 10"), tfo.ParseError,
     "text after the side: 'HR_AMR 10' (not_supported)"),
    (lambda: tfo.parse_side("FR_AMR 99"), tfo.ParseError,
     "FR_AMR has no preferred configuration 99; it has 0 to 15 (local_preferred_not_allowed)"),
    (lambda: tfo.parse_side(b"\xff 1"), tfo.ParseError,
     f"unknown codec type '\\xff' ({VALID}) (unknown_local_type)"),
    (lambda: tfo.matrix([tfo.Side("GSM_FR"), "FR_AMR 1"], []), TypeError,
     "rows: item 1 is str, not tfo.Side"),
    (lambda: tfo.matrix([], 3), TypeError, "cols: an iterable of tfo.Side, not int"),
    (lambda: tfo.matrix([], [], threads=0), ValueError, "threads must be at least 1"),
    (lambda: tfo.Matrix([tfo.Side("GSM_FR")], [], row_labels=[]), ValueError,
     "as many labels as sides: 0 labels for 1 sides"),
]


@pytest.mark.parametrize("call,error,text", ERRORS)
def test_errors_say_the_value_and_what_is_allowed(call, error, text):
    with pytest.raises(error) as caught:
        call()
    assert type(caught.value) is error
    assert str(caught.value) == text


@st.composite
def amr_sides(draw) -> tfo.Side:
    """Any narrowband AMR side that a line gives, written out or by number."""
    type_ = draw(st.sampled_from(["FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR", "UMTS_AMR_2"]))
    if draw(st.booleans()):
        return draw(st.sampled_from(list(tfo.preferred_configurations(type_).values())))
    modes = AMR[2:] if type_ == "HR_AMR" else AMR
    scs = draw(st.lists(st.sampled_from(modes), min_size=1, unique=True))
    acs = draw(st.lists(st.sampled_from(scs), min_size=1, max_size=4, unique=True))
    macs = draw(st.integers(len(acs), 4 if type_ in ("FR_AMR", "HR_AMR", "OHR_AMR") else 8))
    return tfo.Side(type_, acs=acs, scs=scs, macs=macs, om=draw(st.booleans()))


@settings(max_examples=300, deadline=None)
@given(amr_sides())
def test_a_side_is_made_alike_from_names_mode_strings_and_sets(side):
    def marks(s: tfo.ModeSet) -> str:
        return "".join("x" if name in s else "-" for name in AMR)

    same = [
        tfo.Side(side.type, acs=side.acs, scs=side.scs, macs=side.macs, om=side.om),
        tfo.Side(side.type, acs=list(side.acs), scs=set(side.scs), macs=side.macs, om=side.om),
        tfo.Side(side.type, acs=marks(side.acs), scs=marks(side.scs), macs=side.macs,
                 om=side.om),
        tfo.parse_side(str(side)),
        tfo.parse_side(f"{side.type} {marks(side.acs)} {marks(side.scs)} {side.macs} "
                       f"{'y' if side.om else 'n'}"),
        eval(repr(side), {"tfo": tfo}),
    ]
    if len(side.acs) == 1:
        same.append(tfo.Side(side.type, acs=side.acs.names[0], scs=side.scs, macs=side.macs,
                             om=side.om))
    assert all(other == side and hash(other) == hash(side) for other in same)
    assert (str(side) == f"{side.type} {side.number}") == (side.number is not None)


def same_matrix(a: tfo.Matrix, b: tfo.Matrix) -> bool:
    return (a.rows, a.columns, a.row_labels, a.column_labels, a.counts()) == (
        b.rows, b.columns, b.row_labels, b.column_labels, b.counts()) and bytes(
        memoryview(a.verdicts)) == bytes(memoryview(b.verdicts)) and bytes(
        memoryview(a.oacs)) == bytes(memoryview(b.oacs))


def test_values_pickle():
    case = tfo.parse_case("FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n")
    d = tfo.decide(*case)
    m = tfo.matrix({"a": case.local, "b": tfo.Side("GSM_EFR")}, [case.distant, case.local])
    values = [case, case.local, d, d.iacs, tfo.ModeSet(["23.85"]), d.verdict, d.kind,
              tfo.Rejection.local_OM, d.pair_class]
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        for value in values:
            again = pickle.loads(pickle.dumps(value, protocol))
            assert again == value and type(again) is type(value)
        assert same_matrix(pickle.loads(pickle.dumps(m, protocol)), m)
    assert pickle.loads(pickle.dumps(d)).explain() == d.explain()
    assert pickle.loads(pickle.dumps(case)).local is not case.local


def test_a_pickled_side_no_line_gives_is_refused():
    good = pickle.dumps(tfo.preferred("FR_AMR", 1), 0)
    bad = good.replace(b"I4\n", b"I9\n", 1)
    assert bad != good
    with pytest.raises(ValueError) as caught:
        pickle.loads(bad)
    assert str(caught.value) == "no line gives this side: MACS 9 is above 4, the most FR_AMR carries"


def decide_line(line: str) -> tfo.Decision:
    return tfo.decide(*tfo.parse_case(line))


def read_line(line: str) -> tfo.Case:
    return tfo.parse_case(line)


def same(value):
    return value


def test_values_travel_to_other_processes():
    lines = ["FR_AMR 12 HR_AMR 10", "UMTS_AMR-WB 5 OFR_AMR-WB 2", "UMTS_AMR 1 UMTS_AMR_2 1"]
    m = tfo.matrix(tfo.preferred_configurations("FR_AMR").values(),
                   tfo.preferred_configurations("HR_AMR").values())
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        decided = list(pool.map(decide_line, lines))
        cases = list(pool.map(read_line, lines))
        matrices = list(pool.map(same, [m]))
    assert decided == [decide_line(line) for line in lines]
    assert cases == [tfo.parse_case(line) for line in lines]
    assert same_matrix(matrices[0], m)
