#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""--html --matrix without a browser: the page's embedded data and its escaping.

Usage: check_html_matrix.py TOOL

- The JSON embedded in the page is the --json --matrix object, and every
  cell's steps are those --json --explain gives for the same line.
- Labels of markup and script, U+2028 and a byte that is no UTF-8 leave no
  "<" or raw line separator in the page: only its own three script elements end.
- --html needs --matrix or --network and excludes --json and --batch (usage errors).
"""
import json
import os
import subprocess
import sys
import tempfile

LABELS = ["<img/src=x/onerror=alert(1)>", "</script><script>alert(2)</script>", "<!--",
          "a\u2028b\u2029c", "&amp;", "]]>"]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def run(tool, args, data=b""):
    r = subprocess.run([tool] + args, input=data, capture_output=True)
    return r.stdout, r.stderr, r.returncode


def embedded(page, name):
    start = page.index(b'<script type="application/json" id="%s">' % name.encode())
    start = page.index(b">", start) + 1
    return json.loads(page[start:page.index(b"</script>", start)].decode("utf-8"))


def check(tool, rows, columns, lines):
    page, err, status = run(tool, ["--html", "--matrix", rows, columns])
    if status != 0 or err:
        fail("--html --matrix %s %s: status %d, %r" % (rows, columns, status, err))
    want = json.loads(run(tool, ["--json", "--matrix", rows, columns])[0])
    if embedded(page, "matrix") != want:
        fail("%s x %s: the embedded matrix is not the --json object" % (rows, columns))
    extra = embedded(page, "explain")
    if not extra["steps"]:
        fail("%s x %s: the steps were left out" % (rows, columns))
    cases = "".join("%s  %s\n" % (r, c) for r in lines[0] for c in lines[1])
    answers = [json.loads(o) for o in run(tool, ["--json", "--explain"], cases.encode())[0]
               .decode().splitlines()]
    width = len(want["columns"])
    for i, answer in enumerate(answers):
        detail = extra["details"][extra["cell"][i]]
        got = [extra["lines"][n] for n in detail["steps"]]
        if got != answer["explain"] or detail["iACS"] != answer["iACS"] \
                or detail["cSCS"] != answer["cSCS"]:
            fail("%s x %s: cell %d, %d: %r, --json --explain: %r" % (
                rows, columns, i // width, i % width, (detail, got), answer))
    if extra["verdicts"][want["cells"][0][0]["verdict"]].rstrip("\n") != answers[0]["text"]:
        fail("%s x %s: the verdict text differs from --json's" % (rows, columns))
    return page


def main():
    tool = sys.argv[1]
    numbers = [str(n) for n in (0, 1, 2, 3, 4, 5, 8, 9, 10)]
    check(tool, "FR_AMR", "HR_AMR", (["FR_AMR %d" % n for n in range(16)],
                                     ["HR_AMR " + n for n in numbers]))
    check(tool, "UMTS_AMR_2", "UMTS_AMR", (["UMTS_AMR_2 %d" % n for n in range(16)],
                                           ["UMTS_AMR %d" % n for n in range(16)]))
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "sides.txt")
        sides = ["FR_AMR x--x-x-x xxxxxxxx 4 y", "HR_AMR ---x-x-x --xxxxxx 3 n",
                 "UMTS_AMR x------- xxxxxxxx 1 n", "UMTS_AMR_2 x------- xxxxxxxx 1 n",
                 "GSM_EFR - - 1 n", "FR_AMR -----x-x ----xx-x 2 n"]
        with open(path, "wb") as f:
            for label, side in zip(LABELS, sides):
                f.write(("%s %s\n" % (label, side)).encode())
            f.write(b"bad\xff " + sides[0].encode() + b"\n")
        page = check(tool, path, path, (sides + sides[:1], sides + sides[:1]))
        if page.count(b"</script") != 3 or b"<!--" in page or b"<img" in page:
            fail("a label's markup stands as it is in the page")
        if "\u2028".encode() in page or "\u2029".encode() in page or b"\xff" in page:
            fail("U+2028, U+2029 or a byte that is no UTF-8 stands as it is in the page")
        labels = [r["label"] for r in embedded(page, "matrix")["rows"]]
        if labels != LABELS + ["bad\ufffd"]:
            fail("the labels read back as %r" % labels)
    for args, message in ((["--html"], "--html needs --matrix or --network"),
                          (["--html", "--json", "--matrix", "FR_AMR", "FR_AMR"],
                           "--json and --html exclude each other"),
                          (["--html", "--batch", "--matrix", "FR_AMR", "FR_AMR"],
                           "--batch and --html exclude each other")):
        out, err, status = run(tool, args)
        want = "tfo-decide: %s\nTry 'tfo-decide --help'.\n" % message
        if (out, err.decode(), status) != (b"", want, 2):
            fail("%r gave %r, status %d" % (args, err, status))
    print("--html --matrix: embedded data, steps and escaping: OK")


if __name__ == "__main__":
    main()
