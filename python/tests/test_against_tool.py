# SPDX-License-Identifier: MIT
"""The module against the native tool: the same texts, tables, verdicts,
sets and steps for the same lines."""
import json
import subprocess

import pytest

import tfo

SEPARATOR = "-" * 69 + " \n"
PROMPT = " \nYour input, please; (e=exit h=help ;=comment):\n\n"
AMR_TYPES = ("HR_AMR", "FR_AMR", "UMTS_AMR", "UMTS_AMR_2", "OHR_AMR")


def preferred_lines(type_: str) -> list[str]:
    """'TYPE N' for every preferred configuration the type has."""
    found = []
    for number in range(-2, 40):
        try:
            tfo.preferred(type_, number)
        except tfo.ParseError:
            continue
        found.append(f"{type_} {number}")
    return found


def test_every_pair_of_preferred_amr_configurations_prints_as_the_dialogue(tool):
    sides = [line for type_ in AMR_TYPES for line in preferred_lines(type_)]
    assert len(sides) > len(AMR_TYPES)
    lines = [f"{local} {distant}" for local in sides for distant in sides]
    out = subprocess.run([tool], input="\n".join(lines).encode() + b"\n", capture_output=True,
                         check=True).stdout.decode()
    answers = out.split(PROMPT)[1:-1]
    assert len(answers) == len(lines)
    differences = []
    for line, answer in zip(lines, answers):
        d = tfo.decide(*tfo.parse_case(line))
        head = SEPARATOR + "==> " + d.text
        report = d.report()
        between = answer[len(head):len(answer) - len(report)]
        has_table = d.pair_class not in (tfo.PairClass.same_gsm, tfo.PairClass.incompatible)
        if not (answer.startswith(head) and answer.endswith(report) and bool(report) == has_table
                and between and set(between) == {"\n"}):
            differences.append(line)
    assert differences == []


def modes_of(names) -> frozenset:
    return frozenset(names)


def compare(obj: dict) -> str | None:
    """What differs between the module and one --json object, or None."""
    if "command" in obj:
        return None
    line = obj["input"]
    if not obj["accepted"]:
        try:
            tfo.parse_case(line)
        except tfo.ParseError as error:
            want = obj["rejection"]
            # The module's message is the tool's without its trailing blanks.
            if error.code.name != want["code"] or error.message != want["message"].rstrip(" "):
                return f"rejected as {error.code.name} {error.message!r}, tool: {want}"
            return None
        return "accepted, tool rejects it"
    try:
        local, distant = tfo.parse_case(line)
    except tfo.ParseError as error:
        return f"rejected as {error.code.name}, tool accepts it"
    d = tfo.decide(local, distant)
    got = (d.verdict.name, d.text, d.pair_class.name, d.iacs, d.oacs, d.cscs, d.cmacs)
    want = (obj["verdict"], obj["text"].rstrip("\n"), obj["pair_class"], modes_of(obj["iACS"]),
            modes_of(obj["oACS"]), modes_of(obj["cSCS"]), obj["cMACS"])
    if got != want:
        return f"{got} against {want}"
    if d.explain() != obj["explain"]:
        return f"steps {d.explain()} against {obj['explain']}"
    for side, side_obj in ((local, obj["local"]), (distant, obj["distant"])):
        got_side = (side.type, side.acs, side.scs, side.macs, side.om)
        want_side = (side_obj["type"], modes_of(side_obj["ACS"]), modes_of(side_obj["SCS"]),
                     side_obj["MACS"], side_obj["OM"])
        if got_side != want_side:
            return f"side {got_side} against {want_side}"
    return None


@pytest.mark.parametrize("kind", ["accepted", "mixed"])
def test_generated_workload_gives_what_the_tool_gives(tool, workload, kind):
    data = workload(kind, 20000)
    result = subprocess.run([tool, "--json", "--explain"], input=data, capture_output=True)
    objects = [json.loads(text) for text in result.stdout.decode().splitlines()]
    assert len(objects) > 10000
    differences = []
    for obj in objects:
        why = compare(obj)
        if why is not None:
            differences.append((obj["line"], obj["input"], why))
    assert differences[:5] == [] and len(differences) == 0
    # The workload covers what it is meant to.
    accepted = [obj for obj in objects if obj.get("accepted")]
    assert len({obj["verdict"] for obj in accepted}) >= 15
    if kind == "mixed":
        assert len({obj["rejection"]["code"] for obj in objects
                    if obj.get("accepted") is False}) >= 10
