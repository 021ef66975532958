// SPDX-License-Identifier: MIT
// tfo.Decision, decide() and parse_case(): a case decided by the library,
// its verdict, sets, report, explanation and suggestions as Python values.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// Hands both sides to case_make as one argument, a two-item tuple, with the local side first.
// make_tuple copies the sides into new Python objects, so the case doesn't depend on the
// DecisionValue they came from.
py::object make_case(const tfo::Side& local, const tfo::Side& distant) {
  return borrowed(cache->case_make)(py::make_tuple(local, distant));
}

}  // namespace

// The constructor, decide() and the cells and rows of a Matrix go through this function, so they
// give the same result and the same ValueError for the same two sides.
DecisionValue decide_sides(const tfo::Side& local, const tfo::Side& distant) {
  // The sides are stored next to the result because report, explain, hashing and pickling start
  // again from them.
  DecisionValue d{{local, distant}, tfo::decide(local, distant)};
  // The error has to be tested before the value is returned: the properties below read the verdict
  // and the sets without looking at the error again.
  if (!d.decision) {
    throw py::value_error("no line gives this case: " +
                          std::string(tfo::case_error_text(d.decision.error)));
  }
  return d;
}

// Binding reads nothing from the cache. The lambdas do so when they are called, so the cached
// arrays must be filled before the first property is read, not before this function runs.
void bind_decision(py::module_& m) {
  py::class_<DecisionValue>(m, "Decision",
                            "What a case comes to: the verdict, its text and kind, the mode sets "
                            "and the table. Made by decide(local, distant) or "
                            "Decision(local, distant); immutable.")
      .def(py::init(&decide_sides), py::arg("local"), py::arg("distant"))
      .def_property_readonly(
          "verdict", [](const DecisionValue& d) { return verdict_object(d.decision.verdict); },
          "The verdict, a tfo.Verdict.")
      .def_property_readonly(
          "text",
          [](const DecisionValue& d) {
            // The verdict's enum value is the index, so the cached texts must stand in the order
            // of tfo::Verdict.
            return borrowed(cache->verdict_texts[static_cast<int>(d.decision.verdict)]);
          },
          "The verdict as the tool prints it after '==> ', without the final line feed.")
      .def_property_readonly(
          "kind",
          [](const DecisionValue& d) {
            // Two steps: the verdict is mapped to its outcome kind, and that kind's enum value
            // picks the cached object. Several verdicts may share one kind.
            return borrowed(cache->kinds[static_cast<int>(tfo::outcome_kind(d.decision.verdict))]);
          },
          "The kind of outcome, a tfo.OutcomeKind (.letter is the matrix's letter).")
      .def_property_readonly(
          "is_immediate",
          [](const DecisionValue& d) { return tfo::is_immediate(d.decision.verdict); },
          "True when TFO runs at once, whatever follows.")
      .def_property_readonly(
          "pair_class",
          [](const DecisionValue& d) {
            return borrowed(cache->pair_classes[static_cast<int>(d.decision.pair_class)]);
          },
          "The kind of type pair, a tfo.PairClass.")
      .def_property_readonly(
          "iacs",
          [](const DecisionValue& d) { return mode_set_object(d.decision.iACS, d.wideband()); },
          "Immediate ACS: a tfo.ModeSet (empty when the verdict computes none).")
      .def_property_readonly(
          "oacs",
          [](const DecisionValue& d) { return mode_set_object(d.decision.oACS, d.wideband()); },
          "Optimised ACS: a tfo.ModeSet.")
      .def_property_readonly(
          "cscs",
          [](const DecisionValue& d) { return mode_set_object(d.decision.cSCS, d.wideband()); },
          "Common SCS: a tfo.ModeSet.")
      .def_property_readonly(
          "cmacs", [](const DecisionValue& d) { return d.decision.cMACS; },
          "The smaller MACS for the narrowband AMR pairs, else 0.")
      .def_property_readonly(
          "local", [](const DecisionValue& d) { return d.input.local; }, "The local side.")
      .def_property_readonly(
          "distant", [](const DecisionValue& d) { return d.input.distant; }, "The distant side.")
      .def_property_readonly(
          "case", [](const DecisionValue& d) { return make_case(d.input.local, d.input.distant); },
          "The case decided, a tfo.Case.")
      .def(
          "report", [](const DecisionValue& d) { return tfo::report_text(d.input, d.decision); },
          "The table the tool prints after the verdict ('' for pairs without one).")
      .def(
          "explain",
          [](const DecisionValue& d) {
            // The steps are not part of the stored decision. They come from a second run over the
            // same input, so a call costs another decision, and reading the other properties
            // doesn't pay for them.
            std::vector<std::string> lines;
            for (const tfo::Step& step : tfo::explain(d.input).steps) {
              lines.push_back(tfo::step_text(step));
            }
            return lines;
          },
          "The steps that led to the verdict, one str each, as --explain prints them: from "
          "the pair's class to 'verdict: IDENTIFIER'. The decision records them while it "
          "decides again.")
      .def("__eq__",
           [](const DecisionValue& a, const DecisionValue& b) {
             // Both the input and the outcome are compared, so two cases that merely reach the
             // same verdict are different. The overload after this one answers False for an object
             // that is not a Decision.
             return a.input == b.input && a.decision == b.decision;
           })
      .def("__eq__", [](const DecisionValue&, const py::object&) { return false; })
      .def("__hash__",
           [](const DecisionValue& d) {
             // Hashes the two sides alone. That agrees with __eq__, since equal decisions have
             // equal sides. The sides are cast to Python objects first so that their Python hash
             // is used, and their order in the tuple counts.
             return py::hash(py::make_tuple(py::cast(d.input.local), py::cast(d.input.distant)));
           })
      .def("__repr__",
           [](const DecisionValue& d) {
             return "<tfo.Decision " + std::string(tfo::verdict_name(d.decision.verdict)) + " of " +
                    side_repr(d.input.local) + " and " + side_repr(d.input.distant) + ">";
           })
      .def("__reduce__", [](const py::object& self) {
        // Decided again from its two sides.
        const auto& d = py::cast<const DecisionValue&>(self);
        // Pickling stores the type and its two constructor arguments, not the outcome. Loading
        // calls decide_sides again, so the result comes from the library that does the loading.
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(d.input.local, d.input.distant));
      });

  m.def(
      "decide",
      [](const tfo::Side& local, const tfo::Side& distant) { return decide_sides(local, distant); },
      py::arg("local"), py::arg("distant"),
      "Decides the case of two sides and returns a Decision.\n"
      "Raises ValueError for a side that no input line gives.");

  m.def(
      "parse_case",
      [](const py::object& line) {
        // Kept in a variable because the same bytes are needed twice: for parsing, and for the
        // detail of a rejection.
        std::string bytes = line_bytes(line);
        tfo::ParsedCase parsed = tfo::parse_case(bytes);
        // A rejection has to be raised before the next line, which takes the sides from
        // parsed.value.
        if (!parsed) raise_parse_error(parsed.rejection, tfo::rejection_detail(bytes));
        // The result is a tfo.Case holding two sides, not a Decision; decide_sides is not called
        // here.
        return make_case(parsed.value.local, parsed.value.distant);
      },
      py::arg("line"),
      "Reads a line in any of the tool's three formats and returns a tfo.Case (local, "
      "distant).\nA str is read as its UTF-8 bytes. The whole text is one line (the dialogue "
      "takes more than 254 bytes in pieces); fields after the format's are ignored, as the "
      "dialogue ignores them. Raises tfo.ParseError.");
}

}  // namespace tfo_python
