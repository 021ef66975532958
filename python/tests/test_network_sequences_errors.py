# SPDX-License-Identifier: MIT
"""The network's links, units and changes as sequences checked against the
lists they stand for; networks and plans through pickle; calls of every
type; the errors of paths, of K and of values of the wrong type, each with
its whole text."""
import collections.abc
import errno
import os
import pathlib
import pickle
import subprocess
from decimal import ROUND_HALF_EVEN, Decimal

import pytest
from hypothesis import given, settings, strategies as st

import tfo

SIDES = {
    "bsc-north": tfo.parse_side("FR_AMR x--x-x-x xxxxxxxx 4 y"),
    "bsc-south": tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n"),
    "rnc-east": tfo.parse_side("UMTS_AMR_2 --x-x--x --x-xx-x 3 n"),
    "msc": tfo.Side("GSM_EFR"),
    "wb": tfo.preferred("UMTS_AMR-WB", 2),
}
LINKS = [
    ("bsc-north", "bsc-south", "12.5"),
    ("bsc-south", "rnc-east", 3),
    ("rnc-east", "bsc-north"),
    ("msc", "msc", "7.125"),
    ("bsc-north", "wb", 2),
    ("bsc-south", "bsc-south", 1),
    ("rnc-east", "bsc-south", "40"),
]
NETWORK = tfo.network(SIDES, LINKS)
PLAN = tfo.plan(NETWORK, 3)


def fields(link):
    return (link.local, link.distant, link.calls, link.kind, link.verdict)


def unit_fields(unit):
    return (unit.label, unit.side, unit.links, unit.calls, unit.calls_by_kind,
            unit.calls_not_immediate)


def change_fields(change):
    return (change.label, change.before, change.after, change.gained, change.lost, change.made,
            change.broken)


# Each sequence, what its items are made of, and the list it stands for,
# built here from the network's parts.
SEQUENCES = [
    ("links", lambda: NETWORK.links, fields, tfo.Links),
    ("units", lambda: NETWORK.units, unit_fields, tfo.Units),
    ("changes", lambda: PLAN.changes, change_fields, tfo.Changes),
]


@pytest.mark.parametrize("name, get, key, kind", SEQUENCES, ids=[s[0] for s in SEQUENCES])
def test_a_sequence_behaves_as_the_list_of_its_items(name, get, key, kind):
    view = get()
    items = list(view)
    assert isinstance(view, kind) and isinstance(view, collections.abc.Sequence)
    assert len(view) == len(items) > 0
    assert [key(x) for x in items] == [key(view[i]) for i in range(len(items))]
    assert [key(x) for x in reversed(view)] == [key(x) for x in reversed(items)]
    assert key(view[-1]) == key(items[-1]) and key(view[-len(items)]) == key(items[0])
    # Equal to a list or tuple of equal items, also of another access's.
    assert view == items and view == tuple(items) and view == get() and not view != items
    assert view != items[:-1] and view != items + items[:1]
    assert view != set() and view != "x"
    for item in items:
        assert item in view and view.index(item) == items.index(item)
        assert pickle.loads(pickle.dumps(item)) == item
        assert view.count(item) == items.count(item) and hash(item) == hash(get()[items.index(item)])
    with pytest.raises(TypeError, match="unhashable"):
        hash(view)
    noun = name[:-1]
    assert repr(view) == f"<tfo.{kind.__name__} {len(items)} {noun}{'' if len(items) == 1 else 's'}>"
    assert repr(view[:1]) == f"<tfo.{kind.__name__} 1 {noun}>"
    assert repr(view[:0]) == f"<tfo.{kind.__name__} 0 {name}>"


@pytest.mark.parametrize("name, get, key, kind", SEQUENCES, ids=[s[0] for s in SEQUENCES])
@settings(deadline=None)  # a plan through pickle is searched again
@given(data=st.data())
def test_slices_and_indices_pick_what_a_list_picks(name, get, key, kind, data):
    view = get()
    items = list(view)
    n = len(items)
    # Slices of slices, of any start, stop and step, negative ones too.
    picked, expected = view, items
    for _ in range(data.draw(st.integers(1, 3))):
        bounds = st.none() | st.integers(-n - 2, n + 2)
        cut = slice(data.draw(bounds), data.draw(bounds),
                    data.draw(st.none() | st.integers(-3, 3).filter(lambda s: s != 0)))
        picked, expected = picked[cut], expected[cut]
        assert isinstance(picked, kind) and len(picked) == len(expected)
        assert [key(x) for x in picked] == [key(x) for x in expected]
        assert [key(x) for x in reversed(picked)] == [key(x) for x in reversed(expected)]
        assert picked == expected
        # Through pickle, as the same slice of a network made again.
        again = pickle.loads(pickle.dumps(picked))
        assert isinstance(again, kind) and again == expected
    i = data.draw(st.integers(-len(expected) - 2, len(expected) + 2))
    if -len(expected) <= i < len(expected):
        assert key(picked[i]) == key(expected[i])
    else:
        with pytest.raises(IndexError) as caught:
            picked[i]
        assert str(caught.value) == f"index {i} is out of the {len(expected)} items"


def test_what_a_sequence_refuses():
    links = NETWORK.links
    for at, error, text in [
            ("a", TypeError, "Links indices are integers or slices, not str"),
            (1.0, TypeError, "Links indices are integers or slices, not float"),
            ((0, 1), TypeError, "Links indices are integers or slices, not tuple"),
            (len(LINKS), IndexError, f"index {len(LINKS)} is out of the {len(LINKS)} items"),
            (-len(LINKS) - 1, IndexError,
             f"index {-len(LINKS) - 1} is out of the {len(LINKS)} items")]:
        with pytest.raises(error) as caught:
            links[at]
        assert str(caught.value) == text
    with pytest.raises(ValueError) as caught:
        links[1:].index(links[0])
    assert str(caught.value) == f"{links[0]!r} is not in the Links"
    with pytest.raises(ValueError, match="slice step cannot be zero"):
        links[::0]
    empty = tfo.network({}, [])
    assert list(empty.links) == [] and empty.links == [] and list(reversed(empty.links)) == []
    assert tfo.plan(empty).changes == [] and len(empty.units) == 0


def test_a_sequence_outlives_its_network_and_items_compare_by_value():
    links = tfo.network(SIDES, LINKS).links   # the network itself is gone
    assert links == NETWORK.links and links[2:4] == NETWORK.links[2:4]
    # Another network of the same sides and links: equal links; other calls: not.
    other = tfo.network(SIDES, [(a, b, "99") for a, b, *_ in LINKS])
    assert [a == b for a, b in zip(other.links, NETWORK.links)] == \
        [l.calls == 99 for l in NETWORK.links]
    assert NETWORK.units[0] != other.units[0] and NETWORK.links[0] != "x"
    assert len({*NETWORK.links, *tfo.network(SIDES, LINKS).links}) == len(set(LINKS))


def test_networks_and_plans_pickle_as_they_were(tmp_path):
    (tmp_path / "sides").write_text(
        "bsc-north FR_AMR x--x-x-x xxxxxxxx 4 y\nbsc-south HR_AMR ---x-x-x --xxxxxx 3 n\n"
        "rnc-east UMTS_AMR_2 --x-x--x --x-xx-x 3 n\nmsc GSM_EFR 1\nwb UMTS_AMR-WB 2\n")
    (tmp_path / "links").write_text("".join(" ".join(map(str, link)) + "\n" for link in LINKS))
    loaded = tfo.load_network(tmp_path / "sides", tmp_path / "links")
    for network in (NETWORK, loaded, tfo.network({}, [])):
        again = pickle.loads(pickle.dumps(network))
        assert type(again) is tfo.Network
        assert (again.labels, again.sides, again.links, again.units, again.top_units) == \
            (network.labels, network.sides, network.links, network.units, network.top_units)
        assert [(t.links, t.calls, t.share) for t in again.kinds.values()] == \
            [(t.links, t.calls, t.share) for t in network.kinds.values()]
        assert (again.total_calls, again.immediate_calls, repr(again)) == \
            (network.total_calls, network.immediate_calls, repr(network))
    assert loaded.links == NETWORK.links
    for plan in (PLAN, tfo.plan(NETWORK, 1), tfo.Plan(loaded, k=2, threads=1)):
        again = pickle.loads(pickle.dumps(plan))
        assert type(again) is tfo.Plan and again.changes == plan.changes
        assert (again.before, again.after, again.optimal, again.bound, again.k, repr(again)) == \
            (plan.before, plan.after, plan.optimal, plan.bound, plan.k, repr(plan))
    # The constructors are the functions.
    assert tfo.Network(SIDES, LINKS, threads=1).links == NETWORK.links
    assert tfo.Plan(NETWORK, 3).changes == PLAN.changes and PLAN.k == 3


def step_fields(step):
    return (list(step.changes), step.gained, step.lost, step.rate_up, step.rate_down, step.made,
            step.broken, repr(step))


def test_steps_and_curve_points_pickle_as_a_change_does():
    """A step as its plan's step at its index, a joint one too; a curve point as its values."""
    joint = tfo.network({"p": tfo.parse_side("UMTS_AMR_2 x------- x----x-x 1 n"),
                         "q": tfo.parse_side("UMTS_AMR_2 -------x ---x-x-x 1 n"),
                         "x": tfo.parse_side("UMTS_AMR_2 x------- x----x-x 1 n"),
                         "y": tfo.parse_side("UMTS_AMR_2 ---x---- ---x-x-x 1 n")},
                        [("x", "y", 10), ("p", "q", 20)])
    for plan in (PLAN, tfo.plan(joint, 3, min_rate=Decimal("4.75"), time_limit=0)):
        assert plan.steps and plan.curve
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            for step in plan.steps:
                again = pickle.loads(pickle.dumps(step, protocol))
                assert type(again) is tfo.Step and step_fields(again) == step_fields(step)
            again = pickle.loads(pickle.dumps(plan.steps, protocol))
            assert [step_fields(s) for s in again] == [step_fields(s) for s in plan.steps]
            for point in plan.curve:
                again = pickle.loads(pickle.dumps(point, protocol))
                assert type(again) is tfo.CurvePoint and again == point
    assert [len(s.changes) for s in plan.steps] == [1, 2]


@pytest.mark.parametrize("sides, links, text", [
    ({"a": SIDES["msc"]}, [("a", "a")], "<tfo.Network 1 side, 1 link>"),
    ({"a": SIDES["msc"], "b": SIDES["msc"]}, [("a", "b"), ("b", "a")],
     "<tfo.Network 2 sides, 2 links>"),
    ({}, [], "<tfo.Network 0 sides, 0 links>"),
])
def test_repr_counts_in_the_singular_for_one(sides, links, text):
    assert repr(tfo.network(sides, links)) == text


def test_plan_repr_counts_its_changes():
    one = tfo.network({"a": tfo.parse_side("FR_AMR x--x-x-x xxxxxxxx 4 y"),
                       "b": tfo.preferred("UMTS_AMR_2", 3)}, [("a", "b", 10)])
    plan = tfo.plan(one, 1)
    assert len(plan.changes) == 1
    assert repr(plan) == f"<tfo.Plan 1 change, {plan.before} -> {plan.after}>"
    assert repr(tfo.plan(tfo.network({}, []))) == "<tfo.Plan 0 changes, 0 -> 0>"


def calls_of(value):
    return tfo.network({"a": SIDES["msc"]}, [("a", "a", value)]).links[0].calls


class Index:
    """An integer that is no int, as numpy's are."""

    def __index__(self):
        return 7


@pytest.mark.parametrize("value, calls", [
    (12, Decimal(12)), (0, Decimal(0)), (10**9, Decimal(10**9)), (Index(), Decimal(7)),
    ("12.5", Decimal("12.5")), ("007", Decimal(7)),
    (Decimal("12.500000"), Decimal("12.5")), (Decimal("1E+3"), Decimal(1000)),
    (Decimal("0.125"), Decimal("0.125")), (Decimal("1E+9"), Decimal(10**9)),
    (0.1 + 0.2, Decimal("0.3")), (12.5, Decimal("12.5")), (1e9, Decimal(10**9)),
    (0.0004, Decimal(0)), (0.0006, Decimal("0.001")), (-0.0, Decimal(0)),
    # Ties of the float's exact value go to the even thousandth.
    (0.0625, Decimal("0.062")), (0.1875, Decimal("0.188")),
])
def test_calls_of_every_type(value, calls):
    assert calls_of(value) == calls


BAD_CALLS = "bad number of calls '{}' (a non-negative decimal, at most 3 decimals and 10^9)"


@pytest.mark.parametrize("value, text", [
    (-1, "-1"), (10**9 + 1, "1000000001"), (2**70, str(2**70)),
    ("1e3", "1e3"), ("1.2345", "1.2345"), ("", ""),
    (Decimal("1.0001"), "1.0001"), (Decimal("-1"), "-1"), (Decimal("NaN"), "NaN"),
    (Decimal("Infinity"), "Infinity"), (Decimal("1E+10"), "1E+10"),
    (Decimal("1E+999999999"), "1E+999999999"), (Decimal("1E-999999999"), "1E-999999999"),
    (-1.5, "-1.5"), (-0.0001, "-0.0001"), (float("nan"), "nan"), (float("inf"), "inf"),
    (1e9 + 1, "1000000001.0"), (1e300, "1e+300"),
])
def test_calls_that_are_no_number_of_calls(value, text):
    with pytest.raises(ValueError) as caught:
        calls_of(value)
    assert caught.value.errors == ["links:1: " + BAD_CALLS.format(text)]


def test_a_decimal_is_read_whatever_the_callers_context():
    import decimal
    with decimal.localcontext(decimal.Context(prec=3, traps=[decimal.Inexact, decimal.Rounded])):
        assert calls_of(Decimal("123456789.125")) == Decimal("123456789.125")
        with pytest.raises(ValueError) as caught:
            calls_of(Decimal("1.0001"))
    assert caught.value.errors == ["links:1: " + BAD_CALLS.format("1.0001")]


@given(st.floats(0, 1e9))
def test_a_float_is_rounded_to_the_nearest_thousandth(x):
    # Decimal(x) is the float's exact value; ties go to the even thousandth.
    assert calls_of(x) == Decimal(x).quantize(Decimal("0.001"), rounding=ROUND_HALF_EVEN)


@given(st.integers(0, 10**12), st.integers(-3, 6))
def test_a_decimal_of_whole_thousandths_is_taken_exactly(thousandths, shift):
    # The same value written with more or fewer digits after the point.
    value = Decimal(thousandths).scaleb(-3)
    written = value.quantize(Decimal(1).scaleb(-3 - shift)) if shift >= 0 else value.normalize()
    assert calls_of(written) == value


# Calls of a value of the wrong type, and the error that names the element.
WRONG_TYPES = [
    (lambda: tfo.network({"a": "GSM_EFR 1"}, []), "sides:1: the side of 'a' is str, not tfo.Side"),
    (lambda: tfo.network([("a", SIDES["msc"]), ("b", None)], []),
     "sides:2: the side of 'b' is NoneType, not tfo.Side"),
    (lambda: tfo.network({1: SIDES["msc"]}, []), "sides:1: the label is int, not str"),
    (lambda: tfo.network([("a", SIDES["msc"]), "ab"], []),
     "sides:2: a side is given as (label, tfo.Side), not str"),
    (lambda: tfo.network([("a", SIDES["msc"], 1)], []),
     "sides:1: a side is given as (label, tfo.Side), not 3 values"),
    (lambda: tfo.network([3], []), "sides:1: a side is given as (label, tfo.Side), not int"),
    (lambda: tfo.network(3, []),
     "sides: a mapping of labels to tfo.Side or an iterable of (label, tfo.Side), not int"),
    (lambda: tfo.network("a", []),
     "sides: a mapping of labels to tfo.Side or an iterable of (label, tfo.Side), not str"),
    (lambda: tfo.network({}, None),
     "links: an iterable of (local, distant) or (local, distant, calls), not NoneType"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [("a", "a"), "aa"]),
     "links:2: a link is (local, distant) or (local, distant, calls), not str"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [5]),
     "links:1: a link is (local, distant) or (local, distant, calls), not int"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [(1, "a")]), "links:1: the local label is int, not str"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [("a", b"a")]),
     "links:1: the distant label is bytes, not str"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [("a", "a", True)]),
     "links:1: calls are a number, not a bool"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [("a", "a", [1])]),
     "links:1: calls are an int, a float, a str or a decimal.Decimal, not list"),
    (lambda: tfo.network({"a": SIDES["msc"]}, [("a", "a", b"1")]),
     "links:1: calls are an int, a float, a str or a decimal.Decimal, not bytes"),
    (lambda: tfo.plan(NETWORK, "3"), "k: an int, not str"),
    (lambda: tfo.plan(NETWORK, 2.0), "k: an int, not float"),
    (lambda: tfo.plan(NETWORK, True), "k: an int, not bool"),
    (lambda: tfo.load_network(3, "links"), "sides_path: a str, bytes or os.PathLike, not int"),
    (lambda: tfo.load_network("sides", None),
     "links_path: a str, bytes or os.PathLike, not NoneType"),
]


@pytest.mark.parametrize("call, text", WRONG_TYPES, ids=[t for _, t in WRONG_TYPES])
def test_a_value_of_the_wrong_type_is_a_type_error_naming_it(call, text):
    with pytest.raises(TypeError) as caught:
        call()
    assert str(caught.value) == text


@pytest.mark.parametrize("k, text", [
    (0, "k must be 1 to 1000, not 0"), (1001, "k must be 1 to 1000, not 1001"),
    (-1, "k must be 1 to 1000, not -1"), (2**64, f"k must be 1 to 1000, not {2**64}"),
])
def test_k_is_what_the_tool_takes(tool, k, text):
    with pytest.raises(ValueError) as caught:
        tfo.plan(NETWORK, k)
    assert str(caught.value) == text
    with pytest.raises(ValueError):
        tfo.Plan(NETWORK, k)
    # The tool refuses the same K.
    result = subprocess.run([tool, f"--plan={k}", "--network", "s", "l"], capture_output=True,
                            text=True)
    assert result.returncode == 2
    assert result.stderr.startswith(f"tfo-decide: invalid argument '{k}' for '--plan' "
                                    "(valid: 1 to 1000)")
    for good in (1, 1000, Index()):
        assert tfo.plan(NETWORK, good).k == (7 if isinstance(good, Index) else good)


def paths(path):
    """A path as str, bytes and pathlib.Path, with the filename open() gives each."""
    return [(str(path), str(path)), (os.fsencode(path), os.fsencode(path)),
            (pathlib.Path(path), str(path))]


def test_files_that_cannot_be_read_raise_the_oserror_of_their_reason(tmp_path):
    sides, links = tmp_path / "sides", tmp_path / "links"
    sides.write_text("a GSM_EFR 1\n")
    links.write_text("a a 2\n")
    cases = [
        (tmp_path / "none", links, FileNotFoundError, errno.ENOENT, "No such file or directory"),
        (tmp_path, links, IsADirectoryError, errno.EISDIR, "Is a directory"),
        (sides, tmp_path, IsADirectoryError, errno.EISDIR, "Is a directory"),
        (sides, links / "x", NotADirectoryError, errno.ENOTDIR, "Not a directory"),
    ]
    for sides_path, links_path, error, number, reason in cases:
        bad = sides_path if sides_path != sides else links_path
        for (given, filename) in paths(bad):
            args = (given, links) if sides_path != sides else (sides, given)
            with pytest.raises(error) as caught:
                tfo.load_network(*args)
            assert isinstance(caught.value, OSError)
            assert (caught.value.errno, caught.value.strerror) == (number, reason)
            assert caught.value.filename == filename
            assert str(caught.value) == f"[Errno {number}] {reason}: {filename!r}"
    # The sides' file first, when neither can be read.
    with pytest.raises(FileNotFoundError) as caught:
        tfo.load_network(tmp_path / "none", tmp_path)
    assert caught.value.filename == str(tmp_path / "none")
    # Every kind of path reads the same network.
    for (s, _), (l, _) in zip(paths(sides), paths(links)):
        assert tfo.load_network(s, l).links == tfo.network({"a": tfo.Side("GSM_EFR")},
                                                           [("a", "a", 2)]).links
    with pytest.raises(ValueError, match="embedded null byte"):
        tfo.load_network("a\0b", links)


def test_the_current_folder_is_no_network():
    with pytest.raises(IsADirectoryError) as caught:
        tfo.load_network(".", ".")
    assert str(caught.value) == "[Errno 21] Is a directory: '.'"


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads a file of mode 000")
def test_a_file_without_read_permission_is_a_permission_error(tmp_path):
    sides = tmp_path / "sides"
    sides.write_text("a GSM_EFR 1\n")
    sides.chmod(0)
    with pytest.raises(PermissionError) as caught:
        tfo.load_network(sides, sides)
    assert str(caught.value) == f"[Errno 13] Permission denied: '{sides}'"


def test_bad_lines_still_raise_value_error_with_every_text(tmp_path):
    sides, links = tmp_path / "sides", tmp_path / "links"
    sides.write_text("a GSM_EFR 1\n")
    links.write_text("a b\na a x\n")
    with pytest.raises(ValueError) as caught:
        tfo.load_network(pathlib.Path(sides), links)
    assert not isinstance(caught.value, OSError)
    assert caught.value.errors == [f"{links}:1: unknown label 'b'",
                                   f"{links}:2: " + BAD_CALLS.format("x")]
    # A label that is no UTF-8 is quoted with its bytes written out.
    links.write_bytes(b"a \xff\n")
    with pytest.raises(ValueError) as caught:
        tfo.load_network(sides, links)
    assert caught.value.errors == [f"{links}:1: unknown label '\\xff'"]
