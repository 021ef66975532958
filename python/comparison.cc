// SPDX-License-Identifier: MIT
// tfo.compare(): two configurations of one network compared link by link, as
// tfo.Comparison with its tfo.SideDifference and tfo.LinkDifference items.
// The library compares the two reports; here the second network is built
// from the first one's links when only sides are given.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "network.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// A side whose label is in one network only leaves the other network's field empty, and
// pybind11/stl.h shows that to Python as None. A label present in both networks with different
// configurations has both fields set.
struct PySideDifference {
  std::string label;
  std::optional<tfo::Side> before;
  std::optional<tfo::Side> after;
};

// One index serves both networks, because make_comparison only compares networks whose links match
// position by position.
struct PyLinkDifference {
  std::size_t index;
  PyLink before;
  PyLink after;
};

// Holds both networks beside the differences, so a caller can read each one's own totals without
// keeping the arguments of compare().
struct PyComparison {
  PyNetwork before;
  PyNetwork after;
  std::vector<PySideDifference> sides;
  std::vector<PyLinkDifference> links;
};

// The links as (local, distant, calls) by label, for the same links between other sides.
std::vector<tfo::LabelledLink> labelled_links(const tfo::Network& network) {
  // Labels stand in for the side indexes, because an index is only a position in this network's
  // own sides and may point at another side, or past the end, in a new list.
  std::vector<tfo::LabelledLink> links;
  links.reserve(network.links.size());
  for (const tfo::NetworkLink& l : network.links) {
    links.push_back({network.sides[l.local].label, network.sides[l.distant].label, l.calls});
  }
  return links;
}

// Matches links by position, calls and end labels, not by side index, so two networks that list
// their sides in different orders can still match. The order of links counts: A-B then C-D against
// C-D then A-B gives false, as does A-B against B-A.
bool same_links(const tfo::Network& a, const tfo::Network& b) {
  // Equal sizes keep b.links[i] in range in the loop below; two networks without links pass as the
  // same.
  if (a.links.size() != b.links.size()) return false;
  for (std::size_t i = 0; i < a.links.size(); ++i) {
    const tfo::NetworkLink& x = a.links[i];
    const tfo::NetworkLink& y = b.links[i];
    if (x.calls != y.calls || a.sides[x.local].label != b.sides[y.local].label ||
        a.sides[x.distant].label != b.sides[y.distant].label) {
      return false;
    }
  }
  return true;
}

PyComparison make_comparison(const PyNetwork& network, const py::object& sides,
                             const std::optional<int>& threads) {
  // Converted before either branch, though only a network built here from sides uses the number; a
  // ready tfo.Network brings its own report.
  unsigned wanted = threads_of(threads);
  PyNetwork after;
  if (py::isinstance<PyNetwork>(sides)) {
    after = py::cast<PyNetwork>(sides);
    if (!same_links(network.data->network, after.data->network)) {
      throw py::value_error(
          "sides: a tfo.Network compared with another has the same links (labels and calls, "
          "in the same order)");
    }
  } else {
    // The first network's links are joined to the new sides by label, so the link order and calls
    // carry over and same_links is not needed on this path.
    tfo::NetworkRead read =
        tfo::build_network(sides_from(sides), labelled_links(network.data->network));
    // Errors must be raised before the next line, which moves the network out of the result and
    // analyses it.
    if (!read) raise_network_errors(read.errors);
    after = PyNetwork{analysed(std::move(read.network), wanted)};
  }
  tfo::NetworkComparison found;
  {
    // Other Python threads may run while the reports are compared, so nothing in this block may
    // touch a Python object. The lock is taken again at the closing brace, and the result is
    // declared outside to outlive it.
    py::gil_scoped_release release;
    found = tfo::compare_reports(network.data->network, network.data->report, after.data->network,
                                 after.data->report);
  }
  PyComparison comparison{network, after, {}, {}};
  for (tfo::SideDifference& side : found.sides) {
    comparison.sides.push_back({std::move(side.label), side.before, side.after});
  }
  for (const tfo::LinkDifference& link : found.links) {
    // The same link number is paired with each network's data, giving the link as it stands before
    // and after.
    comparison.links.push_back(
        {link.link, PyLink{network.data, link.link}, PyLink{after.data, link.link}});
  }
  return comparison;
}

}  // namespace

void bind_comparison(py::module_& m) {
  py::class_<PySideDifference>(m, "SideDifference",
                               "A side whose configuration differs between two networks.")
      .def_readonly("label", &PySideDifference::label, "Its label.")
      .def_readonly("before", &PySideDifference::before,
                    "The side in the first network, a tfo.Side; None when only the second has it.")
      .def_readonly("after", &PySideDifference::after,
                    "The side in the second network; None when only the first has it.")
      .def("__eq__",
           [](const PySideDifference& a, const PySideDifference& b) {
             return a.label == b.label && a.before == b.before && a.after == b.after;
           })
      .def("__eq__",
           [](const PySideDifference&, const py::object&) {
             // pybind11 tries overloads in the order they are defined, so this one gets only what
             // the typed one above refuses. NotImplemented lets Python try the other operand and
             // then fall back to identity, so comparing with a string gives False, not a
             // TypeError.
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PySideDifference& d) {
             // Covers the same three fields as __eq__, so equal differences hash alike; a field
             // added to one must be added to the other. pybind11 makes a class with __eq__ alone
             // unhashable, so this definition has to stay.
             return py::hash(py::make_tuple(d.label, py::cast(d.before), py::cast(d.after)));
           })
      .def("__repr__",
           [](const PySideDifference& d) { return "<tfo.SideDifference " + d.label + ">"; });

  py::class_<PyLinkDifference>(m, "LinkDifference",
                               "A link whose kind, verdict or rate differs between two networks: "
                               "its rates are before.rate and after.rate (and their rate_after).")
      .def_readonly("index", &PyLinkDifference::index, "Its index into both networks' links.")
      .def_readonly("before", &PyLinkDifference::before,
                    "The link in the first network, a tfo.Link.")
      .def_readonly("after", &PyLinkDifference::after, "The link in the second network.")
      .def("__repr__", [](const PyLinkDifference& d) {
        // The labels come from the first network alone, since both ends have the same labels in
        // the second. The two letters can be equal, as in "I -> I", when only the rate differs.
        return "<tfo.LinkDifference " + d.before.local().label + " " + d.before.distant().label +
               ": " + letter(d.before.result().kind) + " -> " + letter(d.after.result().kind) + ">";
      });

  py::class_<PyComparison>(m, "Comparison",
                           "Two configurations of one network compared link by link: made by "
                           "tfo.compare(). Each network's totals are its own (before.kinds, "
                           "after.immediate_calls, after.mean_rate, ...).")
      .def_readonly("before", &PyComparison::before, "The first network, a tfo.Network.")
      .def_readonly("after", &PyComparison::after,
                    "The second: the same links between the other sides.")
      .def_readonly("sides", &PyComparison::sides,
                    "The sides that differ, a tfo.SideDifference each: the first network's "
                    "order, then the labels only the second has, in its order.")
      .def_readonly("links", &PyComparison::links,
                    "The links whose kind, verdict, rate or rate after the optimisation "
                    "differ, a tfo.LinkDifference each, rising by index.")
      .def("__repr__", [](const PyComparison& c) {
        // These count the differences, not the networks' sides and links, so two equal networks
        // show zero of each.
        return "<tfo.Comparison " + counted(c.sides.size(), "side") + ", " +
               counted(c.links.size(), "link") + " differ>";
      });

  m.def("compare", make_comparison, py::arg("network"), py::arg("sides"),
        py::arg("threads") = py::none(),
        "Compares `network` with the same links between other sides, as tfo-decide "
        "--compare does: `sides` is a tfo.Network with the same links (tfo.load_network of "
        "the new side file and the same link file), or sides as tfo.network takes them, "
        "{label: tfo.Side} or an iterable of (label, tfo.Side), which the network's links "
        "join by label. Returns a tfo.Comparison. Raises ValueError with .errors for a bad "
        "side or a label the sides lack, and ValueError for a network whose links differ.");
}

}  // namespace tfo_python
