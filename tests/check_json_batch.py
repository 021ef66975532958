#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks --json and --batch on the generated workloads against the dialogue.

Usage: check_json_batch.py TOOL WORKLOAD_GENERATOR [LINES]

For each workload: every --json line parses as JSON (from valid UTF-8) and
has the fields of its kind; each --batch answer is "-:LINE: TEXT" and then
what JSON says (the verdict text, the sets in the table); and the dialogue's
own transcript is exactly what the batch answers give when put together with
the dialogue's prompts, echo, help and banner (the dialogue rejects the
blank and "#" lines that scripts skip). With --explain and --suggest,
the objects and answers gain their steps and changes and nothing else.
"""
import json
import subprocess
import sys

SEPARATOR = "-" * 69 + " \n"
PROMPT = " \nYour input, please; (e=exit h=help ;=comment):\n\n"
WHITESPACE = " \t\n\v\f\r"
AMR = ["12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"]
WB = ["23.85", "15.85", "12.65", "8.85", "6.60"]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(tool, args, data):
    result = subprocess.run([tool] + args, input=data, capture_output=True)
    return result.stdout, result.stderr, result.returncode


def table_sets(body, rows):
    """The seven columns of the table at the end of an answer, as lists of names."""
    lines = body.split("\n")
    start = lines.index("\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS") + 1
    columns = [[] for _ in range(7)]
    for line in lines[start:start + len(rows)]:
        cells = line.split("\t")
        for column in range(7):
            if cells[1 + column] == "x":
                columns[column].append(cells[0].strip())
    return columns


def check(tool, generator, kind, count):
    data = subprocess.run([generator, kind, str(count), "20261222"], capture_output=True,
                          check=True).stdout
    lines = data.split(b"\n")[:-1]
    dialogue_out, dialogue_err, status = run(tool, [], data)
    if status != 0:
        fail(f"{kind}: dialogue exit status {status}")
    json_out, json_err, json_status = run(tool, ["--json"], data)
    batch_out, batch_err, batch_status = run(tool, ["--batch"], data)

    objects = []
    for text in json_out.decode("utf-8").splitlines():
        objects.append(json.loads(text))
    help_text = dialogue_out[:dialogue_out.index(PROMPT.encode())].decode()
    banner = dialogue_out[dialogue_out.rindex(b"\n=" + b"=" * 74 + b"\nExiting") + 1:].decode()

    batch = batch_out.decode("utf-8", "surrogateescape")
    errors = batch_err.decode("utf-8", "surrogateescape").splitlines(keepends=True)
    at = 0
    error_at = 0
    rejected = False
    comment = False
    echo = False
    transcript = help_text + PROMPT
    index = 0
    for number, raw in enumerate(lines, start=1):
        line = raw.decode("utf-8", "surrogateescape")
        token = raw.split()[0].decode("utf-8", "surrogateescape") if raw.split() else ""
        if token:
            comment = token == ";"
        if comment:
            echo = True
        if echo:
            transcript += line + "\n"
        if comment:
            continue
        # Blank lines and "#" lines, which the dialogue rejects, are skipped
        # by the answers for scripts; they read whole lines, which the
        # dialogue would read in pieces.
        if len(raw) > 253:
            fail(f"{kind}: line {number} is longer than a piece; the check does not know it")
        if not raw.strip(b" \t\r") or token.startswith("#"):
            transcript += PROMPT
            continue
        if index >= len(objects):
            fail(f"{kind}: no JSON object for line {number}")
        obj = objects[index]
        index += 1
        if obj["line"] != number or obj["source"] != "-" or obj["input"] != line:
            fail(f"{kind}: JSON object {index} is not line {number}: {obj}")
        header = f"-:{number}: {line}\n"
        if not batch.startswith(header, at):
            fail(f"{kind}: batch has no header for line {number} at {at}: {batch[at:at + 80]!r}")
        at += len(header)
        following = batch.find("\n-:", at - 1)
        body = batch[at:] if following < 0 else batch[at:following + 1]
        at += len(body)
        if token in ("e", "h"):
            want = {"e": "exit", "h": "help"}[token]
            if obj.get("command") != want:
                fail(f"{kind}: line {number} is the command {token}: {obj}")
            if token == "e":
                transcript += " OK exit now\n"
                if body != " OK exit now\n":
                    fail(f"{kind}: batch answer to e: {body!r}")
                break
            if body != help_text:
                fail(f"{kind}: batch answer to h is not the help text")
            transcript += help_text + PROMPT
            continue
        if not obj["accepted"]:
            rejected = True
            message = obj["rejection"]["message"]
            want = f"tfo-decide: -:{number}: {message}\n"
            # --batch keeps the tool's text, with the blank two of them have
            # before the line feed; JSON's message leaves it out.
            if errors[error_at] not in (want, want[:-1] + " \n"):
                fail(f"{kind}: batch error {errors[error_at]!r}, JSON says {want!r}")
            error_at += 1
            if body != "":
                fail(f"{kind}: a rejected line has an answer on standard output: {body!r}")
            transcript += PROMPT
            continue
        if "ignored" in obj:
            want = (f"tfo-decide: -:{number}: warning: text after the distant side ignored: "
                    f"{obj['ignored']}\n")
            if errors[error_at] != want:
                fail(f"{kind}: batch warning {errors[error_at]!r}, JSON says {want!r}")
            error_at += 1
        if not body.startswith(SEPARATOR + "==> " + obj["text"] + "\n"):
            fail(f"{kind}: line {number}: batch answer {body[:200]!r} against {obj['text']!r}")
        wideband = obj["pair_class"] in ("wb_fixed_rate", "wb_adaptive")
        has_table = obj["pair_class"] not in ("same_gsm", "incompatible")
        if has_table:
            columns = table_sets(body, WB if wideband else AMR)
            want = [obj["local"]["SCS"], obj["local"]["ACS"], obj["iACS"], obj["oACS"],
                    obj["cSCS"], obj["distant"]["ACS"], obj["distant"]["SCS"]]
            if columns != want:
                fail(f"{kind}: line {number}: table {columns} against JSON {want}")
        elif "\tSCS\tACS" in body:
            fail(f"{kind}: line {number}: a table for a pair without one")
        transcript += body + PROMPT
    transcript += banner
    if at != len(batch):
        fail(f"{kind}: batch output goes on after the last line: {batch[at:at + 80]!r}")
    if error_at != len(errors) or json_err:
        fail(f"{kind}: more on standard error than the rejected lines")
    if transcript.encode("utf-8", "surrogateescape") != dialogue_out:
        fail(f"{kind}: the dialogue's transcript is not the batch answers put together")
    want_status = 1 if rejected else 0
    if batch_status != want_status or json_status != want_status:
        fail(f"{kind}: exit statuses {batch_status} and {json_status}, want {want_status}")
    print(f"{kind}: {len(objects)} JSON objects and batch answers agree with the dialogue")


def is_immediate(verdict):
    return verdict.startswith("immediate") or verdict == "single_mode_common"


def check_extras(tool, generator, kind, count):
    """--explain and --suggest add fields to each JSON object, and lines under
    each batch answer, and change nothing else; every suggested line, decided
    on its own, gives the suggestion's verdict and iACS."""
    data = subprocess.run([generator, kind, str(count), "20261223"], capture_output=True,
                          check=True).stdout
    plain = [json.loads(t) for t in run(tool, ["--json"], data)[0].decode().splitlines()]
    extra = [json.loads(t) for t in
             run(tool, ["--json", "--explain", "--suggest"], data)[0].decode().splitlines()]
    if len(plain) != len(extra):
        fail(f"{kind}: {len(extra)} objects with --explain --suggest, {len(plain)} without")
    lines = []
    suggested = []
    for before, after in zip(plain, extra):
        if not before.get("accepted"):
            if after != before:
                fail(f"{kind}: a line without a decision changed: {after}")
            continue
        steps = after.pop("explain")
        suggestions = after.pop("suggestions")
        if after != before:
            fail(f"{kind}: --explain --suggest changed the object: {after}")
        if not steps[0].startswith("pair class " + before["pair_class"] + ": ") or \
                steps[-1] != "verdict: " + before["verdict"]:
            fail(f"{kind}: steps {steps} for {before['verdict']}")
        lines.append(steps)
        if (suggestions is None) != is_immediate(before["verdict"]):
            fail(f"{kind}: suggestions {suggestions} for {before['verdict']}")
        for side in ("local", "distant"):
            for one in (suggestions or {}).get(side, []):
                suggested.append(one)
    # Each suggestion decided on its own line.
    again = run(tool, ["--json"], "".join(s["line"] + "\n" for s in suggested).encode())[0]
    for one, text in zip(suggested, again.decode().splitlines()):
        obj = json.loads(text)
        if not obj.get("accepted") or obj["verdict"] != one["verdict"] or \
                obj["iACS"] != one["iACS"] or not is_immediate(obj["verdict"]):
            fail(f"{kind}: suggested line {one['line']!r} decides as {obj}")
    # The batch answers carry the same steps, under each table.
    batch = run(tool, ["--batch", "--explain"], data)[0].decode("utf-8", "surrogateescape")
    shown = []
    for block in batch.split("\nExplanation:\n")[1:]:
        shown.append([])
        for line in block.split("\n"):
            if not line.startswith("  "):
                break
            shown[-1].append(line)
    if [["  " + s for s in steps] for steps in lines] != shown:
        fail(f"{kind}: the batch explanations differ from the JSON ones")
    print(f"{kind}: {len(lines)} explanations and {len(suggested)} suggestions agree")


def main():
    tool, generator = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    for kind in ("accepted", "mixed"):
        check(tool, generator, kind, count)
    for kind in ("accepted", "mixed"):
        check_extras(tool, generator, kind, min(count, 2000))


if __name__ == "__main__":
    main()
