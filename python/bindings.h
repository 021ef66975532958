// SPDX-License-Identifier: MIT
// The pieces of the extension module tfo._tfo, one registration function per
// group of bindings and one file per group (values.cc, mode_set.cc, side.cc,
// decision.cc, matrix.cc, report.cc, network.cc, plan.cc, comparison.cc; what
// they share is in common.h, and what the network's groups share in network.h),
// called in this order by module.cc. A file of further
// bindings (such as the network view) defines its own `void bind_NAME(py::module_&)`,
// declared here, and module.cc calls it after bind_matrix: tfo::Side,
// tfo.Decision and the enumerations are registered by then, so its functions
// take and give them as they are.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "tfo/tfo.h"

namespace tfo_python {

namespace py = pybind11;

/// The enumerations Verdict, Rejection, PairClass and OutcomeKind, ParseError,
/// Case, and the objects made once that the other bindings hand out.
void bind_values(py::module_& m);
/// tfo.ModeSet.
void bind_mode_set(py::module_& m);
/// tfo.Side, with codec_types(), preferred_configurations(), preferred(), parse_side().
void bind_side(py::module_& m);
/// tfo.Decision, decide() and parse_case().
void bind_decision(py::module_& m);
/// tfo.Grid, tfo.VerdictGrid, tfo.ModeGrid, tfo.Matrix and matrix().
void bind_matrix(py::module_& m);
/// tfo.Link, tfo.KindTotal, tfo.Unit, tfo.Links and tfo.Units (report.cc).
void bind_report(py::module_& m);
/// tfo.Network, network() and load_network() (network.cc).
void bind_network(py::module_& m);
/// tfo.Change, tfo.Changes, tfo.Plan and plan() (plan.cc).
void bind_plan(py::module_& m);
/// tfo.SideDifference, tfo.LinkDifference, tfo.Comparison and compare() (comparison.cc).
void bind_comparison(py::module_& m);

/// Raises tfo.ParseError with `rejection` as its code, the tool's message for
/// it, and `detail` (the library's words naming the value at fault).
[[noreturn]] void raise_parse_error(tfo::Rejection rejection, const std::string& detail);
/// The tfo.Verdict member of a verdict.
py::object verdict_object(tfo::Verdict verdict);
/// The tfo.OutcomeKind member of a kind, the object Decision.kind gives.
py::object kind_object(tfo::OutcomeKind kind);
/// The name of an object's type, as a message names what it was given ("str").
std::string type_name_of(py::handle object);
/// Text that quotes bytes which need not be UTF-8 (a line, a label, a path):
/// a byte that is not is written as \xNN.
py::str quoting_text(const std::string& text);

}  // namespace tfo_python
