// SPDX-License-Identifier: MIT
// The extension module tfo._tfo: the library's parse, decide and texts as
// Python values. Every rule, name and text comes from the public API; this
// file only converts. Nothing here prints or ends the interpreter: bad input
// raises tfo.ParseError, a case no line gives raises ValueError.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "tfo/tfo.h"

namespace py = pybind11;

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

void fill_cache(py::module_& m) {
  cache = new Cache();
  for (int t = 0; t < kTypeCount; ++t) {
    cache->type_names[t] = trimmed(tfo::codec_type_name(static_cast<tfo::CodecType>(t)));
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
        std::string name = line_bytes(type);
        // One name alone, so that the text read is exactly "NAME NUMBER".
        if (name.empty() || name.find_first_of(" \t\n\v\f\r") != std::string::npos) {
          raise_parse_error(tfo::Rejection::unknown_local_type);
        }
        tfo::ParsedSide parsed = tfo::parse_side(name + " " + std::to_string(saturated(number)));
        if (!parsed) raise_parse_error(parsed.rejection);
        return parsed.value;
      },
      py::arg("type"), py::arg("number"),
      "The preferred configuration `number` of the type (an input name such as "
      "'FR_AMR'), as a line gives it. Raises tfo.ParseError.");
}
