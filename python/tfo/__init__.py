# SPDX-License-Identifier: MIT
"""The TFO decision of tfo-decide, as Python values.

    import tfo
    local, distant = tfo.parse_case("FR_AMR 12 HR_AMR 10")
    d = tfo.decide(local, distant)
    d.verdict          # tfo.Verdict.immediate_FR_HR_matching
    d.text             # the verdict as the tool prints it
    d.iacs             # frozenset({'6.70', '5.90', '4.75'}): mode names
    print(d.report())  # the tool's table
    d.explain()        # the steps that led to the verdict, as --explain prints them
    tfo.matrix([local], [distant, local]).counts()  # every pair, on all cores

The same C++ library as the tool decides; this package holds no rule or
text of its own. Bad input raises tfo.ParseError (a ValueError), a side that
no line gives raises ValueError from decide(); nothing prints or exits.
"""
from tfo._tfo import (
    Decision,
    Grid,
    Matrix,
    PairClass,
    ParseError,
    Rejection,
    Side,
    Verdict,
    __version__,
    decide,
    matrix,
    parse_case,
    parse_side,
    preferred,
)

__all__ = [
    "Decision",
    "Grid",
    "Matrix",
    "PairClass",
    "ParseError",
    "Rejection",
    "Side",
    "Verdict",
    "__version__",
    "decide",
    "matrix",
    "parse_case",
    "parse_side",
    "preferred",
]
