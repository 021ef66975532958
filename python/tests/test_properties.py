# SPDX-License-Identifier: MIT
"""Properties over any input, and the resident memory of many calls."""
import resource

from hypothesis import given, settings, strategies as st

import tfo

# Any code point (lone surrogates and NUL included), up to very long texts.
ANY_TEXT = st.one_of(
    st.text(st.characters(), max_size=64),
    st.text(st.characters(), min_size=200, max_size=5000),
    st.lists(st.sampled_from(["FR_AMR", "HR_AMR", "UMTS_AMR-WB", "GSM_FR", "12", "-1", "x--x-x-x",
                              "xxxxxxxx", "4", "y", "n", " ", "\t", "\n", "\0", "\udcff", "é"]),
             max_size=16).map("".join),
)


@settings(max_examples=2000, deadline=None)
@given(ANY_TEXT)
def test_any_text_parses_or_raises_parse_error(text):
    for read in (tfo.parse_case, tfo.parse_side):
        try:
            result = read(text)
        except tfo.ParseError as error:
            assert isinstance(error.code, tfo.Rejection) and error.message
            # The words name the side the code names, end in the code, and
            # have no blank at either end.
            assert str(error) == f"{error.detail} ({error.code.name})"
            assert str(error) == str(error).strip() and error.message == error.message.strip()
            side = "distant" if "distant" in error.code.name else "local"
            if read is tfo.parse_side or error.code is tfo.Rejection.not_supported:
                assert not error.detail.startswith(("local side", "distant side"))
            else:
                assert error.detail.startswith(f"{side} side: "), (text, str(error))
            continue
        if read is tfo.parse_case:
            local, distant = result
            assert tfo.decide(local, distant).text
        else:
            assert isinstance(result, tfo.Side)


@settings(max_examples=300, deadline=None)
@given(st.binary(max_size=300))
def test_any_bytes_parse_or_raise_parse_error(data):
    try:
        tfo.parse_case(data)
    except tfo.ParseError:
        pass


def resident_kib() -> int:
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def test_a_million_decide_calls_leave_the_resident_memory_flat():
    cases = [tfo.parse_case(line) for line in
             ("FR_AMR 12 HR_AMR 10", "UMTS_AMR-WB 5 OFR_AMR-WB 2", "GSM_FR 1 GSM_EFR 1",
              "UMTS_AMR 1 UMTS_AMR_2 1")]
    decide = tfo.decide

    def calls(rounds: int) -> None:
        for _ in range(rounds):
            for local, distant in cases:
                d = decide(local, distant)
                d.iacs, d.text, d.verdict  # noqa: B018 (the sets and texts are made too)

    calls(25_000)
    before = resident_kib()
    calls(250_000)  # a million calls
    after = resident_kib()
    assert after - before < 2048, f"resident set grew by {after - before} KiB"
