// SPDX-License-Identifier: MIT
// tfo.network() and tfo.plan(): a network of labelled sides and links with
// their calls, every link decided, the totals by kind and a plan of changes,
// as Python values. The library reads, checks, decides and plans; this file
// only converts. Calls are decimal.Decimal values, exact to the thousandth.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bindings.h"
#include "tfo/tfo.h"

namespace py = pybind11;

namespace {

// A network read or built, and its report, shared by the objects made from it.
struct NetworkData {
  // The report points into this network by position: a link's `local` and `distant` and a unit's
  // `side` are indices into `network.sides`. The sides must keep their order and number once the
  // report is made.
  tfo::Network network;
  tfo::NetworkReport report;
  // Filled by analysed() once per network, so calls_value() and `Link.verdict` need no import at
  // each read. As Python references, both must be set, called and released with the interpreter's
  // lock held.
  py::object decimal;  // decimal.Decimal
  py::object verdict;  // tfo.Verdict
};

// Links, units, changes and plans take a copy of this same pointer, so a Link kept in Python stays
// valid after its Network is gone. Nothing writes to the data after analysed() returns it.
struct PyNetwork {
  std::shared_ptr<NetworkData> data;
};

struct PyLink {
  std::shared_ptr<NetworkData> data;
  // Position in `report.links`, which result() uses without a bounds check. links_of() is the one
  // maker and stays below the vector's size.
  std::size_t index;
  const tfo::LinkResult& result() const { return data->report.links[index]; }
};

struct PyUnit {
  std::shared_ptr<NetworkData> data;
  // Position in `report.units`, not in `network.sides`; the side itself is found through
  // total().side.
  std::size_t index;
  const tfo::UnitTotal& total() const { return data->report.units[index]; }
};

// Holds finished values instead of a share of NetworkData: the calls are already a Decimal when it
// is made, so nothing has to be looked up later.
struct PyKindTotal {
  std::size_t links;
  py::object calls;
  double share;
};

// Owns a copy of its PlanChange, so it does not depend on the Plan it came from. `data` is kept
// for the Decimal class that calls_value() needs.
struct PyChange {
  std::shared_ptr<NetworkData> data;
  tfo::PlanChange change;
};

struct PyPlan {
  std::shared_ptr<NetworkData> data;
  tfo::Plan plan;
};

// Goes through text because Calls is a whole number of thousandths: dividing by 1000 as a double
// would bring in binary rounding, while Decimal reads the text exactly. Creates a Python object,
// so the interpreter's lock must be held.
py::object calls_value(const NetworkData& d, tfo::Calls calls) {
  return d.decimal(tfo::calls_text(calls));
}

std::string letter(tfo::OutcomeKind kind) { return std::string(1, tfo::outcome_letter(kind)); }

// None becomes 0, which leaves the number to the library; a 0 from Python is refused, so it can't
// be mistaken for None. For example None gives 0, 4 gives 4, and 0 or -1 raises ValueError.
unsigned threads_of(const std::optional<int>& threads) {
  if (threads && *threads < 1) throw py::value_error("threads must be at least 1");
  return threads ? static_cast<unsigned>(*threads) : 0;
}

// Raises one ValueError for all the errors: its message joins their texts with newlines, and
// `.errors` holds them as a list. Never returns, so callers may use the network that was read
// straight after the check.
[[noreturn]] void raise_network_errors(const std::vector<tfo::NetworkError>& errors) {
  std::string message;
  py::list texts;
  for (const tfo::NetworkError& e : errors) {
    if (!message.empty()) message += '\n';
    message += e.text();
    texts.append(e.text());
  }
  // The exception object is made by hand because py::value_error carries a message alone, with no
  // place for the `errors` attribute.
  py::object error = py::module_::import("builtins").attr("ValueError")(message);
  error.attr("errors") = texts;
  // Must come before the throw: error_already_set takes over the error pending in the interpreter,
  // so one has to be set by then.
  PyErr_SetObject(PyExc_ValueError, error.ptr());
  throw py::error_already_set();
}

// Calls as the link file gives them: an int, or a str, float or Decimal read
// as its text ("12.5"); nothing when that text is no number of calls.
std::optional<tfo::Calls> calls_from(const py::handle& value, std::string& text) {
  // Has to be tested first: bool is a subclass of int in Python, so True would pass the
  // PyLong_Check below and count as one call.
  if (PyBool_Check(value.ptr())) throw py::type_error("calls are a number, not a bool");
  if (PyLong_Check(value.ptr())) {
    int overflow = 0;
    // An int too large for long long sets `overflow` to 1 or -1 and leaves no Python exception
    // pending, so it can be reported like other bad numbers of calls.
    long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // Set before the range check, since the caller needs the text precisely when nothing is
    // returned.
    text = py::str(value).cast<std::string>();
    // The limit is divided instead of multiplying n, so the product on the next line can't
    // overflow. An int of 12 gives 12000 thousandths; 0 is accepted, -1 is not.
    if (overflow != 0 || n < 0 || n > tfo::kMaxCalls / 1000) return std::nullopt;
    return static_cast<tfo::Calls>(n) * 1000;
  }
  // A float is read by its shortest text, so 0.1 is taken as the decimal 0.1 and not as the nearby
  // binary fraction it is stored as.
  text = py::str(value).cast<std::string>();
  return tfo::parse_calls(text);
}

// Last step of both make_network() and load(). The network is moved into the shared data first and
// analysed there, so the report is made from the copy that is kept.
std::shared_ptr<NetworkData> analysed(tfo::Network network, unsigned threads) {
  auto data = std::make_shared<NetworkData>();
  data->network = std::move(network);
  {
    // Lets other Python threads run during the analysis. No Python object may be touched inside
    // this block, which is why `decimal` and `verdict` are filled after it. An exception also
    // retakes the lock on its way out.
    py::gil_scoped_release release;
    data->report = tfo::analyse_network(data->network, threads);
  }
  data->decimal = py::module_::import("decimal").attr("Decimal");
  data->verdict = py::module_::import("tfo._tfo").attr("Verdict");
  return data;
}

PyNetwork make_network(const py::object& sides, const py::iterable& links,
                       const std::optional<int>& threads) {
  // Checked before anything is iterated, so a bad thread count doesn't use up a generator passed
  // as `sides` or `links`.
  unsigned wanted = threads_of(threads);
  std::vector<tfo::NetworkSide> given_sides;
  // Iterating a dict gives its keys alone, so its items() are taken to get (label, side) pairs.
  // Anything else must yield such pairs itself.
  py::iterable pairs =
      py::isinstance<py::dict>(sides) ? py::iterable(sides.attr("items")()) : py::iterable(sides);
  for (py::handle item : pairs) {
    auto pair = py::cast<std::pair<std::string, tfo::Side>>(item);
    given_sides.push_back({std::move(pair.first), pair.second, 0});
  }
  // A text that is no number of calls is given to the library as one call
  // too many, and its message then names the text as it was.
  std::vector<tfo::LabelledLink> given_links;
  // Pairs of a link's number, counted from 1, and the text given for its calls; a link adds at
  // most one.
  std::vector<std::pair<std::size_t, std::string>> bad_calls;
  for (py::handle item : links) {
    // Python's own tuple() does the conversion, so a link may be a list or another iterable and
    // not just a tuple.
    py::tuple t = py::cast<py::tuple>(py::module_::import("builtins").attr("tuple")(item));
    if (t.size() != 2 && t.size() != 3) {
      throw py::value_error("a link is (local, distant) or (local, distant, calls)");
    }
    // Starts at 1000 thousandths, which is one call, the value kept when the link has no third
    // item.
    tfo::LabelledLink link{t[0].cast<std::string>(), t[1].cast<std::string>(), 1000};
    if (t.size() == 3) {
      std::string text;
      std::optional<tfo::Calls> calls = calls_from(t[2], text);
      if (calls) {
        link.calls = *calls;
      } else {
        // The link stays in the list with a refused value instead of raising here, so later links
        // keep their numbers and all errors are reported together.
        link.calls = tfo::kMaxCalls + 1;
        // Runs before the push_back below, so size() + 1 is this link's own number: 1 for the
        // first link, matching the `line` of the library's error.
        bad_calls.emplace_back(given_links.size() + 1, text);
      }
    }
    given_links.push_back(std::move(link));
  }
  tfo::NetworkRead read = tfo::build_network(given_sides, given_links);
  if (!read) {
    // Built with calls_text() so that it matches the quoted number in the library's message. If
    // the two ever differed, the search below would find nothing and the message would show the
    // limit plus one instead of the user's text.
    const std::string too_many = "'" + tfo::calls_text(tfo::kMaxCalls + 1) + "'";
    for (tfo::NetworkError& e : read.errors) {
      for (const auto& [line, text] : bad_calls) {
        std::size_t at = e.message.find(too_many);
        // The line alone isn't enough: a link with bad calls may also have an error about
        // something else, such as a label, and that message must stay as it is.
        if (e.file == "links" && e.line == line && at != std::string::npos) {
          e.message.replace(at, too_many.size(), "'" + text + "'");
        }
      }
    }
    raise_network_errors(read.errors);
  }
  return PyNetwork{analysed(std::move(read.network), wanted)};
}

PyNetwork load(const std::string& sides_path, const std::string& links_path,
               const std::optional<int>& threads) {
  // Checked before the files are read, so a bad thread count is reported ahead of any error in
  // them.
  unsigned wanted = threads_of(threads);
  tfo::NetworkRead read = tfo::load_network(sides_path, links_path);
  if (!read) raise_network_errors(read.errors);
  return PyNetwork{analysed(std::move(read.network), wanted)};
}

PyPlan make_plan(const PyNetwork& network, std::size_t k, const std::optional<int>& threads) {
  tfo::PlanOptions options;
  options.max_changes = k;
  options.threads = threads_of(threads);
  // Takes a share of the network's data, which keeps it alive during the search and lets the Plan
  // outlive the Network object in Python.
  PyPlan plan{network.data, {}};
  {
    // Other threads may read the same network during the search, which works because it is only
    // read here too. The block ends before `plan` is returned or destroyed, so its Python
    // references are handled with the lock held again.
    py::gil_scoped_release release;
    plan.plan = tfo::plan_network(network.data->network, options);
  }
  return plan;
}

// Builds a new list of new Link objects at each read of `Network.links`, so a loop should read the
// property once and keep the list. Position i in the list is index i in the report, which
// `Change.made` and `Change.broken` rely on.
py::list links_of(const std::shared_ptr<NetworkData>& data) {
  py::list list;
  for (std::size_t i = 0; i < data->report.links.size(); ++i) list.append(PyLink{data, i});
  return list;
}

}  // namespace

namespace tfo_python {

// No class here is given a constructor, so Python gets these objects only from the functions
// registered at the end. Those come last because pybind11 writes their signatures when they are
// defined, and PyNetwork and PyPlan need their Python names by then.
void bind_network(py::module_& m) {
  py::class_<PyLink>(m, "Link", "One link of a Network, decided: made by tfo.network().")
      .def_property_readonly(
          "local", [](const PyLink& l) { return l.data->network.sides[l.result().local].label; },
          "The local side's label.")
      .def_property_readonly(
          "distant",
          [](const PyLink& l) { return l.data->network.sides[l.result().distant].label; },
          "The distant side's label.")
      .def_property_readonly(
          "calls", [](const PyLink& l) { return calls_value(*l.data, l.result().calls); },
          "The calls on the link, a decimal.Decimal.")
      .def_property_readonly(
          "kind", [](const PyLink& l) { return tfo_python::kind_object(l.result().kind); },
          "The kind of outcome, a tfo.OutcomeKind as Decision.kind (.letter is the matrix's "
          "letter).")
      .def_property_readonly(
          "verdict",
          [](const PyLink& l) {
            // The value passes as a plain number, so the members of Python's Verdict must have the
            // same numbers as the C++ enum.
            return l.data->verdict(static_cast<int>(l.result().decision.verdict));
          },
          "The verdict, a tfo.Verdict.")
      .def_property_readonly(
          "decision",
          [](const PyLink& l) {
            const tfo::NetworkSide& local = l.data->network.sides[l.result().local];
            const tfo::NetworkSide& distant = l.data->network.sides[l.result().distant];
            // Decides the pair again at each read, through the module's own decide(), so the
            // result is the same Python type that function returns. The order matters: local
            // first, then distant.
            return py::module_::import("tfo._tfo").attr("decide")(local.side, distant.side);
          },
          "The Decision of the two sides, as tfo.decide() gives it.")
      .def("__repr__", [](const PyLink& l) {
        return "<tfo.Link " + l.data->network.sides[l.result().local].label + " " +
               l.data->network.sides[l.result().distant].label + " " +
               tfo::calls_text(l.result().calls) + " " + letter(l.result().kind) + ">";
      });

  py::class_<PyKindTotal>(m, "KindTotal", "The links and calls of one kind of outcome.")
      .def_readonly("links", &PyKindTotal::links, "How many links.")
      .def_readonly("calls", &PyKindTotal::calls, "Their calls, a decimal.Decimal.")
      .def_readonly("share", &PyKindTotal::share,
                    "Their share of all calls, 0 to 1 (0 when there are no calls).")
      .def("__repr__", [](const PyKindTotal& t) {
        // The share is written by Python's float repr, which gives 0.5, where std::to_string would
        // give 0.500000.
        return "<tfo.KindTotal links=" + std::to_string(t.links) +
               " calls=" + py::str(t.calls).cast<std::string>() +
               " share=" + py::repr(py::float_(t.share)).cast<std::string>() + ">";
      });

  // A link between two different sides counts in both their units: 10 calls from A to B add 10 to
  // each. Summing `calls` over the units therefore doesn't give the network's total.
  py::class_<PyUnit>(m, "Unit", "One side's traffic: every link it is a side of, once.")
      .def_property_readonly(
          "label", [](const PyUnit& u) { return u.data->network.sides[u.total().side].label; },
          "The side's label.")
      .def_property_readonly(
          "side", [](const PyUnit& u) { return u.data->network.sides[u.total().side].side; },
          "The side, a tfo.Side.")
      .def_property_readonly(
          "links", [](const PyUnit& u) { return u.total().links; }, "How many links.")
      .def_property_readonly(
          "calls", [](const PyUnit& u) { return calls_value(*u.data, u.total().calls); },
          "Their calls, a decimal.Decimal.")
      .def_property_readonly(
          "calls_by_kind",
          [](const PyUnit& u) {
            py::dict by_kind;
            // k serves both as the enum's value and as the index into the totals, so the kinds
            // must be numbered from 0 without gaps. The dict keeps this order of insertion.
            for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
              by_kind[tfo_python::kind_object(static_cast<tfo::OutcomeKind>(k))] =
                  calls_value(*u.data, u.total().calls_by_kind[static_cast<std::size_t>(k)]);
            }
            return by_kind;
          },
          "{tfo.OutcomeKind: calls}, every kind in order, zeros included.")
      .def_property_readonly(
          "calls_not_immediate",
          [](const PyUnit& u) { return calls_value(*u.data, u.total().calls_not_immediate); },
          "Calls on its links of kinds M, R and -.")
      .def("__repr__", [](const PyUnit& u) {
        return "<tfo.Unit " + u.data->network.sides[u.total().side].label + ">";
      });

  py::class_<PyNetwork>(m, "Network",
                        "A network whose every link is decided, with its totals: made by "
                        "tfo.network() or tfo.load_network(); immutable.")
      .def_property_readonly(
          "labels",
          [](const PyNetwork& n) {
            std::vector<std::string> labels;
            for (const tfo::NetworkSide& s : n.data->network.sides) labels.push_back(s.label);
            return labels;
          },
          "The sides' labels, in their order.")
      .def_property_readonly(
          "sides",
          [](const PyNetwork& n) {
            py::dict sides;
            for (const tfo::NetworkSide& s : n.data->network.sides)
              sides[py::str(s.label)] = s.side;
            return sides;
          },
          "{label: tfo.Side}, in the sides' order.")
      .def_property_readonly(
          "links", [](const PyNetwork& n) { return links_of(n.data); },
          "Every link, a tfo.Link, in the order given.")
      .def_property_readonly(
          "kinds",
          [](const PyNetwork& n) {
            py::dict kinds;
            for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
              // A reference into the report, used only while the KindTotal is made from it; its
              // calls become a Decimal at once.
              const tfo::KindTotal& t = n.data->report.kinds[static_cast<std::size_t>(k)];
              kinds[tfo_python::kind_object(static_cast<tfo::OutcomeKind>(k))] =
                  PyKindTotal{t.links, calls_value(*n.data, t.calls), t.share};
            }
            return kinds;
          },
          "{tfo.OutcomeKind: tfo.KindTotal}, every kind in order, zeros included.")
      .def_property_readonly(
          "total_links", [](const PyNetwork& n) { return n.data->report.total_links; },
          "How many links.")
      .def_property_readonly(
          "total_calls",
          [](const PyNetwork& n) { return calls_value(*n.data, n.data->report.total_calls); },
          "All calls, a decimal.Decimal.")
      .def_property_readonly(
          "immediate_calls",
          [](const PyNetwork& n) { return calls_value(*n.data, n.data->report.immediate_calls); },
          "The calls on links of kinds I and O.")
      .def_property_readonly(
          "units",
          [](const PyNetwork& n) {
            py::list units;
            for (std::size_t i = 0; i < n.data->report.units.size(); ++i) {
              units.append(PyUnit{n.data, i});
            }
            return units;
          },
          "Every side's traffic, a tfo.Unit each, in the sides' order.")
      .def_property_readonly(
          "top_units",
          [](const PyNetwork& n) {
            py::list units;
            // Each entry is an index into `report.units`, so a unit found here shows the same
            // totals as the one at that position in `units`. The library's ranking is kept as it
            // comes.
            for (std::uint32_t i : n.data->report.top_units) units.append(PyUnit{n.data, i});
            return units;
          },
          "At most 10 units with calls on links that are not immediate, most such calls "
          "first, then by label.")
      .def("__len__", [](const PyNetwork& n) { return n.data->report.links.size(); })
      .def("__repr__", [](const PyNetwork& n) {
        return "<tfo.Network " + std::to_string(n.data->network.sides.size()) + " sides, " +
               std::to_string(n.data->report.total_links) + " links>";
      });

  py::class_<PyChange>(m, "Change", "One change of a Plan: a side given a new ACS and/or MACS.")
      .def_property_readonly(
          "label", [](const PyChange& c) { return c.change.label; }, "The side's label.")
      .def_property_readonly(
          "before", [](const PyChange& c) { return c.change.before; },
          "The side before, a tfo.Side.")
      .def_property_readonly(
          "after", [](const PyChange& c) { return c.change.after; }, "The side after, a tfo.Side.")
      .def_property_readonly(
          "gained", [](const PyChange& c) { return calls_value(*c.data, c.change.gained); },
          "Calls on links this change makes immediate (I or O).")
      .def_property_readonly(
          "lost", [](const PyChange& c) { return calls_value(*c.data, c.change.lost); },
          "Calls on links it stops being immediate.")
      .def_property_readonly(
          "made", [](const PyChange& c) { return c.change.made; },
          "The links made immediate, as indices into Network.links, rising.")
      .def_property_readonly(
          "broken", [](const PyChange& c) { return c.change.broken; },
          "The links lost, as indices into Network.links, rising.")
      .def("__repr__", [](const PyChange& c) { return "<tfo.Change " + c.change.label + ">"; });

  py::class_<PyPlan>(m, "Plan", "At most K changes that bring the most calls to immediate TFO.")
      .def_property_readonly(
          "changes",
          [](const PyPlan& p) {
            py::list changes;
            // Each Change gets its own copy of the PlanChange and a share of the data, so it can
            // be kept after the Plan is dropped.
            for (const tfo::PlanChange& c : p.plan.changes) changes.append(PyChange{p.data, c});
            return changes;
          },
          "The changes, a tfo.Change each, in the order they apply.")
      .def_property_readonly(
          "before", [](const PyPlan& p) { return calls_value(*p.data, p.plan.before); },
          "Calls on immediate links (I or O) before the changes.")
      .def_property_readonly(
          "after", [](const PyPlan& p) { return calls_value(*p.data, p.plan.after); },
          "Calls on immediate links after them all.")
      .def_property_readonly(
          "optimal", [](const PyPlan& p) { return p.plan.optimal; },
          "True when the search covered every plan of at most K changes.")
      .def_property_readonly(
          "bound", [](const PyPlan& p) { return calls_value(*p.data, p.plan.bound); },
          "No plan of at most K changes brings more calls to immediate links.")
      .def("__repr__", [](const PyPlan& p) {
        return "<tfo.Plan " + std::to_string(p.plan.changes.size()) + " changes, " +
               tfo::calls_text(p.plan.before) + " -> " + tfo::calls_text(p.plan.after) + ">";
      });

  // pybind11 refuses a `links` that can't be iterated before make_network() runs. `sides` comes in
  // as a plain object, since the function itself tells a dict from other iterables.
  m.def("network", make_network, py::arg("sides"), py::arg("links"),
        py::arg("threads") = py::none(),
        "Builds a network and decides every link. `sides` is {label: tfo.Side} or an "
        "iterable of (label, tfo.Side); `links` an iterable of (local, distant) or "
        "(local, distant, calls), calls an int, a str such as '12.5', a float or a "
        "decimal.Decimal (1 when left out). Raises ValueError with .errors, the library's "
        "'sides:N: ...' and 'links:N: ...' texts, for a bad label, side or number of calls.");
  m.def("load_network", load, py::arg("sides_path"), py::arg("links_path"),
        py::arg("threads") = py::none(),
        "Reads a side file and a link file as tfo-decide --network does, and decides every "
        "link. Raises ValueError with .errors, the 'FILE:LINE: ...' texts.");
  // `k` converts to an unsigned size, so a negative number is refused with a TypeError before
  // make_plan() is entered.
  m.def("plan", make_plan, py::arg("network"), py::arg("k") = 10, py::arg("threads") = py::none(),
        "Searches for at most k changes that bring the most calls to immediate TFO, as "
        "tfo-decide --plan=K does; the same plan on any number of threads (all cores when "
        "None). The interpreter's lock is released while it searches.");
}

}  // namespace tfo_python
