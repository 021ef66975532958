// SPDX-License-Identifier: MIT
// What the network's groups of bindings share (network.cc, report.cc,
// plan.cc, comparison.cc): the values behind tfo.Network, its links and
// units, tfo.Plan and its changes, the sequence over an owner's vector that
// Network.links, Network.units and Plan.changes are, and the conversions more
// than one group makes. The sequence type itself is bound by sequence.h.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {

// A network read or built, and its report, shared by the objects made from it.
struct NetworkData {
  tfo::Network network;
  tfo::NetworkReport report;
  py::object decimal;  // decimal.Decimal
  py::object verdict;  // tfo.Verdict
  // The side file's text and the files read, for Plan.write_sides; empty
  // for a network built from values.
  std::string sides_text;
  std::vector<std::string> inputs;
};

// A plan and what it was asked for, shared by its changes.
struct PlanData {
  std::shared_ptr<NetworkData> network;
  tfo::Plan plan;
  std::size_t k = 0;
  tfo::Rate min_rate = tfo::kKeepRates;
  double time_limit = 10;
};

struct PyNetwork {
  std::shared_ptr<NetworkData> data;
};

struct PyLink {
  using Owner = NetworkData;
  std::shared_ptr<NetworkData> data;
  std::size_t index;
  const tfo::LinkResult& result() const { return data->report.links[index]; }
  const tfo::NetworkSide& local() const { return data->network.sides[result().local]; }
  const tfo::NetworkSide& distant() const { return data->network.sides[result().distant]; }
  static std::size_t count(const NetworkData& d) { return d.report.links.size(); }
  static constexpr const char* kWhole = "links";  // the owner's attribute of them all
};

struct PyUnit {
  using Owner = NetworkData;
  std::shared_ptr<NetworkData> data;
  std::size_t index;
  const tfo::UnitTotal& total() const { return data->report.units[index]; }
  const tfo::NetworkSide& side() const { return data->network.sides[total().side]; }
  static std::size_t count(const NetworkData& d) { return d.report.units.size(); }
  static constexpr const char* kWhole = "units";
};

struct PyKindTotal {
  std::size_t links;
  py::object calls;
  double share;
  py::object mean_rate;
  py::object mean_rate_after;
};

struct PyChange {
  using Owner = PlanData;
  std::shared_ptr<PlanData> data;
  std::size_t index;
  const tfo::PlanChange& change() const { return data->plan.changes[index]; }
  static std::size_t count(const PlanData& d) { return d.plan.changes.size(); }
  static constexpr const char* kWhole = "changes";
};

struct PyPlan {
  std::shared_ptr<PlanData> data;
};

// Elements start, start + step, ... of an owner's vector: Network.links,
// Network.units, Plan.changes and their slices, none of which copies it.
template <class Item>
struct View {
  std::shared_ptr<typename Item::Owner> owner;
  py::ssize_t start = 0;
  py::ssize_t step = 1;
  py::ssize_t length = 0;

  explicit View(std::shared_ptr<typename Item::Owner> whole)
      : owner(std::move(whole)), length(static_cast<py::ssize_t>(Item::count(*owner))) {}
  View(const View& of, py::ssize_t first, py::ssize_t by, py::ssize_t size)
      : owner(of.owner), start(of.start + first * of.step), step(of.step * by), length(size) {}

  Item item(py::ssize_t i) const { return Item{owner, static_cast<std::size_t>(start + i * step)}; }
  py::object object(py::ssize_t i) const { return py::cast(item(i)); }
};

inline py::object owner_object(const std::shared_ptr<NetworkData>& d) {
  return py::cast(PyNetwork{d});
}
inline py::object owner_object(const std::shared_ptr<PlanData>& d) { return py::cast(PyPlan{d}); }

inline std::string counted(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A rate as a decimal.Decimal of the text the report writes (Decimal("7.40")),
// None for no rate.
inline py::object rate_value(const NetworkData& d, tfo::Rate rate) {
  if (rate == 0) return py::none();
  return d.decimal(tfo::rate_text(rate));
}

inline py::object calls_value(const NetworkData& d, tfo::Calls calls) {
  return d.decimal(tfo::calls_text(calls));
}

inline std::string letter(tfo::OutcomeKind kind) {
  return std::string(1, tfo::outcome_letter(kind));
}

/// The number of threads a `threads` argument asks for, 0 for all cores;
/// ValueError below 1 (network.cc).
unsigned threads_of(const std::optional<int>& threads);
/// Raises ValueError with .errors, the texts of the library's errors (network.cc).
[[noreturn]] void raise_network_errors(const std::vector<tfo::NetworkError>& errors);
/// Raises the OSError of a file that could not be read or written (network.cc).
[[noreturn]] void raise_os_error(const tfo::NetworkError& e, const py::object& path);
/// A path as open() takes it, in the bytes of the file system's encoding;
/// TypeError naming `what` for anything else (network.cc).
std::string path_bytes(const py::object& path, const char* what);
/// A network with every link decided, the interpreter's lock released meanwhile (network.cc).
std::shared_ptr<NetworkData> analysed(tfo::Network network, unsigned threads);
/// The sides of a mapping of labels to sides, or of an iterable of pairs (network.cc).
std::vector<tfo::NetworkSide> sides_from(const py::object& sides);

}  // namespace tfo_python
