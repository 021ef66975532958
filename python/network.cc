// SPDX-License-Identifier: MIT
// tfo.Network, tfo.network() and tfo.load_network(): a network of labelled
// sides and links with their calls, read from a side file and a link file or
// built from Python values, and every link decided. The library reads, checks
// and decides; this file checks the Python arguments (their types, with
// messages naming the element at fault), reads calls from an int, str, float
// or decimal.Decimal, raises the library's errors as ValueError with .errors
// or as the OSError of a file, keeps the side file's text for
// Plan.write_sides, and releases the interpreter's lock while links are
// decided. Calls are decimal.Decimal values, exact to the thousandth. The
// links, units, plan and comparison are bound in report.cc, plan.cc and
// comparison.cc, on the values of network.h.
#include "network.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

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

namespace tfo_python {
namespace {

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

}  // namespace

// None becomes 0, which leaves the number to the library; a 0 from Python is refused, so it can't
// be mistaken for None. For example None gives 0, 4 gives 4, and 0 or -1 raises ValueError.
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

namespace {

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

}  // namespace

void bind_network(py::module_& m) {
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
              kinds[kind_object(static_cast<tfo::OutcomeKind>(k))] = PyKindTotal{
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
}

}  // namespace tfo_python
