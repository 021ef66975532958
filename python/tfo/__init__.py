# SPDX-License-Identifier: MIT
"""The TFO decision of tfo-decide, as Python values.

    import tfo
    local, distant = tfo.parse_case("FR_AMR 12 HR_AMR 10")   # a tfo.Case
    d = tfo.decide(local, distant)
    d.verdict          # tfo.Verdict.immediate_FR_HR_matching
    d.kind.letter      # 'I': the letter of the matrix
    d.text             # the verdict as the tool prints it
    d.iacs             # tfo.ModeSet(('6.70', '5.90', '4.75')): highest rate first
    print(d.report())  # the tool's table
    d.explain()        # the steps that led to the verdict, as --explain prints them
    tfo.preferred_configurations("FR_AMR")       # {0: Side, ..., 15: Side}, as --list
    tfo.matrix([local], [distant, local]).counts()  # every pair, on all cores
    n = tfo.network({"a": local, "b": distant}, [("a", "b", 12.5)])
    n.kinds[tfo.OutcomeKind.immediate].calls  # Decimal('12.5'); n.links, n.units, tfo.plan(n)
    n.links[0], len(n.links)                  # sequences over the network: nothing is copied
    tfo.plan(n).write_sides("planned.txt")    # the side file with the plan applied
    tfo.compare(n, {"a": distant, "b": distant}).links  # the links whose outcome differs

The same C++ library as the tool decides; this package holds no rule or
text of its own. Bad input raises tfo.ParseError (a ValueError), a side that
no line gives raises ValueError when it is made; nothing prints or exits.
"""
from tfo._tfo import (
    Case,
    Change,
    Changes,
    Comparison,
    CurvePoint,
    Decision,
    Grid,
    KindTotal,
    Link,
    LinkDifference,
    Links,
    Matrix,
    ModeGrid,
    ModeSet,
    OutcomeKind,
    Network,
    PairClass,
    ParseError,
    Plan,
    Rejection,
    Side,
    SideDifference,
    Step,
    Unit,
    Units,
    Verdict,
    VerdictGrid,
    __version__,
    codec_types,
    compare,
    decide,
    load_network,
    matrix,
    network,
    parse_case,
    parse_side,
    plan,
    preferred,
    preferred_configurations,
)

__all__ = [
    "Case",
    "Change",
    "Changes",
    "Comparison",
    "CurvePoint",
    "Decision",
    "Grid",
    "KindTotal",
    "Link",
    "LinkDifference",
    "Links",
    "Matrix",
    "ModeGrid",
    "ModeSet",
    "OutcomeKind",
    "Network",
    "PairClass",
    "ParseError",
    "Plan",
    "Rejection",
    "Side",
    "SideDifference",
    "Step",
    "Unit",
    "Units",
    "Verdict",
    "VerdictGrid",
    "__version__",
    "codec_types",
    "compare",
    "decide",
    "load_network",
    "matrix",
    "network",
    "parse_case",
    "parse_side",
    "plan",
    "preferred",
    "preferred_configurations",
]
