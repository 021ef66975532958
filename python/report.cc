// SPDX-License-Identifier: MIT
// A network's report as Python values: tfo.Link (a link decided), tfo.Unit
// (a side's traffic), tfo.KindTotal (the totals of a kind of outcome), and
// the sequences tfo.Links and tfo.Units over the report's own vectors, whose
// items are made when they are asked for.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <string>

#include "bindings.h"
#include "network.h"
#include "sequence.h"
#include "tfo/tfo.h"

namespace tfo_python {

// Shows a decided network to Python as read-only objects. A Link or a Unit is a pointer to the
// network's data with an index, made when a Links or Units sequence is asked for it; its
// properties look up the report's entry and convert it on reading. KindTotal instead hands out
// values already stored in its struct. Equality works on the report's own values, and links and
// units pickle as their sequence and index.
void bind_report(py::module_& m) {
  // No constructor is bound: a Link comes from a Links sequence, so its index is one the view has
  // computed from a checked position.
  py::class_<PyLink>(m, "Link",
                     "One link of a Network, decided: an item of Network.links. Links are "
                     "equal when their labels, sides and calls are.")
      .def_property_readonly(
          "local", [](const PyLink& l) { return l.local().label; }, "The local side's label.")
      .def_property_readonly(
          "distant", [](const PyLink& l) { return l.distant().label; }, "The distant side's label.")
      .def_property_readonly(
          "calls", [](const PyLink& l) { return calls_value(*l.data, l.result().calls); },
          "The calls on the link, a decimal.Decimal.")
      .def_property_readonly(
          "kind", [](const PyLink& l) { return kind_object(l.result().kind); },
          "The kind of outcome, a tfo.OutcomeKind as Decision.kind (.letter is the matrix's "
          "letter).")
      .def_property_readonly(
          "verdict",
          [](const PyLink& l) {
            return l.data->verdict(static_cast<int>(l.result().decision.verdict));
          },
          "The verdict, a tfo.Verdict.")
      .def_property_readonly(
          "rate", [](const PyLink& l) { return rate_value(*l.data, l.result().rate); },
          "For kinds I and O the rate TFO runs at, in kbit/s, a decimal.Decimal written as the "
          "mode is named (Decimal('7.40')): the highest mode of iACS, or a GSM type's fixed "
          "rate (13.0, 12.2, 5.60); None for the other kinds.")
      .def_property_readonly(
          "rate_after", [](const PyLink& l) { return rate_value(*l.data, l.result().rate_after); },
          "The rate after the optimisation: for kind O the highest mode of oACS, for kind I "
          "the rate; None for the other kinds.")
      .def_property_readonly(
          "decision",
          [](const PyLink& l) {
            // The decision is worked out anew at each read by calling the module's own decide()
            // with the two sides, so two reads give two results of the same inputs. The import
            // happens at the call, when the module is already loaded, and is then a mere lookup.
            return py::module_::import("tfo._tfo").attr("decide")(l.local().side, l.distant().side);
          },
          "The Decision of the two sides, as tfo.decide() gives it.")
      .def("__eq__",
           [](const PyLink& a, const PyLink& b) {
             // The position is left out, so links of different networks, or two like entries of
             // one, can be equal; Links.index() then gives the first. The kind and the rates are
             // not compared either.
             return a.local().label == b.local().label && a.distant().label == b.distant().label &&
                    a.local().side == b.local().side && a.distant().side == b.distant().side &&
                    a.result().calls == b.result().calls;
           })
      .def("__eq__",
           [](const PyLink&, const py::object&) {
             // Reached for an operand that is no Link. NotImplemented makes the comparison come
             // out unequal unless the other object knows better, so `in` and count() on a Links
             // accept values of other types without raising.
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyLink& l) {
             // Labels and calls are all part of __eq__, so equal links hash alike. Links that
             // differ only in their sides share a hash, which costs a comparison but gives no
             // wrong result.
             return py::hash(py::make_tuple(l.local().label, l.distant().label, l.result().calls));
           })
      .def("__reduce__", &item_reduce<PyLink>)
      .def("__repr__", [](const PyLink& l) {
        return "<tfo.Link " + l.local().label + " " + l.distant().label + " " +
               tfo::calls_text(l.result().calls) + " " + letter(l.result().kind) + ">";
      });

  // def_readonly suffices because the members already have the form Python is to see. No __eq__ is
  // bound, so two KindTotal objects compare equal only when they are the same object.
  py::class_<PyKindTotal>(m, "KindTotal", "The links and calls of one kind of outcome.")
      .def_readonly("links", &PyKindTotal::links, "How many links.")
      .def_readonly("calls", &PyKindTotal::calls, "Their calls, a decimal.Decimal.")
      .def_readonly("share", &PyKindTotal::share,
                    "Their share of all calls, 0 to 1 (0 when there are no calls).")
      .def_readonly("mean_rate", &PyKindTotal::mean_rate,
                    "For kinds I and O: their links' rates weighted by calls, in kbit/s, "
                    "rounded to the thousandth (a half up), a decimal.Decimal; None for the "
                    "other kinds and when their links carry no calls.")
      .def_readonly("mean_rate_after", &PyKindTotal::mean_rate_after,
                    "The same of the rates after the optimisation.")
      .def("__repr__", [](const PyKindTotal& t) {
        // The share goes through Python's float repr, which gives the shortest exact form: 0.25
        // stays 0.25, where std::to_string would print 0.250000. str() of the calls leaves out the
        // Decimal('...') around the number.
        return "<tfo.KindTotal links=" + std::to_string(t.links) +
               " calls=" + py::str(t.calls).cast<std::string>() +
               " share=" + py::repr(py::float_(t.share)).cast<std::string>() + ">";
      });

  py::class_<PyUnit>(m, "Unit",
                     "One side's traffic: every link it is a side of, once. Units are equal "
                     "when their labels, sides and totals are.")
      .def_property_readonly(
          "label", [](const PyUnit& u) { return u.side().label; }, "The side's label.")
      .def_property_readonly(
          "side", [](const PyUnit& u) { return u.side().side; }, "The side, a tfo.Side.")
      .def_property_readonly(
          "links", [](const PyUnit& u) { return u.total().links; }, "How many links.")
      .def_property_readonly(
          "calls", [](const PyUnit& u) { return calls_value(*u.data, u.total().calls); },
          "Their calls, a decimal.Decimal.")
      .def_property_readonly(
          "calls_by_kind",
          [](const PyUnit& u) {
            // A dict keeps the order of insertion, so the kinds come out in the order of their
            // enum values. The loop counts on those values running from 0 to kOutcomeKindCount - 1
            // without a gap, as they also index calls_by_kind. The keys come from kind_object, as
            // Link.kind does, so a link's kind can be used to look up its entry.
            py::dict by_kind;
            for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
              by_kind[kind_object(static_cast<tfo::OutcomeKind>(k))] =
                  calls_value(*u.data, u.total().calls_by_kind[static_cast<std::size_t>(k)]);
            }
            return by_kind;
          },
          "{tfo.OutcomeKind: calls}, every kind in order, zeros included.")
      .def_property_readonly(
          "calls_not_immediate",
          [](const PyUnit& u) { return calls_value(*u.data, u.total().calls_not_immediate); },
          "Calls on its links of kinds M, R and -.")
      .def("__eq__",
           [](const PyUnit& a, const PyUnit& b) {
             // The totals are compared as the library's numbers, before any conversion to Decimal.
             // Which links make them up is not compared, so units of two networks are equal when
             // side and totals agree.
             const tfo::UnitTotal& x = a.total();
             const tfo::UnitTotal& y = b.total();
             return a.side().label == b.side().label && a.side().side == b.side().side &&
                    x.links == y.links && x.calls == y.calls &&
                    x.calls_by_kind == y.calls_by_kind &&
                    x.calls_not_immediate == y.calls_not_immediate;
           })
      .def("__eq__",
           [](const PyUnit&, const py::object&) {
             // Takes operands that are no Unit, for the same reason as in Link.
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyUnit& u) {
             // Label, link count and calls are enough to spread the values, and each is compared
             // in __eq__, which keeps equal units on one hash. The calls by kind are left to the
             // comparison.
             return py::hash(py::make_tuple(u.side().label, u.total().links, u.total().calls));
           })
      .def("__reduce__", &item_reduce<PyUnit>)
      .def("__repr__", [](const PyUnit& u) { return "<tfo.Unit " + u.side().label + ">"; });

  // The strings give the Python type's name and the noun in its repr. The rest of what the
  // template needs comes from the item type: count() for the length and kWhole for the owner's
  // attribute by which a pickled view is found again.
  bind_view<PyLink>(m, "Links", "link",
                    "Network.links: every link, a tfo.Link, in the order given. A sequence "
                    "over the network itself: len() costs nothing, links[i] and links[a:b] "
                    "copy nothing (a slice is a Links too), and it equals a list of the same "
                    "links.");
  bind_view<PyUnit>(m, "Units", "unit",
                    "Network.units: every side's traffic, a tfo.Unit each, in the sides' "
                    "order; a sequence as Links is.");
}

}  // namespace tfo_python
