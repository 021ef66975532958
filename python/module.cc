// SPDX-License-Identifier: MIT
// The extension module tfo._tfo: the library's parse, decide and texts as
// Python values. Every rule, name and text comes from the public API; this
// file only converts. Nothing here prints or ends the interpreter: bad input
// raises tfo.ParseError, a case no line gives raises ValueError.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tfo/tfo.h"

namespace py = pybind11;
void register_network(py::module_& m);  // network.cc: tfo.network(), tfo.plan()

namespace {

constexpr int kTypeCount = 12;
constexpr int kRejectionCount = static_cast<int>(tfo::Rejection::distant_HR_AMR_modes) + 1;
constexpr int kPairClassCount = 6;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// Objects made once when the module loads and kept for the interpreter's
// life (never released, so that no destructor runs after it has gone).
struct Cache {
  std::array<PyObject*, tfo::kVerdictCount> verdicts{};
  std::array<PyObject*, kRejectionCount> rejections{};
  std::array<PyObject*, kPairClassCount + 1> pair_classes{};
  std::array<PyObject*, tfo::kVerdictCount> verdict_texts{};
  // Every mode set as a frozenset of names, narrowband and wideband.
  std::array<PyObject*, 256> amr_sets{};
  std::array<PyObject*, 32> wb_sets{};
  std::array<std::string, kTypeCount> type_names;
  std::array<std::string, 8> amr_names;  // bit 7 (12.2) first
  std::array<std::string, 5> wb_names;   // bit 4 (23.85) first
  PyObject* parse_error = nullptr;
};
Cache* cache = nullptr;

py::object borrowed(PyObject* object) { return py::reinterpret_borrow<py::object>(object); }

bool is_wb(tfo::CodecType type) { return tfo::is_wb_type(type); }

py::object mode_set(tfo::ModeSet set, bool wideband) {
  return borrowed(wideband ? cache->wb_sets[set & 31] : cache->amr_sets[set]);
}

tfo::CodecType type_from_name(const std::string& name) {
  for (int t = 0; t < kTypeCount; ++t) {
    if (cache->type_names[t] == name) return static_cast<tfo::CodecType>(t);
  }
  throw py::value_error("unknown codec type name: " + name);
}

tfo::ModeSet set_from_names(const py::iterable& names, bool wideband) {
  tfo::ModeSet set = 0;
  for (py::handle item : names) {
    if (!py::isinstance<py::str>(item)) throw py::type_error("a mode name is a str");
    std::string name = py::cast<std::string>(item);
    bool found = false;
    if (wideband) {
      for (int i = 0; i < 5; ++i) {
        if (cache->wb_names[i] == name) {
          set |= static_cast<tfo::ModeSet>(16 >> i);
          found = true;
        }
      }
    } else {
      for (int i = 0; i < 8; ++i) {
        if (cache->amr_names[i] == name) {
          set |= static_cast<tfo::ModeSet>(128 >> i);
          found = true;
        }
      }
    }
    if (!found) {
      throw py::value_error("no " + std::string(wideband ? "AMR-WB" : "AMR") + " mode named " +
                            name);
    }
  }
  return set;
}

// The names of a set, highest mode first, as a Python tuple literal.
std::string names_literal(tfo::ModeSet set, bool wideband) {
  std::string text = "(";
  int count = 0;
  int modes = wideband ? 5 : 8;
  for (int i = 0; i < modes; ++i) {
    int bit = (wideband ? 16 : 128) >> i;
    if ((set & bit) == 0) continue;
    text += "'" + (wideband ? cache->wb_names[i] : cache->amr_names[i]) + "', ";
    ++count;
  }
  if (count > 0) text.resize(text.size() - 2);
  if (count == 1) text += ",";
  return text + ")";
}

// The tool's message for a rejection, without its bell bytes and line feed.
std::string rejection_message(tfo::Rejection rejection) {
  std::string text;
  for (char c : tfo::rejection_text(rejection)) {
    if (c != '\a') text += c;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

[[noreturn]] void raise_parse_error(tfo::Rejection rejection) {
  std::string message = rejection_message(rejection);
  py::object error = borrowed(cache->parse_error)(message);
  error.attr("code") = borrowed(cache->rejections[static_cast<int>(rejection)]);
  error.attr("message") = message;
  PyErr_SetObject(cache->parse_error, error.ptr());
  throw py::error_already_set();
}

// A line as the library reads it: bytes as they are; str in UTF-8, where a
// lone surrogate (as from surrogateescape) is written out as it stands.
std::string line_bytes(const py::object& line) {
  if (PyBytes_Check(line.ptr())) return py::cast<std::string>(line);
  if (!PyUnicode_Check(line.ptr())) throw py::type_error("a line is str or bytes");
  PyObject* encoded = PyUnicode_AsEncodedString(line.ptr(), "utf-8", "surrogatepass");
  if (encoded == nullptr) throw py::error_already_set();
  return py::cast<std::string>(py::reinterpret_steal<py::bytes>(encoded));
}

std::int32_t saturated(const py::int_& number) {
  int overflow = 0;
  long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow > 0 || value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (overflow < 0 || value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

std::string side_repr(const tfo::Side& side) {
  if (side.type < 0 || side.type >= kTypeCount) return "tfo.Side(<no type>)";
  bool wideband = is_wb(side.type);
  return "tfo.Side('" + cache->type_names[side.type] +
         "', acs=" + names_literal(side.ACS, wideband) +
         ", scs=" + names_literal(side.SCS, wideband) + ", macs=" + std::to_string(side.MACS) +
         ", om=" + (side.OM != 0 ? "True" : "False") + ")";
}

// A decided case: the two sides and what the library made of them.
struct PyDecision {
  tfo::Case input;
  tfo::Decision decision;

  bool wideband() const {
    return decision.pair_class == tfo::PairClass::wb_fixed_rate ||
           decision.pair_class == tfo::PairClass::wb_adaptive;
  }
};

PyDecision decide_sides(const tfo::Side& local, const tfo::Side& distant) {
  PyDecision d{{local, distant}, tfo::decide(local, distant)};
  if (!d.decision) {
    throw py::value_error("no line gives this case: " +
                          std::string(tfo::case_error_text(d.decision.error)));
  }
  return d;
}

// One small integer per cell, rows after rows: what a Grid shows through the
// buffer protocol, kept alive by every Grid and Matrix that shows it.
struct Grid {
  std::shared_ptr<std::vector<std::uint8_t>> cells;
  std::size_t rows = 0;
  std::size_t cols = 0;
};

// Every pair of two lists of sides, decided; each cell's verdict and oACS
// kept as one byte each, the rest made again when a cell is asked for.
struct Matrix {
  std::vector<tfo::Side> rows;
  std::vector<tfo::Side> cols;
  Grid verdicts;
  Grid oacs;
  std::array<std::size_t, tfo::kVerdictCount> counts{};
};

std::vector<tfo::Side> sides_of(const py::sequence& sequence) {
  std::vector<tfo::Side> sides;
  sides.reserve(py::len(sequence));
  for (py::handle item : sequence) {
    if (!py::isinstance<tfo::Side>(item))
      throw py::type_error("matrix() takes sequences of tfo.Side");
    sides.push_back(py::cast<tfo::Side>(item));
  }
  return sides;
}

// The first side of the list that no line gives, checked against a GSM side
// (which every line may give), or -1.
std::ptrdiff_t first_invalid(const std::vector<tfo::Side>& sides) {
  const tfo::Side gsm;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    if (tfo::validate(sides[i], gsm) != tfo::CaseError::none) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

// Decides every cell, rows shared out in blocks among `threads` threads.
void decide_all(Matrix& m, unsigned threads) {
  const std::size_t n = m.rows.size();
  const std::size_t k = m.cols.size();
  std::uint8_t* verdicts = m.verdicts.cells->data();
  std::uint8_t* oacs = m.oacs.cells->data();
  std::atomic<std::size_t> next{0};
  const std::size_t block = std::max<std::size_t>(1, 4096 / std::max<std::size_t>(k, 1));
  std::vector<std::array<std::size_t, tfo::kVerdictCount>> counts(threads);
  auto work = [&](unsigned t) {
    std::array<std::size_t, tfo::kVerdictCount>& own = counts[t];
    own.fill(0);
    for (;;) {
      std::size_t first = next.fetch_add(block);
      if (first >= n) return;
      std::size_t last = std::min(n, first + block);
      for (std::size_t i = first; i < last; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
          tfo::Decision d = tfo::decide(m.rows[i], m.cols[j]);
          auto v = static_cast<std::uint8_t>(d.verdict);
          verdicts[i * k + j] = v;
          oacs[i * k + j] = d.oACS;
          ++own[v];
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& thread : pool) thread.join();
  for (const auto& own : counts) {
    for (int v = 0; v < tfo::kVerdictCount; ++v) m.counts[v] += own[v];
  }
}

Matrix make_matrix(const py::sequence& rows, const py::sequence& cols,
                   const std::optional<int>& threads) {
  Matrix m;
  m.rows = sides_of(rows);
  m.cols = sides_of(cols);
  for (const auto& [sides, name] : {std::pair{&m.rows, "row"}, std::pair{&m.cols, "column"}}) {
    std::ptrdiff_t bad = first_invalid(*sides);
    if (bad >= 0) {
      throw py::value_error("no line gives the side of " + std::string(name) + " " +
                            std::to_string(bad) + ": " + side_repr((*sides)[bad]));
    }
  }
  if (threads && *threads < 1) throw py::value_error("threads must be at least 1");
  const std::size_t cells = m.rows.size() * m.cols.size();
  for (Grid* grid : {&m.verdicts, &m.oacs}) {
    grid->cells = std::make_shared<std::vector<std::uint8_t>>(cells);
    grid->rows = m.rows.size();
    grid->cols = m.cols.size();
  }
  unsigned wanted =
      threads ? static_cast<unsigned>(*threads) : std::max(1U, std::thread::hardware_concurrency());
  // Below some thousands of cells a thread costs more than it saves.
  unsigned useful = static_cast<unsigned>(std::max<std::size_t>(1, cells / 4096));
  {
    py::gil_scoped_release release;
    decide_all(m, std::min(wanted, useful));
  }
  return m;
}

void fill_cache(py::module_& m) {
  cache = new Cache();
  for (int t = 0; t < kTypeCount; ++t) {
    cache->type_names[t] = tfo::bare_type_name(static_cast<tfo::CodecType>(t));
  }
  for (int i = 0; i < 8; ++i) {
    cache->amr_names[i] = trimmed(tfo::amr_mode_name(static_cast<tfo::ModeSet>(128 >> i)));
  }
  for (int i = 0; i < 5; ++i) {
    cache->wb_names[i] = trimmed(tfo::wb_mode_name(static_cast<tfo::ModeSet>(16 >> i)));
  }
  for (int set = 0; set < 256; ++set) {
    py::list names;
    for (int i = 0; i < 8; ++i) {
      if ((set & (128 >> i)) != 0) names.append(cache->amr_names[i]);
    }
    cache->amr_sets[set] = py::frozenset(names).release().ptr();
  }
  for (int set = 0; set < 32; ++set) {
    py::list names;
    for (int i = 0; i < 5; ++i) {
      if ((set & (16 >> i)) != 0) names.append(cache->wb_names[i]);
    }
    cache->wb_sets[set] = py::frozenset(names).release().ptr();
  }

  py::object enum_type = py::module_::import("enum").attr("Enum");
  auto make_enum = [&](const char* name, const char* doc, int count, int first, auto name_of) {
    py::list members;
    for (int i = first; i < first + count; ++i) members.append(py::make_tuple(name_of(i), i));
    py::object type = enum_type(name, members, py::arg("module") = "tfo");
    type.attr("__doc__") = doc;
    m.attr(name) = type;
    return type;
  };
  py::object verdict =
      make_enum("Verdict", "Every verdict the tool gives; the names are the identifiers of --json.",
                tfo::kVerdictCount, 0,
                [](int i) { return std::string(tfo::verdict_name(static_cast<tfo::Verdict>(i))); });
  for (int i = 0; i < tfo::kVerdictCount; ++i) {
    cache->verdicts[i] = verdict(i).release().ptr();
    std::string text(tfo::verdict_text(static_cast<tfo::Verdict>(i)));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    cache->verdict_texts[i] = py::str(text).release().ptr();
  }
  py::object rejection = make_enum(
      "Rejection", "Why a line is no case; the names are the identifiers of --json.",
      kRejectionCount - 1, 1,
      [](int i) { return std::string(tfo::rejection_name(static_cast<tfo::Rejection>(i))); });
  for (int i = 1; i < kRejectionCount; ++i) cache->rejections[i] = rejection(i).release().ptr();
  py::object pair_class = make_enum(
      "PairClass", "The kind of type pair, each decided by its own procedure.", kPairClassCount, 1,
      [](int i) { return std::string(tfo::pair_class_name(static_cast<tfo::PairClass>(i))); });
  for (int i = 1; i <= kPairClassCount; ++i) {
    cache->pair_classes[i] = pair_class(i).release().ptr();
  }

  py::dict namespace_;
  namespace_["__doc__"] =
      "A line or a side that the tool rejects. A ValueError with .code (a "
      "tfo.Rejection) and .message (the tool's text without its bell bytes).";
  namespace_["__module__"] = "tfo";
  py::object builtins = py::module_::import("builtins");
  py::object parse_error =
      builtins.attr("type")("ParseError", py::make_tuple(builtins.attr("ValueError")), namespace_);
  cache->parse_error = parse_error.release().ptr();
  m.attr("ParseError") = borrowed(cache->parse_error);
}

}  // namespace

PYBIND11_MODULE(_tfo, m) {
  m.doc() = "The TFO decision of tfo-decide, as Python values (the binding of libtfo).";
  fill_cache(m);
  m.attr("__version__") = std::string(tfo::kVersion);

  py::class_<tfo::Side>(m, "Side",
                        "One side's configuration: immutable, hashable, comparable.\n\n"
                        "Side(type, acs=(), scs=(), macs=1, om=False): type is a codec type "
                        "name such as 'FR_AMR' or 'UMTS_AMR-WB', acs and scs iterables of mode "
                        "names ('12.2' ... '4.75', or '23.85' ... '6.60' for AMR-WB types).\n"
                        "Whether it is a configuration some line gives is checked by decide().")
      .def(py::init([](const std::string& type, const py::iterable& acs, const py::iterable& scs,
                       const py::int_& macs, bool om) {
             tfo::Side side;
             side.type = type_from_name(type);
             side.ACS = set_from_names(acs, is_wb(side.type));
             side.SCS = set_from_names(scs, is_wb(side.type));
             side.MACS = saturated(macs);
             side.OM = om ? 1 : 0;
             return side;
           }),
           py::arg("type"), py::arg("acs") = py::tuple(), py::arg("scs") = py::tuple(),
           py::arg("macs") = 1, py::arg("om") = false)
      .def_property_readonly(
          "type", [](const tfo::Side& s) { return cache->type_names.at(s.type); },
          "The codec type's name, e.g. 'FR_AMR-WB'.")
      .def_property_readonly(
          "acs", [](const tfo::Side& s) { return mode_set(s.ACS, is_wb(s.type)); },
          "Active Codec Set: frozenset of mode names.")
      .def_property_readonly(
          "scs", [](const tfo::Side& s) { return mode_set(s.SCS, is_wb(s.type)); },
          "Supported Codec Set: frozenset of mode names.")
      .def_property_readonly(
          "macs", [](const tfo::Side& s) { return s.MACS; }, "Largest number of modes in an ACS.")
      .def_property_readonly(
          "om", [](const tfo::Side& s) { return s.OM != 0; },
          "True when the side may modify its configuration.")
      .def("__eq__", [](const tfo::Side& a, const tfo::Side& b) { return a == b; })
      .def("__eq__", [](const tfo::Side&, const py::object&) { return false; })
      .def("__hash__",
           [](const tfo::Side& s) {
             return py::hash(py::make_tuple(static_cast<int>(s.type), s.ACS, s.SCS, s.MACS, s.OM));
           })
      .def("__repr__", side_repr)
      .def(py::pickle(
          [](const tfo::Side& s) {
            return py::make_tuple(static_cast<int>(s.type), s.ACS, s.SCS, s.MACS, s.OM);
          },
          [](const py::tuple& t) {
            return tfo::Side{static_cast<tfo::CodecType>(t[0].cast<int>()),
                             t[1].cast<tfo::ModeSet>(), t[2].cast<tfo::ModeSet>(),
                             t[3].cast<std::int32_t>(), t[4].cast<std::int32_t>()};
          }));

  py::class_<PyDecision>(m, "Decision",
                         "What a case comes to: the verdict, its text, the mode sets and the "
                         "table. Made by decide(); immutable.")
      .def_property_readonly(
          "verdict",
          [](const PyDecision& d) {
            return borrowed(cache->verdicts[static_cast<int>(d.decision.verdict)]);
          },
          "The verdict, a tfo.Verdict.")
      .def_property_readonly(
          "text",
          [](const PyDecision& d) {
            return borrowed(cache->verdict_texts[static_cast<int>(d.decision.verdict)]);
          },
          "The verdict as the tool prints it after '==> ', without the final line feed.")
      .def_property_readonly(
          "pair_class",
          [](const PyDecision& d) {
            return borrowed(cache->pair_classes[static_cast<int>(d.decision.pair_class)]);
          },
          "The kind of type pair, a tfo.PairClass.")
      .def_property_readonly(
          "iacs", [](const PyDecision& d) { return mode_set(d.decision.iACS, d.wideband()); },
          "Immediate ACS: frozenset of mode names (empty when the verdict computes none).")
      .def_property_readonly(
          "oacs", [](const PyDecision& d) { return mode_set(d.decision.oACS, d.wideband()); },
          "Optimised ACS: frozenset of mode names.")
      .def_property_readonly(
          "cscs", [](const PyDecision& d) { return mode_set(d.decision.cSCS, d.wideband()); },
          "Common SCS: frozenset of mode names.")
      .def_property_readonly(
          "cmacs", [](const PyDecision& d) { return d.decision.cMACS; },
          "The smaller MACS for the narrowband AMR pairs, else 0.")
      .def_property_readonly(
          "local", [](const PyDecision& d) { return d.input.local; }, "The local side.")
      .def_property_readonly(
          "distant", [](const PyDecision& d) { return d.input.distant; }, "The distant side.")
      .def(
          "report", [](const PyDecision& d) { return tfo::report_text(d.input, d.decision); },
          "The table the tool prints after the verdict ('' for pairs without one).")
      .def(
          "explain",
          [](const PyDecision& d) {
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
           [](const PyDecision& a, const PyDecision& b) {
             return a.input == b.input && a.decision == b.decision;
           })
      .def("__eq__", [](const PyDecision&, const py::object&) { return false; })
      .def("__hash__",
           [](const PyDecision& d) {
             return py::hash(py::make_tuple(py::cast(d.input.local), py::cast(d.input.distant)));
           })
      .def("__repr__", [](const PyDecision& d) {
        return "<tfo.Decision " + std::string(tfo::verdict_name(d.decision.verdict)) + " of " +
               side_repr(d.input.local) + " and " + side_repr(d.input.distant) + ">";
      });

  py::class_<Grid>(m, "Grid", py::buffer_protocol(),
                   "One unsigned byte per cell of a Matrix, rows by columns, read-only; "
                   "memoryview(grid) and numpy.asarray(grid) show it without a copy.")
      .def_buffer([](Grid& g) {
        return py::buffer_info(g.cells->data(), sizeof(std::uint8_t),
                               py::format_descriptor<std::uint8_t>::format(), 2,
                               {static_cast<py::ssize_t>(g.rows), static_cast<py::ssize_t>(g.cols)},
                               {static_cast<py::ssize_t>(g.cols), py::ssize_t{1}}, true);
      })
      .def_property_readonly(
          "shape", [](const Grid& g) { return py::make_tuple(g.rows, g.cols); }, "(rows, columns).")
      .def(
          "__getitem__",
          [](const Grid& g, const std::pair<py::ssize_t, py::ssize_t>& at) {
            auto [i, j] = at;
            if (i < 0) i += static_cast<py::ssize_t>(g.rows);
            if (j < 0) j += static_cast<py::ssize_t>(g.cols);
            if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= g.rows ||
                static_cast<std::size_t>(j) >= g.cols) {
              throw py::index_error("cell out of the grid");
            }
            return (*g.cells)[static_cast<std::size_t>(i) * g.cols + static_cast<std::size_t>(j)];
          },
          "The byte of cell (i, j).");

  py::class_<Matrix>(m, "Matrix",
                     "Every pair of two lists of sides, decided by matrix(); immutable.")
      .def_property_readonly(
          "shape", [](const Matrix& x) { return py::make_tuple(x.rows.size(), x.cols.size()); },
          "(rows, columns).")
      .def_property_readonly(
          "verdicts", [](const Matrix& x) { return x.verdicts; },
          "Each cell's verdict as its tfo.Verdict value, a Grid of bytes.")
      .def_property_readonly(
          "oacs", [](const Matrix& x) { return x.oacs; },
          "Each cell's oACS as mode bits (12.2 = 128 ... 4.75 = 1; 23.85 = 16 ... "
          "6.60 = 1 for the wideband pairs), a Grid of bytes.")
      .def(
          "counts",
          [](const Matrix& x) {
            py::dict counts;
            for (int v = 0; v < tfo::kVerdictCount; ++v) {
              if (x.counts[v] != 0) counts[borrowed(cache->verdicts[v])] = x.counts[v];
            }
            return counts;
          },
          "How many cells have each verdict: {tfo.Verdict: count}, verdicts that occur only.")
      .def(
          "__getitem__",
          [](const Matrix& x, const std::pair<py::ssize_t, py::ssize_t>& at) {
            auto [i, j] = at;
            if (i < 0) i += static_cast<py::ssize_t>(x.rows.size());
            if (j < 0) j += static_cast<py::ssize_t>(x.cols.size());
            if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= x.rows.size() ||
                static_cast<std::size_t>(j) >= x.cols.size()) {
              throw py::index_error("cell out of the matrix");
            }
            return decide_sides(x.rows[static_cast<std::size_t>(i)],
                                x.cols[static_cast<std::size_t>(j)]);
          },
          "m[i, j]: the Decision of row side i against column side j, made when asked for.");

  m.def("matrix", make_matrix, py::arg("rows"), py::arg("cols"), py::arg("threads") = py::none(),
        "Decides every row side (local) against every column side (distant) and returns a "
        "Matrix. The interpreter's lock is released while the cells are decided, on "
        "`threads` threads (all cores when None). Raises ValueError for a side that no "
        "line gives.");

  m.def(
      "decide",
      [](const tfo::Side& local, const tfo::Side& distant) { return decide_sides(local, distant); },
      py::arg("local"), py::arg("distant"),
      "Decides the case of two sides and returns a Decision.\n"
      "Raises ValueError for a side that no input line gives.");

  m.def(
      "parse_case",
      [](const py::object& line) {
        std::string bytes = line_bytes(line);
        tfo::ParsedCase parsed = tfo::parse_case(bytes);
        if (!parsed) raise_parse_error(parsed.rejection);
        return std::make_pair(parsed.value.local, parsed.value.distant);
      },
      py::arg("line"),
      "Reads a line in any of the tool's three formats and returns (local, distant).\n"
      "A str is read as its UTF-8 bytes. The whole text is one line (the dialogue "
      "takes more than 254 bytes in pieces). Raises tfo.ParseError.");

  m.def(
      "parse_side",
      [](const py::object& text) {
        std::string bytes = line_bytes(text);
        tfo::ParsedSide parsed = tfo::parse_side(bytes);
        if (!parsed) raise_parse_error(parsed.rejection);
        return parsed.value;
      },
      py::arg("text"),
      "Reads one side, 'TYPE N' or 'TYPE ACS SCS MACS OM', as the local side of a line.\n"
      "Raises tfo.ParseError with the local side's rejection codes.");

  m.def(
      "preferred",
      [](const py::object& type, const py::int_& number) {
        // As a line reads "NAME NUMBER": the name first, then the number.
        std::optional<tfo::CodecType> found = tfo::codec_type_from_name(line_bytes(type));
        if (!found) raise_parse_error(tfo::Rejection::unknown_local_type);
        std::optional<tfo::Side> side = tfo::preferred_side(*found, saturated(number));
        if (!side) raise_parse_error(tfo::Rejection::local_preferred_not_allowed);
        return *side;
      },
      py::arg("type"), py::arg("number"),
      "The preferred configuration `number` of the type (an input name such as "
      "'FR_AMR'), as a line gives it. Raises tfo.ParseError.");
  register_network(m);
}
