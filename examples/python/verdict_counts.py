#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Verdict counts over an inventory of transcoding units.

Usage: verdict_counts.py INVENTORY.csv

The CSV file has a header and the columns `unit` and `side`, the side written
as on a line of tfo-decide ("FR_AMR 12" or "FR_AMR x--x-x-x xxxxxxxx 4 y").
Every unit is decided against every unit (itself included) as local against
distant, and the number of pairs of each verdict is printed as a table.
A row whose side the tool would reject is reported on standard error and left out.
"""
import collections
import csv
import sys

import tfo


def read_inventory(path: str) -> dict[str, tfo.Side]:
    sides: dict[str, tfo.Side] = {}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            try:
                sides[row["unit"]] = tfo.parse_side(row["side"])
            except tfo.ParseError as error:
                print(f"{path}: {row['unit']}: {error.code.name}: {error.message}", file=sys.stderr)
    return sides


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    sides = list(read_inventory(argv[1]).values())
    counts: collections.Counter[tfo.Verdict] = collections.Counter()
    for local in sides:
        for distant in sides:
            counts[tfo.decide(local, distant).verdict] += 1
    print(f"{len(sides)} units, {len(sides) ** 2} pairs (tfo {tfo.__version__})")
    print(f"{'verdict':<40} {'pairs':>6}")
    for verdict, count in counts.most_common():
        print(f"{verdict.name:<40} {count:>6}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
