# SPDX-License-Identifier: MIT
"""Writes the stub of tfo._tfo: the template, with the members of each
enumeration as the built module has them (made from the library's names).

Usage: write_stub.py TEMPLATE OUTPUT, with the built package on PYTHONPATH.
"""
import enum
import importlib
import sys

# This script's folder holds the package's sources, not the built module.
del sys.path[0]
_tfo = importlib.import_module("tfo._tfo")


def main() -> None:
    template, output = sys.argv[1], sys.argv[2]
    with open(template) as file:
        text = file.read()
    for name in ("OutcomeKind", "Verdict", "Rejection", "PairClass"):
        kind = getattr(_tfo, name)
        assert issubclass(kind, enum.Enum)
        members = "".join(f"    {m.name} = {m.value}\n" for m in kind)
        marker = f"class {name}(_OrderedEnum):\n    # members\n"
        assert marker in text, marker
        text = text.replace(marker, f"class {name}(_OrderedEnum):\n{members}")
    try:
        with open(output) as file:
            if file.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(output, "w") as file:
        file.write(text)


if __name__ == "__main__":
    main()
