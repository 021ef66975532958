// SPDX-License-Identifier: MIT
// tfo.network() and tfo.plan(): a network of labelled sides and links with
// their calls, every link decided, the totals by kind and a plan of changes,
// as Python values. The library reads, checks, decides and plans; this file
// only converts. Calls are decimal.Decimal values, exact to the thousandth.
// The links, the units and the changes are sequences over the library's own
// vectors: an element's object is made when it is asked for.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "tfo/tfo.h"

namespace py = pybind11;
using tfo_python::quoting_text;
using tfo_python::type_name_of;

namespace {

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

py::object owner_object(const std::shared_ptr<NetworkData>& d) { return py::cast(PyNetwork{d}); }
py::object owner_object(const std::shared_ptr<PlanData>& d) { return py::cast(PyPlan{d}); }

// What a view or an item pickles as: the owner's whole sequence (which
// pickles as getattr(owner, NAME), the owner as itself), then getitem of
// the slice or the index.
template <class Item>
py::tuple view_reduce(const View<Item>& v) {
  auto count = static_cast<py::ssize_t>(Item::count(*v.owner));
  if (v.start == 0 && v.step == 1 && v.length == count) {
    return py::make_tuple(py::module_::import("builtins").attr("getattr"),
                          py::make_tuple(owner_object(v.owner), Item::kWhole));
  }
  py::object whole = owner_object(v.owner).attr(Item::kWhole);
  // An empty view's start may be -1 (as a slice computes it), which a slice
  // reads as the last item; a slice that runs down to item 0 has no stop of
  // its own for the same reason.
  py::ssize_t stop = v.start + v.length * v.step;
  py::object end = stop < 0 ? py::none() : py::cast(stop);
  py::object cut = v.length == 0
                       ? py::module_::import("builtins").attr("slice")(0, 0)
                       : py::module_::import("builtins").attr("slice")(v.start, end, v.step);
  return py::make_tuple(py::module_::import("operator").attr("getitem"),
                        py::make_tuple(whole, cut));
}

template <class Item>
py::tuple item_reduce(const Item& item) {
  return py::make_tuple(py::module_::import("operator").attr("getitem"),
                        py::make_tuple(View<Item>(item.data), item.index));
}

std::string counted(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A rate as a decimal.Decimal of the text the report writes (Decimal("7.40")),
// None for no rate.
py::object rate_value(const NetworkData& d, tfo::Rate rate) {
  if (rate == 0) return py::none();
  return d.decimal(tfo::rate_text(rate));
}

py::object calls_value(const NetworkData& d, tfo::Calls calls) {
  return d.decimal(tfo::calls_text(calls));
}

std::string letter(tfo::OutcomeKind kind) { return std::string(1, tfo::outcome_letter(kind)); }

unsigned threads_of(const std::optional<int>& threads) {
  if (threads && *threads < 1) throw py::value_error("threads must be at least 1");
  return threads ? static_cast<unsigned>(*threads) : 0;
}

[[noreturn]] void raise_network_errors(const std::vector<tfo::NetworkError>& errors) {
  std::string message;
  py::list texts;
  for (const tfo::NetworkError& e : errors) {
    if (!message.empty()) message += '\n';
    message += e.text();
    texts.append(quoting_text(e.text()));
  }
  py::object error = py::module_::import("builtins").attr("ValueError")(quoting_text(message));
  error.attr("errors") = texts;
  PyErr_SetObject(PyExc_ValueError, error.ptr());
  throw py::error_already_set();
}

// The OSError of a file that could not be read: OSError(errno, text, path)
// is the subclass of its number (FileNotFoundError, IsADirectoryError,
// PermissionError, ...), its `filename` the path as open() gives it (the str
// or bytes of an os.PathLike).
[[noreturn]] void raise_os_error(const tfo::NetworkError& e, const py::object& path) {
  auto filename = py::reinterpret_steal<py::object>(PyOS_FSPath(path.ptr()));
  if (!filename) throw py::error_already_set();
  py::object error = py::module_::import("builtins")
                         .attr("OSError")(e.system_error, quoting_text(e.message), filename);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

// A path as open() takes it: str, bytes or any os.PathLike, in the bytes of
// the file system's encoding.
std::string path_bytes(const py::object& path, const char* what) {
  PyObject* bytes = nullptr;
  if (PyUnicode_FSConverter(path.ptr(), &bytes) == 0) {
    py::error_already_set error;
    if (!error.matches(PyExc_TypeError)) throw error;
    throw py::type_error(std::string(what) + ": a str, bytes or os.PathLike, not " +
                         type_name_of(path));
  }
  return py::reinterpret_steal<py::bytes>(bytes).cast<std::string>();
}

std::string at(const char* file, std::size_t position) {
  return std::string(file) + ":" + std::to_string(position) + ": ";
}

bool is_text(const py::handle& value) {
  return PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr());
}

// Calls as a link gives them: an int (or any integer with __index__), a str
// read as the link file reads it, a decimal.Decimal that is a whole number of
// thousandths, or a float rounded to the nearest thousandth. Nothing when it
// is no number of calls, with `text` the value as a message quotes it.
std::optional<tfo::Calls> calls_from(const py::handle& value, const py::handle& decimal,
                                     const std::string& where, std::string& text) {
  PyObject* p = value.ptr();
  if (PyBool_Check(p)) throw py::type_error(where + "calls are a number, not a bool");
  if (PyFloat_Check(p)) {
    double x = PyFloat_AsDouble(p);
    text = py::repr(value).cast<std::string>();
    if (x == 0) return 0;  // -0.0 too
    // Negative, NaN or far past 10^9: refused without writing out its digits.
    if (!(x > 0) || x > 2.0 * static_cast<double>(tfo::kMaxCalls / 1000)) return std::nullopt;
    char* formatted = PyOS_double_to_string(x, 'f', 3, 0, nullptr);
    if (formatted == nullptr) throw py::error_already_set();
    std::string thousandths(formatted);
    PyMem_Free(formatted);
    return tfo::parse_calls(thousandths);
  }
  if (PyUnicode_Check(p)) {
    text = value.cast<std::string>();
    return tfo::parse_calls(text);
  }
  if (py::isinstance(value, decimal)) {
    text = py::str(value).cast<std::string>();
    // Past 10^9 or not finite: no calls, and never a text of its many digits.
    if (!value.attr("is_finite")().cast<bool>() || value.attr("adjusted")().cast<long>() > 9) {
      return std::nullopt;
    }
    // In a context of its own: the caller's precision and traps play no part.
    py::object context = py::module_::import("decimal").attr("Context")(py::arg("prec") = 40);
    py::object thousandths = value.attr("quantize")(decimal("0.001"), py::arg("context") = context);
    if (!thousandths.equal(value)) return std::nullopt;
    return tfo::parse_calls(
        py::str(py::module_::import("builtins").attr("format")(thousandths, "f"))
            .cast<std::string>());
  }
  if (PyIndex_Check(p) != 0) {
    py::int_ whole = py::reinterpret_steal<py::int_>(PyNumber_Index(p));
    if (!whole) throw py::error_already_set();
    int overflow = 0;
    long long n = PyLong_AsLongLongAndOverflow(whole.ptr(), &overflow);
    text = py::str(whole).cast<std::string>();
    if (overflow != 0 || n < 0 || n > tfo::kMaxCalls / 1000) return std::nullopt;
    return static_cast<tfo::Calls>(n) * 1000;
  }
  throw py::type_error(where + "calls are an int, a float, a str or a decimal.Decimal, not " +
                       type_name_of(value));
}

std::shared_ptr<NetworkData> analysed(tfo::Network network, unsigned threads) {
  auto data = std::make_shared<NetworkData>();
  data->network = std::move(network);
  {
    py::gil_scoped_release release;
    data->report = tfo::analyse_network(data->network, threads);
  }
  data->decimal = py::module_::import("decimal").attr("Decimal");
  data->verdict = py::module_::import("tfo._tfo").attr("Verdict");
  return data;
}

// The sides of a mapping of labels to sides, or of an iterable of pairs.
std::vector<tfo::NetworkSide> sides_from(const py::object& sides) {
  bool mapping = py::isinstance(sides, py::module_::import("collections.abc").attr("Mapping"));
  if (!mapping && (is_text(sides) || !py::isinstance<py::iterable>(sides))) {
    throw py::type_error(
        "sides: a mapping of labels to tfo.Side or an iterable of (label, tfo.Side), not " +
        type_name_of(sides));
  }
  std::vector<tfo::NetworkSide> given;
  py::object items = mapping ? sides.attr("items")() : sides;
  py::object tuple = py::module_::import("builtins").attr("tuple");
  for (py::handle item : items) {
    std::string where = at("sides", given.size() + 1);
    const std::string wrong = where + "a side is given as (label, tfo.Side), not ";
    if (is_text(item) || !py::isinstance<py::iterable>(item)) {
      throw py::type_error(wrong + type_name_of(item));
    }
    py::tuple pair = tuple(item);
    if (pair.size() != 2) throw py::type_error(wrong + std::to_string(pair.size()) + " values");
    if (!PyUnicode_Check(pair[0].ptr())) {
      throw py::type_error(where + "the label is " + type_name_of(pair[0]) + ", not str");
    }
    auto label = pair[0].cast<std::string>();
    if (!py::isinstance<tfo::Side>(pair[1])) {
      throw py::type_error(where + "the side of '" + label + "' is " + type_name_of(pair[1]) +
                           ", not tfo.Side");
    }
    given.push_back({std::move(label), pair[1].cast<tfo::Side>(), 0});
  }
  return given;
}

PyNetwork make_network(const py::object& sides, const py::object& links,
                       const std::optional<int>& threads) {
  unsigned wanted = threads_of(threads);
  std::vector<tfo::NetworkSide> given_sides = sides_from(sides);
  if (is_text(links) || !py::isinstance<py::iterable>(links)) {
    throw py::type_error("links: an iterable of (local, distant) or (local, distant, calls), not " +
                         type_name_of(links));
  }
  // A text that is no number of calls is given to the library as one call
  // too many, and its message then names the text as it was.
  std::vector<tfo::LabelledLink> given_links;
  std::vector<std::pair<std::size_t, std::string>> bad_calls;
  py::object tuple = py::module_::import("builtins").attr("tuple");
  py::object decimal = py::module_::import("decimal").attr("Decimal");
  for (py::handle item : links) {
    std::string where = at("links", given_links.size() + 1);
    if (is_text(item) || !py::isinstance<py::iterable>(item)) {
      throw py::type_error(where + "a link is (local, distant) or (local, distant, calls), not " +
                           type_name_of(item));
    }
    py::tuple t = tuple(item);
    if (t.size() != 2 && t.size() != 3) {
      throw py::value_error(where + "a link is (local, distant) or (local, distant, calls), not " +
                            std::to_string(t.size()) + " values");
    }
    for (auto [i, role] : {std::pair{0, "local"}, {1, "distant"}}) {
      if (!PyUnicode_Check(t[i].ptr())) {
        throw py::type_error(where + "the " + role + " label is " + type_name_of(t[i]) +
                             ", not str");
      }
    }
    tfo::LabelledLink link{t[0].cast<std::string>(), t[1].cast<std::string>(), 1000};
    if (t.size() == 3) {
      std::string text;
      std::optional<tfo::Calls> calls = calls_from(t[2], decimal, where, text);
      if (calls) {
        link.calls = *calls;
      } else {
        link.calls = tfo::kMaxCalls + 1;
        bad_calls.emplace_back(given_links.size() + 1, text);
      }
    }
    given_links.push_back(std::move(link));
  }
  tfo::NetworkRead read = tfo::build_network(given_sides, given_links);
  if (!read) {
    const std::string too_many = "'" + tfo::calls_text(tfo::kMaxCalls + 1) + "'";
    for (tfo::NetworkError& e : read.errors) {
      for (const auto& [line, text] : bad_calls) {
        std::size_t found = e.message.find(too_many);
        if (e.file == "links" && e.line == line && found != std::string::npos) {
          e.message.replace(found, too_many.size(), "'" + text + "'");
        }
      }
    }
    raise_network_errors(read.errors);
  }
  return PyNetwork{analysed(std::move(read.network), wanted)};
}

PyNetwork load(const py::object& sides_path, const py::object& links_path,
               const std::optional<int>& threads) {
  unsigned wanted = threads_of(threads);
  std::string sides = path_bytes(sides_path, "sides_path");
  std::string links = path_bytes(links_path, "links_path");
  tfo::NetworkRead read = tfo::load_network(sides, links);
  if (!read) {
    // The sides' file is read first, so its error comes first.
    const tfo::NetworkError& first = read.errors.front();
    if (first.system_error != 0)
      raise_os_error(first, first.file == sides ? sides_path : links_path);
    raise_network_errors(read.errors);
  }
  PyNetwork network{analysed(std::move(read.network), wanted)};
  // The side file once more, as it stands, for the lines Plan.write_sides keeps.
  std::ifstream file(sides, std::ios::binary);
  network.data->sides_text.assign(std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>());
  network.data->inputs = {sides, links};
  return network;
}

std::size_t changes_of(const py::object& k) {
  if (PyBool_Check(k.ptr()) || PyIndex_Check(k.ptr()) == 0) {
    throw py::type_error("k: an int, not " + type_name_of(k));
  }
  py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(k.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow != 0 || n < 1 || static_cast<unsigned long long>(n) > tfo::kMaxPlanChanges) {
    throw py::value_error("k must be 1 to " + std::to_string(tfo::kMaxPlanChanges) + ", not " +
                          py::str(number).cast<std::string>());
  }
  return static_cast<std::size_t>(n);
}

// min_rate: None (no rate lowered) or kbit/s, 0 to 23.85 with at most three
// decimals, read as --min-rate reads it.
tfo::Rate min_rate_of(const py::object& rate) {
  if (rate.is_none()) return tfo::kKeepRates;
  if (PyBool_Check(rate.ptr()) || py::isinstance<py::str>(rate) ||
      PyNumber_Check(rate.ptr()) == 0) {
    throw py::type_error("min_rate: a number or None, not " + type_name_of(rate));
  }
  std::string text = py::str(rate).cast<std::string>();
  std::optional<tfo::Calls> thousandths = tfo::parse_calls(text);
  if (!thousandths || *thousandths > 23'850) {
    throw py::value_error("min_rate must be 0 to 23.85 kbit/s, not " + text);
  }
  return static_cast<tfo::Rate>(*thousandths);
}

// time_limit: seconds, 0 to 86400, as --plan-time takes them.
double time_limit_of(const py::object& seconds) {
  if (PyBool_Check(seconds.ptr()) || py::isinstance<py::str>(seconds) ||
      PyNumber_Check(seconds.ptr()) == 0) {
    throw py::type_error("time_limit: a number, not " + type_name_of(seconds));
  }
  double value = py::float_(seconds).cast<double>();
  if (!(value >= 0 && value <= 86'400)) {
    throw py::value_error("time_limit must be 0 to 86400 seconds, not " +
                          py::str(seconds).cast<std::string>());
  }
  return value;
}

PyPlan make_plan(const PyNetwork& network, const py::object& k, const std::optional<int>& threads,
                 const py::object& min_rate, const py::object& time_limit) {
  tfo::PlanOptions options;
  options.max_changes = changes_of(k);
  options.threads = threads_of(threads);
  options.min_rate = min_rate_of(min_rate);
  options.time_limit = time_limit_of(time_limit);
  auto data = std::make_shared<PlanData>();
  data->network = network.data;
  data->k = options.max_changes;
  data->min_rate = options.min_rate;
  data->time_limit = options.time_limit;
  {
    py::gil_scoped_release release;
    data->plan = tfo::plan_network(network.data->network, options);
  }
  return PyPlan{std::move(data)};
}

// Plan.write_sides: the side file with the plan applied, written at once.
void write_sides(const PyPlan& plan, const py::object& path) {
  std::string target = path_bytes(path, "path");
  const NetworkData& d = *plan.data->network;
  std::optional<tfo::NetworkError> wrong;
  {
    py::gil_scoped_release release;
    wrong = tfo::write_file_atomically(
        target, tfo::sides_with_changes(d.sides_text, d.network, plan.data->plan.changes),
        d.inputs);
  }
  if (!wrong) return;
  if (wrong->system_error != 0) raise_os_error(*wrong, path);
  throw py::value_error(quoting_text(target + ": " + wrong->message));
}

struct PySideDifference {
  std::string label;
  std::optional<tfo::Side> before;
  std::optional<tfo::Side> after;
};

struct PyLinkDifference {
  std::size_t index;
  PyLink before;
  PyLink after;
};

struct PyComparison {
  PyNetwork before;
  PyNetwork after;
  std::vector<PySideDifference> sides;
  std::vector<PyLinkDifference> links;
};

// The links as (local, distant, calls) by label, for the same links between other sides.
std::vector<tfo::LabelledLink> labelled_links(const tfo::Network& network) {
  std::vector<tfo::LabelledLink> links;
  links.reserve(network.links.size());
  for (const tfo::NetworkLink& l : network.links) {
    links.push_back({network.sides[l.local].label, network.sides[l.distant].label, l.calls});
  }
  return links;
}

bool same_links(const tfo::Network& a, const tfo::Network& b) {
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
    tfo::NetworkRead read =
        tfo::build_network(sides_from(sides), labelled_links(network.data->network));
    if (!read) raise_network_errors(read.errors);
    after = PyNetwork{analysed(std::move(read.network), wanted)};
  }
  tfo::NetworkComparison found;
  {
    py::gil_scoped_release release;
    found = tfo::compare_reports(network.data->network, network.data->report, after.data->network,
                                 after.data->report);
  }
  PyComparison comparison{network, after, {}, {}};
  for (tfo::SideDifference& side : found.sides) {
    comparison.sides.push_back({std::move(side.label), side.before, side.after});
  }
  for (const tfo::LinkDifference& link : found.links) {
    comparison.links.push_back(
        {link.link, PyLink{network.data, link.link}, PyLink{after.data, link.link}});
  }
  return comparison;
}

// What a network is made again from: its sides as (label, Side) pairs and its
// links as (local, distant, calls) with the calls' exact text.
py::tuple network_arguments(const NetworkData& d) {
  py::list sides;
  for (const tfo::NetworkSide& s : d.network.sides) sides.append(py::make_tuple(s.label, s.side));
  py::list links;
  for (const tfo::NetworkLink& l : d.network.links) {
    links.append(py::make_tuple(d.network.sides[l.local].label, d.network.sides[l.distant].label,
                                tfo::calls_text(l.calls)));
  }
  return py::make_tuple(sides, links);
}

// Equal when both hold equal items in the same order: another view, a list or
// a tuple, as the lists these views replace compared.
template <class Item>
py::object view_equal(const View<Item>& a, const py::object& other) {
  py::ssize_t length = 0;
  if (py::isinstance<View<Item>>(other)) {
    length = py::cast<const View<Item>&>(other).length;
  } else if (py::isinstance<py::list>(other) || py::isinstance<py::tuple>(other)) {
    length = static_cast<py::ssize_t>(py::len(other));
  } else {
    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
  }
  if (length != a.length) return py::bool_(false);
  for (py::ssize_t i = 0; i < length; ++i) {
    if (!a.object(i).equal(other[py::int_(i)])) return py::bool_(false);
  }
  return py::bool_(true);
}

template <class Item>
py::ssize_t view_index(const View<Item>& v, py::ssize_t i) {
  py::ssize_t given = i;
  if (i < 0) i += v.length;
  if (i < 0 || i >= v.length) {
    throw py::index_error("index " + std::to_string(given) + " is out of the " +
                          std::to_string(v.length) + " items");
  }
  return i;
}

// An iterator over a view's items, made a block at a time: itertools.chain
// over lists of kIterationBlock items, so that the step from one item to the
// next is the interpreter's own, without a call into the module (half the
// cost of an item, measured on 10^6 links), and at most a block is alive.
constexpr py::ssize_t kIterationBlock = 1024;

template <class Item>
py::object iterate(const View<Item>& v) {
  py::cpp_function block([v](py::ssize_t first) {
    py::ssize_t last = std::min(v.length, first + kIterationBlock);
    py::list items(static_cast<std::size_t>(last - first));
    for (py::ssize_t i = first; i < last; ++i) {
      PyList_SET_ITEM(items.ptr(), i - first, v.object(i).release().ptr());
    }
    return items;
  });
  py::module_ builtins = py::module_::import("builtins");
  py::object firsts = builtins.attr("range")(0, v.length, kIterationBlock);
  return py::module_::import("itertools")
      .attr("chain")
      .attr("from_iterable")(builtins.attr("map")(block, firsts));
}

// A sequence type of the module: len() in constant time, v[i] with negative
// indices, v[a:b:c] another view of the same vector, iteration, reversed(),
// `in`, index(), count() and equality to lists; registered as a
// collections.abc.Sequence.
template <class Item>
void bind_view(py::module_& m, const char* name, const std::string& noun, const char* doc) {
  py::class_<View<Item>> view(m, name, doc);
  view.def("__len__", [](const View<Item>& v) { return v.length; })
      .def("__getitem__",
           [](const View<Item>& v, py::ssize_t i) { return v.item(view_index(v, i)); })
      .def("__getitem__",
           [](const View<Item>& v, const py::slice& slice) {
             py::ssize_t start = 0;
             py::ssize_t stop = 0;
             py::ssize_t step = 0;
             py::ssize_t length = 0;
             if (!slice.compute(v.length, &start, &stop, &step, &length)) {
               throw py::error_already_set();
             }
             return View<Item>(v, start, step, length);
           })
      .def("__getitem__",
           [name](const View<Item>&, const py::object& at) -> py::object {
             throw py::type_error(std::string(name) + " indices are integers or slices, not " +
                                  type_name_of(at));
           })
      .def("__iter__", &iterate<Item>)
      .def("__reversed__",
           [](const View<Item>& v) { return iterate(View<Item>(v, v.length - 1, -1, v.length)); })
      .def("__contains__",
           [](const View<Item>& v, const py::object& value) {
             for (py::ssize_t i = 0; i < v.length; ++i) {
               if (v.object(i).equal(value)) return true;
             }
             return false;
           })
      .def(
          "index",
          [name](const View<Item>& v, const py::object& value) {
            for (py::ssize_t i = 0; i < v.length; ++i) {
              if (v.object(i).equal(value)) return i;
            }
            throw py::value_error(py::repr(value).cast<std::string>() + " is not in the " + name);
          },
          py::arg("value"), "The index of the first item equal to value; ValueError if none.")
      .def(
          "count",
          [](const View<Item>& v, const py::object& value) {
            py::ssize_t n = 0;
            for (py::ssize_t i = 0; i < v.length; ++i) n += v.object(i).equal(value) ? 1 : 0;
            return n;
          },
          py::arg("value"), "How many items equal value.")
      .def("__eq__", &view_equal<Item>)
      .def("__reduce__", &view_reduce<Item>)
      .def("__repr__", [name, noun](const View<Item>& v) {
        return "<tfo." + std::string(name) + " " +
               counted(static_cast<std::size_t>(v.length), noun) + ">";
      });
  py::module_::import("collections.abc").attr("Sequence").attr("register")(view);
}

}  // namespace

namespace tfo_python {

void bind_network(py::module_& m) {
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
          "kind", [](const PyLink& l) { return tfo_python::kind_object(l.result().kind); },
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
            return py::module_::import("tfo._tfo").attr("decide")(l.local().side, l.distant().side);
          },
          "The Decision of the two sides, as tfo.decide() gives it.")
      .def("__eq__",
           [](const PyLink& a, const PyLink& b) {
             return a.local().label == b.local().label && a.distant().label == b.distant().label &&
                    a.local().side == b.local().side && a.distant().side == b.distant().side &&
                    a.result().calls == b.result().calls;
           })
      .def("__eq__",
           [](const PyLink&, const py::object&) {
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyLink& l) {
             return py::hash(py::make_tuple(l.local().label, l.distant().label, l.result().calls));
           })
      .def("__reduce__", &item_reduce<PyLink>)
      .def("__repr__", [](const PyLink& l) {
        return "<tfo.Link " + l.local().label + " " + l.distant().label + " " +
               tfo::calls_text(l.result().calls) + " " + letter(l.result().kind) + ">";
      });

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
            py::dict by_kind;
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
      .def("__eq__",
           [](const PyUnit& a, const PyUnit& b) {
             const tfo::UnitTotal& x = a.total();
             const tfo::UnitTotal& y = b.total();
             return a.side().label == b.side().label && a.side().side == b.side().side &&
                    x.links == y.links && x.calls == y.calls &&
                    x.calls_by_kind == y.calls_by_kind &&
                    x.calls_not_immediate == y.calls_not_immediate;
           })
      .def("__eq__",
           [](const PyUnit&, const py::object&) {
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyUnit& u) {
             return py::hash(py::make_tuple(u.side().label, u.total().links, u.total().calls));
           })
      .def("__reduce__", &item_reduce<PyUnit>)
      .def("__repr__", [](const PyUnit& u) { return "<tfo.Unit " + u.side().label + ">"; });

  bind_view<PyLink>(m, "Links", "link",
                    "Network.links: every link, a tfo.Link, in the order given. A sequence "
                    "over the network itself: len() costs nothing, links[i] and links[a:b] "
                    "copy nothing (a slice is a Links too), and it equals a list of the same "
                    "links.");
  bind_view<PyUnit>(m, "Units", "unit",
                    "Network.units: every side's traffic, a tfo.Unit each, in the sides' "
                    "order; a sequence as Links is.");

  py::class_<PyNetwork>(m, "Network",
                        "A network whose every link is decided, with its totals: made by "
                        "Network(sides, links, threads=None), tfo.network() or "
                        "tfo.load_network(); immutable. It pickles as its sides and links.")
      .def(py::init(&make_network), py::arg("sides"), py::arg("links"),
           py::arg("threads") = py::none())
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
          "links", [](const PyNetwork& n) { return View<PyLink>(n.data); },
          "Every link, a tfo.Link, in the order given: a tfo.Links sequence.")
      .def_property_readonly(
          "kinds",
          [](const PyNetwork& n) {
            py::dict kinds;
            for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
              const tfo::KindTotal& t = n.data->report.kinds[static_cast<std::size_t>(k)];
              kinds[tfo_python::kind_object(static_cast<tfo::OutcomeKind>(k))] = PyKindTotal{
                  t.links, calls_value(*n.data, t.calls), t.share, rate_value(*n.data, t.mean_rate),
                  rate_value(*n.data, t.mean_rate_after)};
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
          "mean_rate",
          [](const PyNetwork& n) { return rate_value(*n.data, n.data->report.mean_rate); },
          "The rates of all links of kinds I and O weighted by their calls, in kbit/s, as "
          "KindTotal.mean_rate; None when they carry no calls.")
      .def_property_readonly(
          "mean_rate_after",
          [](const PyNetwork& n) { return rate_value(*n.data, n.data->report.mean_rate_after); },
          "The same of the rates after the optimisation.")
      .def_property_readonly(
          "units", [](const PyNetwork& n) { return View<PyUnit>(n.data); },
          "Every side's traffic, a tfo.Unit each, in the sides' order: a tfo.Units sequence.")
      .def_property_readonly(
          "top_units",
          [](const PyNetwork& n) {
            py::list units;
            for (std::uint32_t i : n.data->report.top_units) units.append(PyUnit{n.data, i});
            return units;
          },
          "At most 10 units with calls on links that are not immediate, most such calls "
          "first, then by label.")
      .def("__len__", [](const PyNetwork& n) { return n.data->report.links.size(); })
      .def("__repr__",
           [](const PyNetwork& n) {
             return "<tfo.Network " + counted(n.data->network.sides.size(), "side") + ", " +
                    counted(n.data->report.total_links, "link") + ">";
           })
      .def("__reduce__", [](const py::object& self) {
        // Built and decided again from its sides and links.
        return py::make_tuple(py::type::handle_of(self),
                              network_arguments(*py::cast<const PyNetwork&>(self).data));
      });

  py::class_<PyChange>(m, "Change",
                       "One change of a Plan: a side given a new ACS and/or MACS. Changes are "
                       "equal when every field is.")
      .def_property_readonly(
          "label", [](const PyChange& c) { return c.change().label; }, "The side's label.")
      .def_property_readonly(
          "before", [](const PyChange& c) { return c.change().before; },
          "The side before, a tfo.Side.")
      .def_property_readonly(
          "after", [](const PyChange& c) { return c.change().after; },
          "The side after, a tfo.Side.")
      .def_property_readonly(
          "gained",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().gained); },
          "Calls on links this change makes immediate (I or O).")
      .def_property_readonly(
          "lost", [](const PyChange& c) { return calls_value(*c.data->network, c.change().lost); },
          "Calls on links it stops being immediate.")
      .def_property_readonly(
          "rate_up",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().rate_up); },
          "Calls on links that run TFO before and after it, at a higher rate after it.")
      .def_property_readonly(
          "rate_down",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().rate_down); },
          "Calls on links that run TFO before and after it, at a lower rate after it.")
      .def_property_readonly(
          "made", [](const PyChange& c) { return c.change().made; },
          "The links made immediate, as indices into Network.links, rising.")
      .def_property_readonly(
          "broken", [](const PyChange& c) { return c.change().broken; },
          "The links lost, as indices into Network.links, rising.")
      .def("__eq__",
           [](const PyChange& a, const PyChange& b) {
             const tfo::PlanChange& x = a.change();
             const tfo::PlanChange& y = b.change();
             return x.label == y.label && x.before == y.before && x.after == y.after &&
                    x.gained == y.gained && x.lost == y.lost && x.made == y.made &&
                    x.broken == y.broken;
           })
      .def("__eq__",
           [](const PyChange&, const py::object&) {
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyChange& c) {
             return py::hash(py::make_tuple(c.change().label, c.change().after, c.change().gained));
           })
      .def("__reduce__", &item_reduce<PyChange>)
      .def("__repr__", [](const PyChange& c) { return "<tfo.Change " + c.change().label + ">"; });

  bind_view<PyChange>(m, "Changes", "change",
                      "Plan.changes: the changes, a tfo.Change each, in the order they "
                      "apply; a sequence as Links is.");

  py::class_<PyPlan>(m, "Plan",
                     "At most K changes that bring the most calls to immediate TFO: made by "
                     "Plan(network, k=10, threads=None, min_rate=None, time_limit=10) or "
                     "tfo.plan(). It pickles as its network, K, min_rate and time_limit, and "
                     "is searched again when loaded (the same plan where it is optimal or "
                     "time_limit is 0).")
      .def(py::init(&make_plan), py::arg("network"), py::arg("k") = 10,
           py::arg("threads") = py::none(), py::arg("min_rate") = py::none(),
           py::arg("time_limit") = 10)
      .def_property_readonly(
          "changes", [](const PyPlan& p) { return View<PyChange>(p.data); },
          "The changes, a tfo.Change each, in the order they apply: a tfo.Changes sequence.")
      .def_property_readonly(
          "before",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.before); },
          "Calls on immediate links (I or O) before the changes.")
      .def_property_readonly(
          "after",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.after); },
          "Calls on immediate links after them all.")
      .def_property_readonly(
          "optimal", [](const PyPlan& p) { return p.data->plan.optimal; },
          "True when the search covered every plan of at most K changes.")
      .def_property_readonly(
          "bound",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.bound); },
          "No plan of at most K changes brings more calls to immediate links.")
      .def_property_readonly(
          "k", [](const PyPlan& p) { return p.data->k; }, "K: the most changes it may have.")
      .def_property_readonly(
          "min_rate",
          [](const PyPlan& p) -> py::object {
            if (p.data->min_rate == tfo::kKeepRates) return py::none();
            return p.data->network->decimal(tfo::rate_text(p.data->min_rate));
          },
          "The rate in kbit/s a change may lower a side's highest mode and a TFO link's rate "
          "to, a decimal.Decimal; None: no change lowers either.")
      .def_property_readonly(
          "mean_rate",
          [](const PyPlan& p) { return rate_value(*p.data->network, p.data->plan.mean_rate); },
          "The calls-weighted mean rate of the links running TFO before the changes, in "
          "kbit/s (Network.mean_rate); None without such calls.")
      .def_property_readonly(
          "mean_rate_after",
          [](const PyPlan& p) {
            return rate_value(*p.data->network, p.data->plan.mean_rate_after);
          },
          "The same after every change.")
      .def_property_readonly(
          "time_limit", [](const PyPlan& p) { return p.data->time_limit; },
          "The seconds the solver could search (0: none ran).")
      .def_property_readonly(
          "found", [](const PyPlan& p) { return std::string(tfo::plan_found_text(p.data->plan)); },
          "How it was found, as tfo-decide says it: 'found and proven optimal by a solver', "
          "'found, optimal', 'found by a solver within its time limit', 'found by a greedy "
          "search and swaps' (', without a solver' where none is built in).")
      .def("write_sides", &write_sides, py::arg("path"),
           "Writes the side file with the changes applied to `path` (str, bytes or "
           "os.PathLike), as tfo-decide --write-sides does: every line of the file the network "
           "was loaded from kept, each changed side's line written out with its old fields in "
           "a comment after it; a network built from values is written one side a line. The "
           "file is written whole or not at all (a new file renamed). A path that names a file "
           "the network was loaded from raises ValueError; a failed write the OSError of its "
           "reason.")
      .def("__repr__",
           [](const PyPlan& p) {
             const tfo::Plan& plan = p.data->plan;
             return "<tfo.Plan " + counted(plan.changes.size(), "change") + ", " +
                    tfo::calls_text(plan.before) + " -> " + tfo::calls_text(plan.after) + ">";
           })
      .def("__reduce__", [](const py::object& self) {
        const PyPlan& p = py::cast<const PyPlan&>(self);
        py::object min_rate = py::none();
        if (p.data->min_rate != tfo::kKeepRates) {
          min_rate = p.data->network->decimal(tfo::rate_text(p.data->min_rate));
        }
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(PyNetwork{p.data->network}, p.data->k, py::none(),
                                             min_rate, p.data->time_limit));
      });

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
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PySideDifference& d) {
             return py::hash(py::make_tuple(d.label, py::cast(d.before), py::cast(d.after)));
           })
      .def("__repr__",
           [](const PySideDifference& d) { return "<tfo.SideDifference " + d.label + ">"; });

  py::class_<PyLinkDifference>(m, "LinkDifference",
                               "A link whose kind or verdict differs between two networks.")
      .def_readonly("index", &PyLinkDifference::index, "Its index into both networks' links.")
      .def_readonly("before", &PyLinkDifference::before,
                    "The link in the first network, a tfo.Link.")
      .def_readonly("after", &PyLinkDifference::after, "The link in the second network.")
      .def("__repr__", [](const PyLinkDifference& d) {
        return "<tfo.LinkDifference " + d.before.local().label + " " + d.before.distant().label +
               ": " + letter(d.before.result().kind) + " -> " + letter(d.after.result().kind) + ">";
      });

  py::class_<PyComparison>(m, "Comparison",
                           "Two configurations of one network compared link by link: made by "
                           "tfo.compare(). Each network's totals are its own (before.kinds, "
                           "after.immediate_calls, ...).")
      .def_readonly("before", &PyComparison::before, "The first network, a tfo.Network.")
      .def_readonly("after", &PyComparison::after,
                    "The second: the same links between the other sides.")
      .def_readonly("sides", &PyComparison::sides,
                    "The sides that differ, a tfo.SideDifference each: the first network's "
                    "order, then the labels only the second has, in its order.")
      .def_readonly("links", &PyComparison::links,
                    "The links whose kind or verdict differ, a tfo.LinkDifference each, "
                    "rising by index.")
      .def("__repr__", [](const PyComparison& c) {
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

  m.def("network", make_network, py::arg("sides"), py::arg("links"),
        py::arg("threads") = py::none(),
        "Builds a network and decides every link, as Network(sides, links). `sides` is "
        "{label: tfo.Side} or an iterable of (label, tfo.Side); `links` an iterable of "
        "(local, distant) or (local, distant, calls): calls an int, a str such as '12.5' "
        "(read as the link file reads it), a decimal.Decimal that is whole thousandths, or "
        "a float, rounded to the nearest thousandth (0.1 + 0.2 is 0.3); 1 when left out. "
        "Raises ValueError with .errors, the library's 'sides:N: ...' and 'links:N: ...' "
        "texts, for a bad label, side or number of calls, and TypeError naming the element "
        "for a value of the wrong type.");
  m.def("load_network", load, py::arg("sides_path"), py::arg("links_path"),
        py::arg("threads") = py::none(),
        "Reads a side file and a link file as tfo-decide --network does, and decides every "
        "link. The paths are str, bytes or os.PathLike. A file that cannot be read raises "
        "the OSError of its reason (FileNotFoundError, IsADirectoryError, PermissionError, "
        "...) with its filename; bad lines raise ValueError with .errors, the "
        "'FILE:LINE: ...' texts.");
  const std::string plan_doc =
      "Searches for at most k changes that bring the most calls to immediate TFO, as "
      "tfo-decide --plan=K does (k 1 to " +
      std::to_string(tfo::kMaxPlanChanges) +
      ", else ValueError); the same plan on any number of threads (all cores when None). "
      "min_rate (kbit/s, 0 to 23.85, as --min-rate=RATE) lets changes lower a side's highest "
      "mode and a TFO link's rate down to it (None: not at all); time_limit is --plan-time's "
      "seconds for the solver (0 to 86400; 0: none). The interpreter's lock is released while "
      "it searches.";
  m.def("plan", make_plan, py::arg("network"), py::arg("k") = 10, py::arg("threads") = py::none(),
        py::arg("min_rate") = py::none(), py::arg("time_limit") = 10, plan_doc.c_str());
}

}  // namespace tfo_python
