#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the Python binding costs: tfo.decide per call, a whole workload
decided from Python against the native tool on the same lines, and
tfo.matrix of SIDES x SIDES sides against tfo-decide --json --matrix and a
loop of tfo.decide.

    cmake --workflow --preset python
    PYTHONPATH=build/python/python /usr/bin/python3 bench/python_bench.py

A benchmark, never a test: it prints figures and checks nothing but that the
verdicts agree. Options: LINES (100000), REPEAT (7), SIDES (3000), NETWORK_LINKS
(1000000, on 10,000 units: 0 to skip) in the environment.
"""
import json
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import time
import timeit

import tfo

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "python"
LINES = int(os.environ.get("LINES", "100000"))
REPEAT = int(os.environ.get("REPEAT", "7"))
SIDES = int(os.environ.get("SIDES", "3000"))
NETWORK_LINKS = int(os.environ.get("NETWORK_LINKS", "1000000"))
CASES = ["FR_AMR 12 HR_AMR 10", "UMTS_AMR-WB 5 OFR_AMR-WB 2", "GSM_FR 1 GSM_EFR 1",
         "UMTS_AMR 1 UMTS_AMR_2 1", "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n"]


def tfo_line(side: "tfo.Side") -> str:
    """The side as a side file takes it: TYPE NUMBER (a GSM type takes any number)."""
    if side.number is not None:
        return f"{side.type} {side.number}"
    if not side.acs:
        return f"{side.type} 0"
    raise ValueError(f"{side!r} is no preferred configuration")


def per_call(statement: str, namespace: dict, number: int) -> float:
    """Best of REPEAT runs, in nanoseconds per call."""
    best = min(timeit.repeat(statement, globals=namespace, number=number, repeat=REPEAT))
    return best / number * 1e9


def main() -> None:
    pairs = [tfo.parse_case(line) for line in CASES]
    decide = tfo.decide
    ns = {"decide": decide, "pairs": pairs, "tfo": tfo, "lines": CASES}
    n = 200_000
    loop = per_call("for l, d in pairs: pass", ns, n) / len(pairs)
    call = per_call("for l, d in pairs: decide(l, d)", ns, n) / len(pairs)
    sets = per_call("for l, d in pairs: x = decide(l, d); x.verdict; x.iacs; x.oacs", ns, n) / len(
        pairs)
    parse = per_call("for s in lines: tfo.parse_case(s)", ns, n) / len(CASES)
    print(f"python {sys.version.split()[0]}, tfo {tfo.__version__}, best of {REPEAT} runs")
    print(f"  empty loop over the pairs      {loop:7.1f} ns per pair")
    print(f"  tfo.decide(l, d)               {call:7.1f} ns per call (loop included)")
    print(f"  ... and .verdict, .iacs, .oacs {sets:7.1f} ns per call")
    print(f"  tfo.parse_case(line)           {parse:7.1f} ns per call")

    generator = BUILD / "tfo-workload"
    tool = BUILD / "tfo-decide"
    data = subprocess.run([str(generator), "accepted", str(LINES), "20261222"],
                          capture_output=True, check=True).stdout
    lines = data.decode().splitlines()
    start = time.perf_counter()
    out = subprocess.run([str(tool), "--json"], input=data, capture_output=True).stdout
    native = [json.loads(text)["verdict"] for text in out.decode().splitlines()]
    tool_s = time.perf_counter() - start
    start = time.perf_counter()
    parsed = [tfo.parse_case(line) for line in lines]
    parse_s = time.perf_counter() - start
    start = time.perf_counter()
    verdicts = [decide(l, d).verdict.name for l, d in parsed]
    decide_s = time.perf_counter() - start
    assert verdicts == native, "the module and the tool disagree"
    print(f"{LINES} accepted lines of the workload:")
    print(f"  tfo-decide --json, read with json.loads  {tool_s * 1e9 / LINES:7.0f} ns per line")
    print(f"  tfo.parse_case                           {parse_s * 1e9 / LINES:7.0f} ns per line")
    print(f"  tfo.decide(...).verdict                  {decide_s * 1e9 / LINES:7.0f} ns per line")


    # The matrix: sides drawn from every preferred configuration.
    pool = []
    for type_ in ("HR_AMR", "FR_AMR", "UMTS_AMR", "UMTS_AMR_2", "OHR_AMR", "FR_AMR-WB",
                  "OHR_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB", "GSM_EFR", "GSM_FR", "GSM_HR"):
        pool.extend(tfo.preferred_configurations(type_).values() or [tfo.Side(type_)])
    rng = random.Random(20261222)
    rows = [rng.choice(pool) for _ in range(SIDES)]
    cols = [rng.choice(pool) for _ in range(SIDES)]
    cells = SIDES * SIDES
    print(f"tfo.matrix of {SIDES} x {SIDES} sides ({cells} pairs), best of {REPEAT}:")
    for threads in (1, 4, None):
        best = min(timeit.repeat(lambda: tfo.matrix(rows, cols, threads=threads), number=1,
                                 repeat=REPEAT))
        label = f"{threads} thread{'s' if threads != 1 else ''}" if threads else \
            f"all {os.cpu_count()} cores"
        print(f"  {label:<16} {cells / best / 1e6:8.1f} million pairs a second"
              f" ({best * 1e3:.0f} ms)")
    # The same matrix through the tool: side files in, one JSON object out,
    # read with json.loads.
    with tempfile.TemporaryDirectory() as folder:
        files = []
        for name, sides in (("rows", rows), ("cols", cols)):
            path = pathlib.Path(folder) / name
            path.write_text("".join(f"s{i} {tfo_line(side)}\n" for i, side in enumerate(sides)))
            files.append(str(path))
        start = time.perf_counter()
        out = subprocess.run([str(tool), "--json", "--matrix", *files], capture_output=True,
                             check=True).stdout
        grid = json.loads(out)["cells"]
        tool_s = time.perf_counter() - start
    assert len(grid) == SIDES and len(grid[0]) == SIDES
    print(f"  tfo-decide --json --matrix     {cells / tool_s / 1e6:8.1f} million pairs a second"
          f" ({tool_s * 1e3:.0f} ms, json.loads included)")
    sample = rows[:300]
    start = time.perf_counter()
    loop = [[decide(l, d).verdict for d in cols[:300]] for l in sample]
    loop_s = time.perf_counter() - start
    print(f"  a loop of tfo.decide(...).verdict {len(loop) * 300 / loop_s / 1e6:6.1f} million pairs"
          " a second (300 x 300)")

    if NETWORK_LINKS:
        network_bench(generator)


def network_bench(generator: pathlib.Path) -> None:
    """A generated network read by tfo.load_network, then its links, units
    and plan's changes read as a user's code reads them."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([str(generator), "network", "10000", str(NETWORK_LINKS), "20261222",
                        folder], check=True)
        start = time.perf_counter()
        n = tfo.load_network(pathlib.Path(folder) / "sides", pathlib.Path(folder) / "links")
        load_s = time.perf_counter() - start
    p = tfo.plan(n, 20)
    ns = {"n": n, "p": p}
    print(f"tfo.load_network of 10,000 units and {len(n.links)} links: {load_s * 1e3:.0f} ms; "
          f"best of {REPEAT}:")
    for statement, number in (("n.links", 1000), ("len(n.links)", 1000),
                              ("[n.links[i] for i in range(10)]", 100), ("n.links[-10:]", 1000),
                              ("n.units", 1000), ("p.changes", 1000),
                              ("for l in n.links: pass", 1), ("list(n.links)", 1),
                              ("for u in n.units: u.calls", 1)):
        print(f"  {statement:<34} {per_call(statement, ns, number) / 1e3:12.1f} us")


if __name__ == "__main__":
    main()
