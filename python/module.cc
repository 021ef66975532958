// SPDX-License-Identifier: MIT
// The extension module tfo._tfo: the library's parse, decide and texts as
// Python values. Every rule, name and text comes from the public API; this
// file only converts. Nothing here prints or ends the interpreter: bad input
// raises tfo.ParseError, a side that no line gives raises ValueError.
// The bindings come in groups (bindings.h), registered in order at the end.
#include <pybind11/eval.h>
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
#include <tuple>
#include <utility>
#include <vector>

#include "bindings.h"
#include "tfo/tfo.h"

namespace tfo_python {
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
  std::array<PyObject*, tfo::kOutcomeKindCount> kinds{};
  std::array<PyObject*, tfo::kVerdictCount> verdict_texts{};
  // Every mode set's names as a frozenset (its hash), and as a tuple, 12.2 or
  // 23.85 first; narrowband, then wideband.
  std::array<PyObject*, 256> amr_frozensets{};
  std::array<PyObject*, 32> wb_frozensets{};
  std::array<PyObject*, 256> amr_tuples{};
  std::array<PyObject*, 32> wb_tuples{};
  std::array<std::string, kTypeCount> type_names;
  // Each type's place in the order the tool lists the types.
  std::array<int, kTypeCount> type_rank{};
  std::array<std::string, 8> amr_names;  // bit 7 (12.2) first
  std::array<std::string, 5> wb_names;   // bit 4 (23.85) first
  PyObject* parse_error = nullptr;
  PyObject* case_type = nullptr;
  PyObject* case_make = nullptr;  // Case._make: a Case from a tuple, without Python code
  // Every mode set as a tfo.ModeSet, narrowband, then wideband.
  std::array<PyObject*, 256> amr_mode_sets{};
  std::array<PyObject*, 32> wb_mode_sets{};
};
Cache* cache = nullptr;

py::object borrowed(PyObject* object) { return py::reinterpret_borrow<py::object>(object); }

bool is_wb(tfo::CodecType type) { return tfo::is_wb_type(type); }
bool is_wb_class(tfo::PairClass c) {
  return c == tfo::PairClass::wb_fixed_rate || c == tfo::PairClass::wb_adaptive;
}

tfo::CodecType type_from_name(const std::string& name) {
  std::optional<tfo::CodecType> type = tfo::codec_type_from_name(name);
  if (!type) throw py::value_error(tfo::unknown_type_message(name));
  return *type;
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

// A line as the library reads it: bytes as they are; str in UTF-8, where a
// lone surrogate (as from surrogateescape) is written out as it stands.
std::string line_bytes(const py::object& line) {
  if (PyBytes_Check(line.ptr())) return py::cast<std::string>(line);
  if (!PyUnicode_Check(line.ptr())) throw py::type_error("a line is str or bytes");
  PyObject* encoded = PyUnicode_AsEncodedString(line.ptr(), "utf-8", "surrogatepass");
  if (encoded == nullptr) throw py::error_already_set();
  return py::cast<std::string>(py::reinterpret_steal<py::bytes>(encoded));
}

// ---------------------------------------------------------------------------
// Mode sets

// A set of modes of one family: the bits of the library (12.2 = 128 ... 4.75 =
// 1; 23.85 = 16 ... 6.60 = 1) and whether they are AMR-WB modes.
struct ModeSetValue {
  tfo::ModeSet bits = 0;
  bool wideband = false;

  // Equal when they hold the same modes: two empty sets of either family too.
  friend bool operator==(const ModeSetValue& a, const ModeSetValue& b) {
    return a.bits == b.bits && (a.wideband == b.wideband || a.bits == 0);
  }
};

int mode_count(bool wideband) { return wideband ? 5 : 8; }
const std::string& mode_name(int i, bool wideband) {
  return wideband ? cache->wb_names[i] : cache->amr_names[i];
}
tfo::ModeSet mode_bit(int i, bool wideband) {
  return static_cast<tfo::ModeSet>((wideband ? 16 : 128) >> i);
}

py::object names_tuple(const ModeSetValue& s) {
  return borrowed(s.wideband ? cache->wb_tuples[s.bits & 31] : cache->amr_tuples[s.bits]);
}
py::object names_frozenset(const ModeSetValue& s) {
  return borrowed(s.wideband ? cache->wb_frozensets[s.bits & 31] : cache->amr_frozensets[s.bits]);
}

// The mode of a name in one family, or -1.
int mode_index(const std::string& name, bool wideband) {
  for (int i = 0; i < mode_count(wideband); ++i) {
    if (mode_name(i, wideband) == name) return i;
  }
  return -1;
}

std::string modes_listed(bool wideband) {
  std::string list;
  for (int i = 0; i < mode_count(wideband); ++i) {
    list += (i == 0 ? "" : ", ") + mode_name(i, wideband);
  }
  return list;
}

// A mode set from what a caller may give: a ModeSet, one mode's name, an
// 8-character mode string ("x--x-x-x", narrowband only) or an iterable of
// names. The family is `wideband` when known, else the names'.
ModeSetValue to_mode_set(const py::handle& given, std::optional<bool> wideband, const char* what) {
  if (py::isinstance<ModeSetValue>(given)) {
    auto set = py::cast<ModeSetValue>(given);
    if (wideband && set.wideband != *wideband && set.bits != 0) {
      throw py::value_error(std::string(what) + ": " +
                            (set.wideband ? "AMR-WB modes where AMR modes are wanted"
                                          : "AMR modes where AMR-WB modes are wanted"));
    }
    return {set.bits, wideband.value_or(set.wideband)};
  }
  std::vector<std::string> names;
  if (py::isinstance<py::str>(given)) {
    auto text = py::cast<std::string>(given);
    bool is_name = mode_index(text, false) >= 0 || mode_index(text, true) >= 0;
    if (text.size() == 8 && !is_name && !wideband.value_or(false)) {
      tfo::ModeSet bits = tfo::parse_mode_string(text);
      if (bits == 0) {
        throw py::value_error(std::string(what) + ": the mode string '" + text +
                              "' names no mode (x for each mode of the set, 12.2 first)");
      }
      return {bits, false};
    }
    names.push_back(text);
  } else if (py::isinstance<py::iterable>(given)) {
    for (py::handle item : given) {
      if (!py::isinstance<py::str>(item)) {
        throw py::type_error(std::string(what) + ": a mode is named by a str such as '12.2', not " +
                             type_name_of(item) + " " + py::cast<std::string>(py::repr(item)));
      }
      names.push_back(py::cast<std::string>(item));
    }
  } else {
    throw py::type_error(std::string(what) +
                         ": a mode name, an 8-character mode string, an iterable of mode names "
                         "or a tfo.ModeSet, not " +
                         type_name_of(given));
  }
  ModeSetValue set{0, wideband.value_or(false)};
  if (!wideband && !names.empty()) set.wideband = mode_index(names.front(), true) >= 0;
  for (const std::string& name : names) {
    int i = mode_index(name, set.wideband);
    if (i < 0) {
      throw py::value_error(std::string(what) + ": no " + (set.wideband ? "AMR-WB" : "AMR") +
                            " mode is named '" + name + "'; the modes are " +
                            modes_listed(set.wideband));
    }
    set.bits |= mode_bit(i, set.wideband);
  }
  return set;
}

ModeSetValue same_family(const ModeSetValue& a, const py::handle& b) {
  ModeSetValue other = to_mode_set(b, a.wideband, "the other set");
  return other;
}

// The tfo.ModeSet of a set, made once.
py::object mode_set_object(tfo::ModeSet bits, bool wideband) {
  return borrowed(wideband ? cache->wb_mode_sets[bits & 31] : cache->amr_mode_sets[bits]);
}

std::string mode_set_repr(const ModeSetValue& s) {
  std::string text = "tfo.ModeSet(";
  text += py::cast<std::string>(py::repr(names_tuple(s)));
  if (s.wideband) text += ", wideband=True";
  return text + ")";
}

// ---------------------------------------------------------------------------
// Parse errors

// The tool's message for a rejection, without its bell bytes, line feed and
// trailing blanks.
std::string rejection_message(tfo::Rejection rejection) {
  std::string text;
  for (char c : tfo::rejection_text(rejection)) {
    if (c != '\a') text += c;
  }
  return std::string(trimmed(text));
}

// ---------------------------------------------------------------------------
// Sides

std::string side_repr(const tfo::Side& side) {
  if (side.type < 0 || side.type >= kTypeCount) return "tfo.Side(<no type>)";
  bool wideband = is_wb(side.type);
  return "tfo.Side('" + cache->type_names[side.type] +
         "', acs=" + py::cast<std::string>(py::repr(names_tuple({side.ACS, wideband}))) +
         ", scs=" + py::cast<std::string>(py::repr(names_tuple({side.SCS, wideband}))) +
         ", macs=" + std::to_string(side.MACS) + ", om=" + (side.OM != 0 ? "True" : "False") + ")";
}

// The number of the listed configuration the side is, if it is one.
std::optional<std::int32_t> listed_number(const tfo::Side& side) {
  for (const tfo::PreferredConfig& config : tfo::listed_configs(side.type)) {
    if (config.side == side) return config.number;
  }
  return std::nullopt;
}

// The side as a line gives it: "TYPE N" for a listed configuration, else as
// the library writes a side out.
std::string side_line(const tfo::Side& side) {
  if (std::optional<std::int32_t> number = listed_number(side)) {
    return cache->type_names.at(side.type) + " " + std::to_string(*number);
  }
  return tfo::side_text(side);
}

// The order of sides: by type as the tool lists the types, then the listed
// configurations by number, then the other sides by their sets.
auto side_key(const tfo::Side& s) {
  int rank = s.type >= 0 && s.type < kTypeCount ? cache->type_rank[s.type] : kTypeCount;
  std::int32_t number = listed_number(s).value_or(std::numeric_limits<std::int32_t>::max());
  return std::tuple(rank, number, s.ACS, s.SCS, s.MACS, s.OM);
}

tfo::Side checked(const tfo::Side& side) {
  std::string error = tfo::side_error_text(side);
  if (!error.empty()) throw py::value_error("no line gives this side: " + error);
  return side;
}

tfo::Side make_side(const py::object& type, const py::object& acs, const py::object& scs,
                    const py::object& macs, const py::object& om) {
  if (!py::isinstance<py::str>(type)) {
    throw py::type_error("type: a codec type name such as 'FR_AMR', not " + type_name_of(type));
  }
  if (!PyLong_Check(macs.ptr()) || PyBool_Check(macs.ptr())) {
    throw py::type_error("macs: an int, not " + type_name_of(macs));
  }
  if (!PyBool_Check(om.ptr())) {
    throw py::type_error(
        "om: True or False (whether the side may modify its configuration), "
        "not " +
        type_name_of(om) + " " + py::cast<std::string>(py::repr(om)));
  }
  tfo::Side side;
  side.type = type_from_name(py::cast<std::string>(type));
  bool wideband = is_wb(side.type);
  side.ACS = to_mode_set(acs, wideband, "acs").bits;
  side.SCS = scs.is_none() ? side.ACS : to_mode_set(scs, wideband, "scs").bits;
  side.MACS = saturated(macs);
  side.OM = om.ptr() == Py_True ? 1 : 0;
  return checked(side);
}

// ---------------------------------------------------------------------------
// Decisions

// A decided case: the two sides and what the library made of them.
struct DecisionValue {
  tfo::Case input;
  tfo::Decision decision;

  bool wideband() const { return is_wb_class(decision.pair_class); }
};

DecisionValue decide_sides(const tfo::Side& local, const tfo::Side& distant) {
  DecisionValue d{{local, distant}, tfo::decide(local, distant)};
  if (!d.decision) {
    throw py::value_error("no line gives this case: " +
                          std::string(tfo::case_error_text(d.decision.error)));
  }
  return d;
}

py::object make_case(const tfo::Side& local, const tfo::Side& distant) {
  return borrowed(cache->case_make)(py::make_tuple(local, distant));
}

// ---------------------------------------------------------------------------
// Matrices

// One small integer per cell, rows after rows: what a Grid shows through the
// buffer protocol, kept alive by every Grid and Matrix that shows it.
struct Grid {
  std::shared_ptr<std::vector<std::uint8_t>> cells;
  std::size_t rows = 0;
  std::size_t cols = 0;

  std::size_t at(const std::pair<py::ssize_t, py::ssize_t>& where) const {
    auto [i, j] = where;
    if (i < 0) i += static_cast<py::ssize_t>(rows);
    if (j < 0) j += static_cast<py::ssize_t>(cols);
    if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= rows ||
        static_cast<std::size_t>(j) >= cols) {
      throw py::index_error("cell (" + std::to_string(where.first) + ", " +
                            std::to_string(where.second) + ") is out of the grid of " +
                            std::to_string(rows) + " x " + std::to_string(cols));
    }
    return static_cast<std::size_t>(i) * cols + static_cast<std::size_t>(j);
  }
};

// Each cell's verdict.
struct VerdictGrid : Grid {};

// Each cell's oACS, with the row's and the column's type to tell its family.
struct ModeGrid : Grid {
  std::shared_ptr<std::vector<tfo::CodecType>> row_types;
  std::shared_ptr<std::vector<tfo::CodecType>> col_types;
};

// Every pair of two lists of sides, decided; each cell's verdict and oACS
// kept as one byte each, the rest made again when a cell is asked for.
struct Matrix {
  std::vector<tfo::Side> rows;
  std::vector<tfo::Side> cols;
  std::vector<std::string> row_labels;
  std::vector<std::string> col_labels;
  VerdictGrid verdicts;
  ModeGrid oacs;
  std::array<std::size_t, tfo::kVerdictCount> counts{};

  std::size_t row_at(py::ssize_t i) const {
    if (i < 0) i += static_cast<py::ssize_t>(rows.size());
    if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) {
      throw py::index_error("row out of the matrix of " + std::to_string(rows.size()) + " rows");
    }
    return static_cast<std::size_t>(i);
  }
  py::tuple row(std::size_t i) const {
    py::tuple cells(cols.size());
    for (std::size_t j = 0; j < cols.size(); ++j)
      cells[j] = py::cast(decide_sides(rows[i], cols[j]));
    return cells;
  }
};

// The sides of an iterable, or of a mapping's values with its keys as labels.
void take_sides(const py::object& given, const char* what, std::vector<tfo::Side>& sides,
                std::vector<std::string>& labels) {
  py::object mapping = py::module_::import("collections.abc").attr("Mapping");
  bool is_mapping = py::isinstance(given, mapping);
  if (!is_mapping && !py::isinstance<py::iterable>(given)) {
    throw py::type_error(std::string(what) + ": an iterable of tfo.Side, not " +
                         type_name_of(given));
  }
  py::object items = is_mapping ? given.attr("items")() : given;
  for (py::handle item : items) {
    py::handle side = is_mapping ? item[py::int_(1)] : item;
    if (!py::isinstance<tfo::Side>(side)) {
      throw py::type_error(std::string(what) + ": item " + std::to_string(sides.size()) + " is " +
                           type_name_of(side) + ", not tfo.Side");
    }
    sides.push_back(py::cast<tfo::Side>(side));
    labels.push_back(is_mapping ? py::cast<std::string>(py::str(item[py::int_(0)]))
                                : side_line(sides.back()));
  }
}

// Decides every cell on `threads` threads (0: one per available core),
// keeping each cell's verdict and oACS, and counts the verdicts.
void decide_all(Matrix& m, unsigned threads) {
  std::uint8_t* verdicts = m.verdicts.cells->data();
  std::uint8_t* oacs = m.oacs.cells->data();
  std::array<std::atomic<std::size_t>, tfo::kVerdictCount> counts{};
  tfo::decide_matrix_pieces(m.rows, m.cols, threads,
                            [&](std::size_t first, const std::vector<tfo::Decision>& cells) {
                              std::array<std::size_t, tfo::kVerdictCount> own{};
                              for (std::size_t c = 0; c < cells.size(); ++c) {
                                auto v = static_cast<std::uint8_t>(cells[c].verdict);
                                verdicts[first + c] = v;
                                oacs[first + c] = cells[c].oACS;
                                ++own[v];
                              }
                              for (int v = 0; v < tfo::kVerdictCount; ++v) {
                                counts[v].fetch_add(own[v], std::memory_order_relaxed);
                              }
                            });
  for (int v = 0; v < tfo::kVerdictCount; ++v) m.counts[v] = counts[v].load();
}

void decide_matrix(Matrix& m, const std::optional<int>& threads) {
  if (threads && *threads < 1) throw py::value_error("threads must be at least 1");
  for (const auto& [sides, name] : {std::pair{&m.rows, "row"}, std::pair{&m.cols, "column"}}) {
    for (std::size_t i = 0; i < sides->size(); ++i) {
      std::string error = tfo::side_error_text((*sides)[i]);
      if (!error.empty()) {
        throw py::value_error("no line gives the side of " + std::string(name) + " " +
                              std::to_string(i) + ": " + error);
      }
    }
  }
  const std::size_t cells = m.rows.size() * m.cols.size();
  for (Grid* grid : {static_cast<Grid*>(&m.verdicts), static_cast<Grid*>(&m.oacs)}) {
    grid->cells = std::make_shared<std::vector<std::uint8_t>>(cells);
    grid->rows = m.rows.size();
    grid->cols = m.cols.size();
  }
  m.oacs.row_types = std::make_shared<std::vector<tfo::CodecType>>();
  m.oacs.col_types = std::make_shared<std::vector<tfo::CodecType>>();
  for (const tfo::Side& side : m.rows) m.oacs.row_types->push_back(side.type);
  for (const tfo::Side& side : m.cols) m.oacs.col_types->push_back(side.type);
  // The library starts no more threads than the cells can use.
  unsigned wanted = threads ? static_cast<unsigned>(*threads) : 0;
  py::gil_scoped_release release;
  decide_all(m, wanted);
}

Matrix make_matrix(const py::object& rows, const py::object& cols,
                   const std::optional<int>& threads) {
  Matrix m;
  take_sides(rows, "rows", m.rows, m.row_labels);
  take_sides(cols, "cols", m.cols, m.col_labels);
  decide_matrix(m, threads);
  return m;
}

py::dict verdict_counts(const Matrix& x) {
  py::dict counts;
  for (int v = 0; v < tfo::kVerdictCount; ++v) counts[borrowed(cache->verdicts[v])] = x.counts[v];
  return counts;
}

py::dict kind_counts(const Matrix& x) {
  std::array<std::size_t, tfo::kOutcomeKindCount> by_kind{};
  for (int v = 0; v < tfo::kVerdictCount; ++v) {
    by_kind[static_cast<int>(tfo::outcome_kind(static_cast<tfo::Verdict>(v)))] += x.counts[v];
  }
  py::dict counts;
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) counts[borrowed(cache->kinds[k])] = by_kind[k];
  return counts;
}

std::string matrix_repr(const Matrix& x) {
  std::string text =
      "<tfo.Matrix " + std::to_string(x.rows.size()) + " x " + std::to_string(x.cols.size());
  std::array<std::size_t, tfo::kOutcomeKindCount> by_kind{};
  for (int v = 0; v < tfo::kVerdictCount; ++v) {
    by_kind[static_cast<int>(tfo::outcome_kind(static_cast<tfo::Verdict>(v)))] += x.counts[v];
  }
  const char* separator = ": ";
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
    auto kind = static_cast<tfo::OutcomeKind>(k);
    text += separator + std::string(tfo::outcome_name(kind)) + " " + std::to_string(by_kind[k]);
    separator = ", ";
  }
  return text + ">";
}

py::tuple strings(const std::vector<std::string>& texts) {
  py::tuple tuple(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) tuple[i] = py::str(texts[i]);
  return tuple;
}

py::tuple sides_tuple(const std::vector<tfo::Side>& sides) {
  py::tuple tuple(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) tuple[i] = py::cast(sides[i]);
  return tuple;
}

// Each row's or each cell's Decisions, made one step at a time.
struct MatrixIterator {
  const Matrix* matrix;
  py::object keep;  // the Matrix
  bool by_rows;
  std::size_t next = 0;
};

// The enumeration type `name` of the module, made from the library's names,
// ordered by value as the tool orders them.
py::object make_enum(py::module_& m, const py::object& base, const char* name, const char* doc,
                     int count, int first, const auto& name_of) {
  py::list members;
  for (int i = first; i < first + count; ++i) members.append(py::make_tuple(name_of(i), i));
  py::object type = base(name, members, py::arg("module") = "tfo");
  type.attr("__doc__") = doc;
  m.attr(name) = type;
  return type;
}

// A read-only property of an enumeration's members, from a table by value.
void add_member_property(const py::object& type, const char* name, const char* doc,
                         std::vector<py::object> values) {
  auto table = std::make_shared<std::vector<py::object>>(std::move(values));
  py::cpp_function get([table](const py::object& self) {
    return (*table).at(py::cast<std::size_t>(self.attr("value")));
  });
  py::object property =
      py::module_::import("builtins").attr("property")(get, py::none(), py::none(), doc);
  py::setattr(type, name, property);
}

// The ordered base of the enumerations: members compare by value, as the tool
// orders verdicts, rejections, pair classes and kinds.
constexpr const char* kOrderedEnum = R"(
import enum

class _OrderedEnum(enum.Enum):
    def __lt__(self, other):
        return self.value < other.value if type(other) is type(self) else NotImplemented
    def __le__(self, other):
        return self.value <= other.value if type(other) is type(self) else NotImplemented
    def __gt__(self, other):
        return self.value > other.value if type(other) is type(self) else NotImplemented
    def __ge__(self, other):
        return self.value >= other.value if type(other) is type(self) else NotImplemented
)";

}  // namespace

std::string type_name_of(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

py::str quoting_text(const std::string& text) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "backslashreplace");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

[[noreturn]] void raise_parse_error(tfo::Rejection rejection, const std::string& detail) {
  std::string message = rejection_message(rejection);
  std::string_view code = tfo::rejection_name(rejection);
  const std::string& words = detail.empty() ? message : detail;
  py::object error =
      borrowed(cache->parse_error)(quoting_text(words + " (" + std::string(code) + ")"));
  error.attr("code") = borrowed(cache->rejections[static_cast<int>(rejection)]);
  error.attr("message") = message;
  error.attr("detail") = quoting_text(words);
  PyErr_SetObject(cache->parse_error, error.ptr());
  throw py::error_already_set();
}

py::object verdict_object(tfo::Verdict verdict) {
  return borrowed(cache->verdicts[static_cast<int>(verdict)]);
}

py::object kind_object(tfo::OutcomeKind kind) {
  return borrowed(cache->kinds[static_cast<int>(kind)]);
}

void bind_values(py::module_& m) {
  cache = new Cache();
  for (int t = 0; t < kTypeCount; ++t) {
    cache->type_names[t] = tfo::bare_type_name(static_cast<tfo::CodecType>(t));
  }
  int rank = 0;
  cache->type_rank.fill(-1);
  for (const tfo::CodecTypeName& known : tfo::codec_type_names()) {
    if (cache->type_rank[known.type] < 0) cache->type_rank[known.type] = rank++;
  }
  for (int i = 0; i < 8; ++i) {
    cache->amr_names[i] = trimmed(tfo::amr_mode_name(static_cast<tfo::ModeSet>(128 >> i)));
  }
  for (int i = 0; i < 5; ++i) {
    cache->wb_names[i] = trimmed(tfo::wb_mode_name(static_cast<tfo::ModeSet>(16 >> i)));
  }
  auto fill_sets = [](bool wideband, PyObject** frozensets, PyObject** tuples) {
    int modes = mode_count(wideband);
    for (int set = 0; set < (1 << modes); ++set) {
      py::list names;
      for (int i = 0; i < modes; ++i) {
        if ((set & mode_bit(i, wideband)) != 0) names.append(mode_name(i, wideband));
      }
      frozensets[set] = py::frozenset(names).release().ptr();
      tuples[set] = py::tuple(names).release().ptr();
    }
  };
  fill_sets(false, cache->amr_frozensets.data(), cache->amr_tuples.data());
  fill_sets(true, cache->wb_frozensets.data(), cache->wb_tuples.data());

  py::dict scope;
  scope["__name__"] = "tfo._tfo";
  py::exec(kOrderedEnum, scope);
  py::object base = scope["_OrderedEnum"];
  m.attr("_OrderedEnum") = base;
  py::object verdict =
      make_enum(m, base, "Verdict",
                "Every verdict the tool gives, in the tool's order; the names are the "
                "identifiers of --json. .text, .kind and .is_immediate come from the library.",
                tfo::kVerdictCount, 0,
                [](int i) { return std::string(tfo::verdict_name(static_cast<tfo::Verdict>(i))); });
  py::object kind = make_enum(
      m, base, "OutcomeKind",
      "The five kinds of outcome, one letter each in the matrix views (.letter, .meaning).",
      tfo::kOutcomeKindCount, 0,
      [](int i) { return std::string(tfo::outcome_name(static_cast<tfo::OutcomeKind>(i))); });
  std::vector<py::object> letters;
  std::vector<py::object> meanings;
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
    auto outcome = static_cast<tfo::OutcomeKind>(k);
    cache->kinds[k] = kind(k).release().ptr();
    letters.push_back(py::str(std::string(1, tfo::outcome_letter(outcome))));
    meanings.push_back(py::str(std::string(tfo::outcome_meaning(outcome))));
  }
  add_member_property(kind, "letter", "The kind's letter in the matrix: I, O, M, R or -.", letters);
  add_member_property(kind, "meaning", "The kind in a few words, as the legend shows it.",
                      meanings);
  std::vector<py::object> texts;
  std::vector<py::object> kinds;
  std::vector<py::object> immediate;
  for (int i = 0; i < tfo::kVerdictCount; ++i) {
    auto v = static_cast<tfo::Verdict>(i);
    cache->verdicts[i] = verdict(i).release().ptr();
    std::string text(tfo::verdict_text(v));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    cache->verdict_texts[i] = py::str(text).release().ptr();
    texts.push_back(borrowed(cache->verdict_texts[i]));
    kinds.push_back(borrowed(cache->kinds[static_cast<int>(tfo::outcome_kind(v))]));
    immediate.push_back(py::bool_(tfo::is_immediate(v)));
  }
  add_member_property(verdict, "text",
                      "The verdict as the tool prints it after '==> ', without the final line "
                      "feed.",
                      texts);
  add_member_property(verdict, "kind", "The verdict's tfo.OutcomeKind.", kinds);
  add_member_property(verdict, "is_immediate", "True when TFO runs at once, whatever follows.",
                      immediate);
  py::object rejection = make_enum(
      m, base, "Rejection", "Why a line is no case; the names are the identifiers of --json.",
      kRejectionCount - 1, 1,
      [](int i) { return std::string(tfo::rejection_name(static_cast<tfo::Rejection>(i))); });
  for (int i = 1; i < kRejectionCount; ++i) cache->rejections[i] = rejection(i).release().ptr();
  py::object pair_class = make_enum(
      m, base, "PairClass", "The kind of type pair, each decided by its own procedure.",
      kPairClassCount, 1,
      [](int i) { return std::string(tfo::pair_class_name(static_cast<tfo::PairClass>(i))); });
  for (int i = 1; i <= kPairClassCount; ++i) {
    cache->pair_classes[i] = pair_class(i).release().ptr();
  }

  py::dict namespace_;
  namespace_["__doc__"] =
      "A line or a side that the tool rejects. A ValueError with .code (a tfo.Rejection), "
      ".message (the tool's text without its bell bytes) and .detail (what is wrong, "
      "naming the value and what it may be); str() is the detail and the code.";
  namespace_["__module__"] = "tfo";
  py::object builtins = py::module_::import("builtins");
  py::object parse_error =
      builtins.attr("type")("ParseError", py::make_tuple(builtins.attr("ValueError")), namespace_);
  cache->parse_error = parse_error.release().ptr();
  m.attr("ParseError") = borrowed(cache->parse_error);

  py::object case_type = py::module_::import("collections")
                             .attr("namedtuple")("Case", py::make_tuple("local", "distant"),
                                                 py::arg("module") = "tfo");
  case_type.attr("__doc__") =
      "One case: the local and the distant side, a named tuple (local, distant = case).";
  cache->case_make = py::object(case_type.attr("_make")).release().ptr();
  cache->case_type = case_type.release().ptr();
  m.attr("Case") = borrowed(cache->case_type);
}

void bind_mode_set(py::module_& m) {
  py::class_<ModeSetValue>(
      m, "ModeSet",
      "A set of codec modes of one family, immutable and hashable; it iterates its mode names "
      "from the highest rate down, as the tool prints them.\n\n"
      "ModeSet(modes=(), wideband=None): modes is a mode name ('12.2'), an 8-character mode "
      "string ('x--x-x-x', 12.2 first), an iterable of names or a ModeSet; the family is the "
      "names' unless wideband says it. ModeSet.from_bits(bits, wideband) and .bits go between "
      "names and the library's bits (12.2 = 128 ... 4.75 = 1; 23.85 = 16 ... 6.60 = 1). It "
      "equals a set or frozenset of the same names.")
      .def(py::init([](const py::object& modes, std::optional<bool> wideband) {
             return to_mode_set(modes, wideband, "modes");
           }),
           py::arg("modes") = py::tuple(), py::arg("wideband") = py::none())
      .def_static(
          "from_bits",
          [](int bits, bool wideband) {
            if (bits < 0 || bits >= (1 << mode_count(wideband))) {
              throw py::value_error("bits " + std::to_string(bits) + " are no " +
                                    (wideband ? "AMR-WB" : "AMR") + " mode set: 0 to " +
                                    std::to_string((1 << mode_count(wideband)) - 1));
            }
            return ModeSetValue{static_cast<tfo::ModeSet>(bits), wideband};
          },
          py::arg("bits"), py::arg("wideband") = false,
          "The set of the library's bits (12.2 = 128 ... 4.75 = 1, or 23.85 = 16 ... 6.60 = 1).")
      .def_property_readonly(
          "bits", [](const ModeSetValue& s) { return s.bits; }, "The set as the library's bits.")
      .def_property_readonly(
          "wideband", [](const ModeSetValue& s) { return s.wideband; },
          "True for a set of AMR-WB modes.")
      .def_property_readonly("names", names_tuple, "The mode names, highest rate first.")
      .def("__iter__", [](const ModeSetValue& s) { return py::iter(names_tuple(s)); })
      .def("__len__", [](const ModeSetValue& s) { return py::len(names_tuple(s)); })
      .def("__bool__", [](const ModeSetValue& s) { return s.bits != 0; })
      .def("__contains__", [](const ModeSetValue& s,
                              const py::object& name) { return names_frozenset(s).contains(name); })
      .def("__eq__", [](const ModeSetValue& a, const ModeSetValue& b) { return a == b; })
      .def("__eq__",
           [](const ModeSetValue& a, const py::object& b) -> py::object {
             if (py::isinstance<py::frozenset>(b) || py::isinstance<py::set>(b)) {
               return py::bool_(names_frozenset(a).equal(b));
             }
             return borrowed(Py_NotImplemented);
           })
      .def("__hash__", [](const ModeSetValue& s) { return py::hash(names_frozenset(s)); })
      .def("__le__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             return (a.bits & ~o.bits) == 0;
           })
      .def("__lt__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             return (a.bits & ~o.bits) == 0 && a.bits != o.bits;
           })
      .def("__ge__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             return (o.bits & ~a.bits) == 0;
           })
      .def("__gt__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             return (o.bits & ~a.bits) == 0 && a.bits != o.bits;
           })
      .def("__and__",
           [](const ModeSetValue& a, const py::object& b) {
             return ModeSetValue{static_cast<tfo::ModeSet>(a.bits & same_family(a, b).bits),
                                 a.wideband};
           })
      .def("__or__",
           [](const ModeSetValue& a, const py::object& b) {
             return ModeSetValue{static_cast<tfo::ModeSet>(a.bits | same_family(a, b).bits),
                                 a.wideband};
           })
      .def("__sub__",
           [](const ModeSetValue& a, const py::object& b) {
             return ModeSetValue{static_cast<tfo::ModeSet>(a.bits & ~same_family(a, b).bits),
                                 a.wideband};
           })
      .def("__repr__", mode_set_repr)
      .def(
          "__str__", [](const ModeSetValue& s) { return tfo::set_text(s.bits, s.wideband); },
          "The set as the tool prints it: '{12.2 7.40 4.75}'.")
      .def("__reduce__", [](const py::object& self) {
        const auto& s = py::cast<const ModeSetValue&>(self);
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(names_tuple(s), py::bool_(s.wideband)));
      });
  // Immutable, so that one object of each set serves every side and decision.
  for (int bits = 0; bits < 256; ++bits) {
    cache->amr_mode_sets[bits] =
        py::cast(ModeSetValue{static_cast<tfo::ModeSet>(bits), false}).release().ptr();
  }
  for (int bits = 0; bits < 32; ++bits) {
    cache->wb_mode_sets[bits] =
        py::cast(ModeSetValue{static_cast<tfo::ModeSet>(bits), true}).release().ptr();
  }
}

void bind_side(py::module_& m) {
  py::class_<tfo::Side>(
      m, "Side",
      "One side's configuration: immutable, hashable, ordered as the tool lists sides (by "
      "type, then preferred configurations by number, then the others).\n\n"
      "Side(type, acs=(), scs=None, macs=1, om=False): type is a codec type name such as "
      "'FR_AMR' or 'UMTS_AMR-WB'; acs and scs a mode name ('12.2'), an 8-character mode string "
      "('x--x-x-x'), an iterable of mode names or a tfo.ModeSet (scs None: the ACS); om a "
      "bool. A side that no line gives raises ValueError when it is made.")
      .def(py::init(&make_side), py::arg("type"), py::arg("acs") = py::tuple(),
           py::arg("scs") = py::none(), py::arg("macs") = 1, py::arg("om") = false)
      .def_property_readonly(
          "type", [](const tfo::Side& s) { return cache->type_names.at(s.type); },
          "The codec type's name, e.g. 'FR_AMR-WB'.")
      .def_property_readonly(
          "acs", [](const tfo::Side& s) { return mode_set_object(s.ACS, is_wb(s.type)); },
          "Active Codec Set: a tfo.ModeSet.")
      .def_property_readonly(
          "scs", [](const tfo::Side& s) { return mode_set_object(s.SCS, is_wb(s.type)); },
          "Supported Codec Set: a tfo.ModeSet.")
      .def_property_readonly(
          "macs", [](const tfo::Side& s) { return s.MACS; }, "Largest number of modes in an ACS.")
      .def_property_readonly(
          "om", [](const tfo::Side& s) { return s.OM != 0; },
          "True when the side may modify its configuration.")
      .def_property_readonly(
          "number", &listed_number,
          "The lowest number of a preferred configuration that is this side, or None.")
      .def("__eq__", [](const tfo::Side& a, const tfo::Side& b) { return a == b; })
      .def("__eq__", [](const tfo::Side&, const py::object&) { return false; })
      .def(
          "__lt__",
          [](const tfo::Side& a, const tfo::Side& b) { return side_key(a) < side_key(b); },
          py::is_operator())
      .def(
          "__le__",
          [](const tfo::Side& a, const tfo::Side& b) { return side_key(a) <= side_key(b); },
          py::is_operator())
      .def(
          "__gt__",
          [](const tfo::Side& a, const tfo::Side& b) { return side_key(a) > side_key(b); },
          py::is_operator())
      .def(
          "__ge__",
          [](const tfo::Side& a, const tfo::Side& b) { return side_key(a) >= side_key(b); },
          py::is_operator())
      .def("__hash__",
           [](const tfo::Side& s) {
             return py::hash(py::make_tuple(static_cast<int>(s.type), s.ACS, s.SCS, s.MACS, s.OM));
           })
      .def("__repr__", side_repr)
      .def("__str__", side_line,
           "The side as a line gives it: 'FR_AMR 12' for a preferred configuration, else "
           "written out ('FR_AMR x--x-x-x xxxxxxxx 4 y'; a GSM type by its name).")
      .def("__reduce__", [](const py::object& self) {
        // Made again by the constructor, which checks it again.
        const auto& s = py::cast<const tfo::Side&>(self);
        bool wideband = is_wb(s.type);
        return py::make_tuple(
            py::type::handle_of(self),
            py::make_tuple(cache->type_names.at(s.type), names_tuple({s.ACS, wideband}),
                           names_tuple({s.SCS, wideband}), s.MACS, py::bool_(s.OM != 0)));
      });

  m.def(
      "codec_types",
      []() {
        py::list names;
        for (int rank = 0; rank < kTypeCount; ++rank) {
          for (int t = 0; t < kTypeCount; ++t) {
            if (cache->type_rank[t] == rank) names.append(cache->type_names[t]);
          }
        }
        return py::tuple(names);
      },
      "The names of the twelve codec types, in the order the tool lists them.");

  auto type_of = [](const py::object& name) {
    std::string text = line_bytes(name);
    std::optional<tfo::CodecType> type = tfo::codec_type_from_name(text);
    if (!type)
      raise_parse_error(tfo::Rejection::unknown_local_type, tfo::unknown_type_message(text));
    return *type;
  };
  m.def(
      "preferred_configurations",
      [type_of](const py::object& type) {
        py::dict configs;
        for (const tfo::PreferredConfig& config : tfo::listed_configs(type_of(type))) {
          configs[py::int_(config.number)] = config.side;
        }
        return configs;
      },
      py::arg("type"),
      "The type's preferred configurations as --list lists them: {number: Side}, by rising "
      "number; empty for a GSM type, which has no mode sets. Raises tfo.ParseError for a name "
      "that is no type.");

  m.def(
      "preferred",
      [type_of](const py::object& type, const py::int_& number) {
        tfo::CodecType found = type_of(type);
        std::int32_t n = saturated(number);
        std::string error = tfo::listed_config_error(found, n);
        if (!error.empty()) raise_parse_error(tfo::Rejection::local_preferred_not_allowed, error);
        return *tfo::preferred_side(found, n);
      },
      py::arg("type"), py::arg("number"),
      "The preferred configuration `number` of the type (an input name such as 'FR_AMR'), one "
      "of those --list lists. Raises tfo.ParseError naming the numbers the type has.");

  m.def(
      "parse_side",
      [](const py::object& text) {
        std::string bytes = line_bytes(text);
        tfo::ParsedSide parsed = tfo::parse_whole_side(bytes);
        if (!parsed) raise_parse_error(parsed.rejection, tfo::side_rejection_detail(bytes));
        return parsed.value;
      },
      py::arg("text"),
      "Reads one side, 'TYPE N' or 'TYPE ACS SCS MACS OM', as the local side of a line reads "
      "it, with nothing after it.\nRaises tfo.ParseError with the local side's rejection codes "
      "(not_supported for text after the side).");
}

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
            return borrowed(cache->verdict_texts[static_cast<int>(d.decision.verdict)]);
          },
          "The verdict as the tool prints it after '==> ', without the final line feed.")
      .def_property_readonly(
          "kind",
          [](const DecisionValue& d) {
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
             return a.input == b.input && a.decision == b.decision;
           })
      .def("__eq__", [](const DecisionValue&, const py::object&) { return false; })
      .def("__hash__",
           [](const DecisionValue& d) {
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
        std::string bytes = line_bytes(line);
        tfo::ParsedCase parsed = tfo::parse_case(bytes);
        if (!parsed) raise_parse_error(parsed.rejection, tfo::rejection_detail(bytes));
        return make_case(parsed.value.local, parsed.value.distant);
      },
      py::arg("line"),
      "Reads a line in any of the tool's three formats and returns a tfo.Case (local, "
      "distant).\nA str is read as its UTF-8 bytes. The whole text is one line (the dialogue "
      "takes more than 254 bytes in pieces); fields after the format's are ignored, as the "
      "dialogue ignores them. Raises tfo.ParseError.");
}

void bind_matrix(py::module_& m) {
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
          "raw", [](const py::object& self) { return py::memoryview(self).attr("cast")("B"); },
          "The bytes of every cell, rows after rows, as a one-dimensional memoryview.")
      .def(
          "release", [](const Grid&) {},
          "Nothing to release: the cells live as long as any view of them.");

  py::class_<VerdictGrid, Grid>(m, "VerdictGrid",
                                "Each cell's tfo.Verdict value as a byte; grid[i, j] is the "
                                "tfo.Verdict.")
      .def(
          "__getitem__",
          [](const VerdictGrid& g, const std::pair<py::ssize_t, py::ssize_t>& at) {
            return verdict_object(static_cast<tfo::Verdict>((*g.cells)[g.at(at)]));
          },
          "The tfo.Verdict of cell (i, j).")
      .def("__getitem__", [](const Grid&, const py::object& at) -> py::object {
        throw py::type_error("a grid is indexed by a cell (grid[i, j]), not " + type_name_of(at));
      });

  py::class_<ModeGrid, Grid>(m, "ModeGrid",
                             "Each cell's oACS as mode bits (12.2 = 128 ... 4.75 = 1; 23.85 = 16 "
                             "... 6.60 = 1 for the wideband pairs); grid[i, j] is the tfo.ModeSet.")
      .def(
          "__getitem__",
          [](const ModeGrid& g, const std::pair<py::ssize_t, py::ssize_t>& at) {
            std::size_t cell = g.at(at);
            tfo::PairClass pair =
                tfo::classify((*g.row_types)[cell / g.cols], (*g.col_types)[cell % g.cols]);
            return mode_set_object((*g.cells)[cell], is_wb_class(pair));
          },
          "The oACS of cell (i, j), a tfo.ModeSet.")
      .def("__getitem__", [](const Grid&, const py::object& at) -> py::object {
        throw py::type_error("a grid is indexed by a cell (grid[i, j]), not " + type_name_of(at));
      });

  py::class_<MatrixIterator>(m, "_MatrixIterator")
      .def("__iter__", [](const py::object& self) { return self; })
      .def("__next__", [](MatrixIterator& it) -> py::object {
        const Matrix& x = *it.matrix;
        std::size_t end = it.by_rows ? x.rows.size() : x.rows.size() * x.cols.size();
        if (it.next >= end) throw py::stop_iteration();
        std::size_t at = it.next++;
        if (it.by_rows) return x.row(at);
        return py::cast(decide_sides(x.rows[at / x.cols.size()], x.cols[at % x.cols.size()]));
      });

  py::class_<Matrix>(m, "Matrix",
                     "Every pair of two lists of sides, decided by matrix(rows, cols) or "
                     "Matrix(rows, cols, threads, row_labels, column_labels), whose labels "
                     "replace the sides' own; immutable. len() and iteration go by rows (tuples of "
                     "Decision); m[i] is row i, m[i, j] a cell.")
      .def(py::init([](const py::object& rows, const py::object& cols,
                       const std::optional<int>& threads,
                       const std::optional<std::vector<std::string>>& row_labels,
                       const std::optional<std::vector<std::string>>& column_labels) {
             Matrix x;
             take_sides(rows, "rows", x.rows, x.row_labels);
             take_sides(cols, "cols", x.cols, x.col_labels);
             for (const auto& [given, labels, sides] :
                  {std::tuple{&row_labels, &x.row_labels, &x.rows},
                   std::tuple{&column_labels, &x.col_labels, &x.cols}}) {
               if (!*given) continue;
               if ((*given)->size() != sides->size()) {
                 throw py::value_error(
                     "as many labels as sides: " + std::to_string((*given)->size()) +
                     " labels for " + std::to_string(sides->size()) + " sides");
               }
               *labels = **given;
             }
             decide_matrix(x, threads);
             return x;
           }),
           py::arg("rows"), py::arg("cols"), py::arg("threads") = py::none(),
           py::arg("row_labels") = py::none(), py::arg("column_labels") = py::none())
      .def_property_readonly(
          "shape", [](const Matrix& x) { return py::make_tuple(x.rows.size(), x.cols.size()); },
          "(rows, columns).")
      .def_property_readonly(
          "rows", [](const Matrix& x) { return sides_tuple(x.rows); },
          "The row sides (local), a tuple of Side.")
      .def_property_readonly(
          "columns", [](const Matrix& x) { return sides_tuple(x.cols); },
          "The column sides (distant), a tuple of Side.")
      .def_property_readonly(
          "row_labels", [](const Matrix& x) { return strings(x.row_labels); },
          "The rows' labels: a mapping's keys, or each side as a line gives it ('FR_AMR 12').")
      .def_property_readonly(
          "column_labels", [](const Matrix& x) { return strings(x.col_labels); },
          "The columns' labels, as row_labels.")
      .def_property_readonly(
          "verdicts", [](const Matrix& x) { return x.verdicts; },
          "Each cell's verdict, a VerdictGrid: bytes by the buffer protocol, tfo.Verdict by "
          "grid[i, j].")
      .def_property_readonly(
          "oacs", [](const Matrix& x) { return x.oacs; },
          "Each cell's oACS, a ModeGrid: mode bits by the buffer protocol, tfo.ModeSet by "
          "grid[i, j].")
      .def("counts", verdict_counts,
           "How many cells have each verdict: {tfo.Verdict: count}, every verdict in the "
           "tool's order, zeros included.")
      .def("kind_counts", kind_counts,
           "How many cells have each kind: {tfo.OutcomeKind: count}, every kind, zeros included.")
      .def("__len__", [](const Matrix& x) { return x.rows.size(); })
      .def(
          "__getitem__", [](const Matrix& x, py::ssize_t i) { return x.row(x.row_at(i)); },
          "m[i]: row i, a tuple of the Decision of each column.")
      .def(
          "__getitem__",
          [](const Matrix& x, const std::pair<py::ssize_t, py::ssize_t>& at) {
            std::size_t cell = x.verdicts.at(at);
            return decide_sides(x.rows[cell / x.cols.size()], x.cols[cell % x.cols.size()]);
          },
          "m[i, j]: the Decision of row side i against column side j, made when asked for.")
      .def(
          "__getitem__",
          [](const Matrix& x, const py::slice& rows) {
            std::size_t start = 0;
            std::size_t stop = 0;
            std::size_t step = 0;
            std::size_t length = 0;
            if (!rows.compute(x.rows.size(), &start, &stop, &step, &length)) {
              throw py::error_already_set();
            }
            py::tuple picked(length);
            for (std::size_t k = 0; k < length; ++k) picked[k] = x.row(start + k * step);
            return picked;
          },
          "m[a:b]: those rows, a tuple of rows.")
      .def("__getitem__",
           [](const Matrix&, const py::object& at) -> py::object {
             throw py::type_error(
                 "a Matrix is indexed by a row (m[i]), rows (m[a:b]) or a cell "
                 "(m[i, j]), not " +
                 type_name_of(at));
           })
      .def("__iter__",
           [](const py::object& self) {
             return MatrixIterator{&py::cast<const Matrix&>(self), self, true};
           })
      .def(
          "cells",
          [](const py::object& self) {
            return MatrixIterator{&py::cast<const Matrix&>(self), self, false};
          },
          "Every cell's Decision, rows after rows, each made when it is reached.")
      .def("__repr__", matrix_repr)
      .def(
          "to_pandas",
          [](const Matrix& x) {
            py::object pandas = py::module_::import("pandas");
            py::list data;
            for (std::size_t i = 0; i < x.rows.size(); ++i) {
              py::list row;
              for (std::size_t j = 0; j < x.cols.size(); ++j) {
                row.append(verdict_object(
                    static_cast<tfo::Verdict>((*x.verdicts.cells)[i * x.cols.size() + j])));
              }
              data.append(row);
            }
            return pandas.attr("DataFrame")(data, py::arg("index") = strings(x.row_labels),
                                            py::arg("columns") = strings(x.col_labels),
                                            py::arg("dtype") = "object");
          },
          "The verdicts as a pandas.DataFrame of tfo.Verdict, labelled by row_labels and "
          "column_labels. Needs pandas, which the module does not: ImportError without it.")
      .def("__reduce__", [](const py::object& self) {
        // Decided again from its sides, with its labels.
        const auto& x = py::cast<const Matrix&>(self);
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(sides_tuple(x.rows), sides_tuple(x.cols), py::none(),
                                             strings(x.row_labels), strings(x.col_labels)));
      });

  m.def("matrix", make_matrix, py::arg("rows"), py::arg("cols"), py::arg("threads") = py::none(),
        "Decides every row side (local) against every column side (distant) and returns a "
        "Matrix. rows and cols are iterables of Side (lists, generators, dict.values()) or "
        "mappings of labels to Side. The interpreter's lock is released while the cells are "
        "decided, on `threads` threads (all cores when None).");
}

}  // namespace tfo_python

PYBIND11_MODULE(_tfo, m) {
  m.doc() = "The TFO decision of tfo-decide, as Python values (the binding of libtfo).";
  m.attr("__version__") = std::string(tfo::kVersion);
  tfo_python::bind_values(m);
  tfo_python::bind_mode_set(m);
  tfo_python::bind_side(m);
  tfo_python::bind_decision(m);
  tfo_python::bind_matrix(m);
  // Further groups of bindings (bindings.h) are registered here.
  tfo_python::bind_network(m);
}
