#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds every cell of --matrix against the tool's own answer for the same case.

Usage: check_views.py TOOL

- For every pair of types whose configurations are numbered, each cell of
  --matrix --json A B has the verdict and the oACS that --json gives for the
  line "A i B j", and the text grid shows the letter of that cell's kind.
- A file of the 16 FR_AMR configurations written out gives the same cells as
  the type name FR_AMR.
- A generated file of 1,000 sides against itself: the grid is 1,000 x 1,000,
  its letters are the JSON kinds, and a sample of cells agrees with --json.
"""
import json
import os
import random
import subprocess
import sys
import tempfile

AMR = ["12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"]
NUMBERED = ["HR_AMR", "FR_AMR", "UMTS_AMR", "UMTS_AMR_2", "OHR_AMR", "FR_AMR-WB", "OHR_AMR-WB",
            "OFR_AMR-WB", "UMTS_AMR-WB"]
WIDEBAND = {"FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB"}
GSM = ["GSM_FR", "GSM_HR", "GSM_EFR"]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(tool, args, data=b""):
    result = subprocess.run([tool] + args, input=data, capture_output=True)
    return result.stdout, result.stderr, result.returncode


def matrix_json(tool, rows, columns):
    out, err, status = run(tool, ["--json", "--matrix", rows, columns])
    if status != 0 or err:
        fail("--matrix %s %s: status %d, %r" % (rows, columns, status, err[:200]))
    if out.count(b"\n") != 1 or not out.endswith(b"\n"):
        fail("--matrix --json is not one line")
    return json.loads(out)


def matrix_text_letters(tool, rows, columns, row_count, column_count):
    out, _, status = run(tool, ["--color=never", "--matrix", rows, columns])
    if status != 0:
        fail("--matrix %s %s: status %d" % (rows, columns, status))
    lines = out.decode().split("\n")
    grid = [line for line in lines[1:] if line and line[0] != " "][:row_count]
    letters = []
    for line in grid:
        cells = line.split()[1:]
        if len(cells) != column_count:
            fail("a text row of %d cells, want %d: %r" % (len(cells), column_count, line[:80]))
        letters.append(cells)
    return letters


def marks(names):
    return "".join("x" if mode in names else "-" for mode in AMR)


def line_side(side):
    """A side as the fields of a line: its number when it has one, else written out."""
    if "number" in side:
        return "%s %d" % (side["type"], side["number"])
    return "%s %s %s %d %s" % (side["type"], marks(side["ACS"]), marks(side["SCS"]), side["MACS"],
                               "y" if side["OM"] else "n")


def answers(tool, lines):
    out, err, status = run(tool, ["--json"], ("\n".join(lines) + "\n").encode())
    objects = [json.loads(line) for line in out.decode().split("\n") if line]
    if len(objects) != len(lines) or not all(o.get("accepted") for o in objects):
        fail("--json rejected a line of the comparison: %r" % err[:300])
    return objects


def compare(tool, m, cases, label):
    """cases: (row, column, line) for the cells to hold against --json."""
    for (r, c, line), answer in zip(cases, answers(tool, [line for _, _, line in cases])):
        cell = m["cells"][r][c]
        want = (answer["verdict"], answer["oACS"], answer["local"], answer["distant"])
        rows_side = {k: v for k, v in m["rows"][r].items() if k not in ("label", "number")}
        columns_side = {k: v for k, v in m["columns"][c].items() if k not in ("label", "number")}
        got = (cell["verdict"], cell["oACS"], rows_side, columns_side)
        if got != want:
            fail("%s: cell %d,%d is %r, the line %r gives %r" % (label, r, c, got, line, want))


def check_type_pairs(tool):
    for a in NUMBERED:
        for b in NUMBERED:
            m = matrix_json(tool, a, b)
            for side in m["rows"] + m["columns"]:
                side["number"] = int(side["label"])
            cases = [(r, c, "%s %s %s %s" % (a, m["rows"][r]["label"], b, m["columns"][c]["label"]))
                     for r in range(len(m["rows"])) for c in range(len(m["columns"]))]
            compare(tool, m, cases, "%s x %s" % (a, b))
            letters = matrix_text_letters(tool, a, b, len(m["rows"]), len(m["columns"]))
            kinds = [[cell["kind"] for cell in row] for row in m["cells"]]
            if letters != kinds:
                fail("%s x %s: the text grid differs from the JSON kinds" % (a, b))
    print("every pair of numbered types: OK")


def check_written_file(tool, directory):
    m = matrix_json(tool, "FR_AMR", "FR_AMR")
    path = os.path.join(directory, "fr_amr.txt")
    with open(path, "w") as f:
        for side in m["rows"]:
            f.write("n%s %s  # written out\n" % (side["label"], line_side(side)))
    written = matrix_json(tool, path, path)
    if written["cells"] != m["cells"] or len(written["rows"]) != 16:
        fail("the 16 FR_AMR sides written out give other cells than FR_AMR")
    print("16 x 16 from a file: OK")


def random_side(rng, label):
    kind = rng.random()
    if kind < 0.15:
        t = rng.choice(sorted(WIDEBAND))
        return "%s %s %d" % (label, t, rng.randrange(2 if t in ("FR_AMR-WB", "OHR_AMR-WB") else 6))
    if kind < 0.2:
        return "%s %s %d" % (label, rng.choice(GSM), rng.randrange(16))
    t = rng.choice(["HR_AMR", "FR_AMR", "UMTS_AMR", "UMTS_AMR_2", "OHR_AMR"])
    if kind < 0.5:
        n = rng.choice([0, 1, 2, 3, 4, 5, 8, 9, 10] if t == "HR_AMR" else list(range(16)))
        return "%s %s %d" % (label, t, n)
    allowed = AMR[2:] if t == "HR_AMR" else AMR
    macs = rng.randrange(1, 5 if t in ("HR_AMR", "FR_AMR", "OHR_AMR") else 9)
    acs = set(rng.sample(allowed, rng.randrange(1, macs + 1)))
    scs = acs | set(rng.sample(allowed, rng.randrange(0, len(allowed) + 1)))
    return "%s %s %s %s %d %s" % (label, t, marks(acs), marks(scs), macs, rng.choice("yn"))


def check_large_file(tool, directory):
    rng = random.Random(20261222)
    path = os.path.join(directory, "sides.txt")
    with open(path, "w") as f:
        for i in range(1000):
            f.write(random_side(rng, "s%d" % i) + "\n")
    m = matrix_json(tool, path, path)
    if len(m["rows"]) != 1000 or any(len(row) != 1000 for row in m["cells"]):
        fail("the 1,000 x 1,000 matrix has other dimensions")
    if sum(m["counts"].values()) != 1000 * 1000:
        fail("the counts do not add up to every cell")
    letters = matrix_text_letters(tool, path, path, 1000, 1000)
    if letters != [[cell["kind"] for cell in row] for row in m["cells"]]:
        fail("the 1,000 x 1,000 text grid differs from the JSON kinds")
    # Sides written as numbers are given to --json that way; a written-out
    # local side cannot stand before a numbered distant one in a line, so the
    # distant side is then written out too; a wideband side has no written form.
    with open(path) as f:
        fields = [line.split() for line in f]
    cases = []
    while len(cases) < 3000:
        r, c = rng.randrange(1000), rng.randrange(1000)
        local, distant = fields[r][1:], fields[c][1:]
        if len(local) == 5 and len(distant) == 2:
            if m["columns"][c]["type"] in WIDEBAND:
                continue
            distant = line_side(m["columns"][c]).split()
        cases.append((r, c, " ".join(local + distant)))
    for side in m["rows"] + m["columns"]:
        side.pop("number", None)
    compare(tool, m, cases, "1,000 x 1,000")
    print("1,000 x 1,000 from a file: OK")


def main():
    tool = sys.argv[1]
    check_type_pairs(tool)
    with tempfile.TemporaryDirectory() as directory:
        check_written_file(tool, directory)
        check_large_file(tool, directory)


if __name__ == "__main__":
    main()
