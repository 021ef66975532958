// SPDX-License-Identifier: MIT
// tfo.Side, with codec_types(), preferred_configurations(), preferred() and
// parse_side(): a side made from Python values and checked by the library.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// Exposes a codec side to Python as a value that is checked when it is made and has no setters
// afterwards. The constructor tests the Python types, turns mode names into bit sets and ends in
// checked(), where the library has the last word; unpickling takes the same path. Ordering,
// numbering and printing ask listed_number() whether a side is a preferred configuration. The
// constructor fails with TypeError or ValueError, while the module functions that take text raise
// ParseError with a rejection code. Names and ranks come from the shared cache, so bind_values()
// must have filled it before sides are compared or printed.
tfo::CodecType type_from_name(const std::string& name) {
  std::optional<tfo::CodecType> type = tfo::codec_type_from_name(name);
  if (!type) throw py::value_error(tfo::unknown_type_message(name));
  return *type;
}

// Clamps a Python int of any size to the 32-bit range instead of letting it wrap. Without this,
// 4294967300 (2^32 + 4) would narrow to 4 and pass for a small number; here it becomes 2147483647,
// which the later checks then judge.
std::int32_t saturated(const py::int_& number) {
  int overflow = 0;
  // When the int does not fit a long long, the call returns -1 and sets overflow to 1 or -1
  // without raising. The value alone could be a real -1, so overflow has to be tested with it.
  long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow > 0 || value > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (overflow < 0 || value < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

// The number of the listed configuration the side is, if it is one.
std::optional<std::int32_t> listed_number(const tfo::Side& side) {
  // The first match wins, so where two listed numbers hold the same side, the one listed first is
  // returned. A type without listed configurations skips the loop and gives no number.
  for (const tfo::PreferredConfig& config : tfo::listed_configs(side.type)) {
    if (config.side == side) return config.number;
  }
  return std::nullopt;
}

// The order of sides: by type as the tool lists the types, then the listed
// configurations by number, then the other sides by their sets.
auto side_key(const tfo::Side& s) {
  // The range test comes before the array access. A type outside the table gets rank kTypeCount
  // and so sorts after the known ones.
  int rank = s.type >= 0 && s.type < kTypeCount ? cache->type_rank[s.type] : kTypeCount;
  // A side that is not listed gets the largest int32 as its number, which places it behind the
  // listed ones of its type. The sets, MACS and OM after it in the tuple then decide between two
  // unlisted sides.
  std::int32_t number = listed_number(s).value_or(std::numeric_limits<std::int32_t>::max());
  return std::tuple(rank, number, s.ACS, s.SCS, s.MACS, s.OM);
}

// Passes a side through unchanged when the library finds no error in it, and turns a non-empty
// error text into a ValueError. It is the last step of make_side(), so a Python caller gets no
// side object that failed it.
tfo::Side checked(const tfo::Side& side) {
  std::string error = tfo::side_error_text(side);
  if (!error.empty()) throw py::value_error("no line gives this side: " + error);
  return side;
}

// Tests the Python types of type, macs and om first, so a wrong type raises TypeError before any
// value is looked up. The codec type must be resolved before the mode sets, because whether it is
// wideband decides how their names are read.
tfo::Side make_side(const py::object& type, const py::object& acs, const py::object& scs,
                    const py::object& macs, const py::object& om) {
  if (!py::isinstance<py::str>(type)) {
    throw py::type_error("type: a codec type name such as 'FR_AMR', not " + type_name_of(type));
  }
  // In Python bool is a subclass of int, so PyLong_Check alone would accept macs=True as 1.
  if (!PyLong_Check(macs.ptr()) || PyBool_Check(macs.ptr())) {
    throw py::type_error("macs: an int, not " + type_name_of(macs));
  }
  // Only a real bool passes: 0, 1 or 'y' raises TypeError, and the message shows the repr of what
  // was given.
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
  // None means the same set as the ACS. An empty tuple is different: it goes through to_mode_set()
  // as a set of its own.
  side.SCS = scs.is_none() ? side.ACS : to_mode_set(scs, wideband, "scs").bits;
  side.MACS = saturated(macs);
  side.OM = om.ptr() == Py_True ? 1 : 0;
  return checked(side);
}

}  // namespace

// A line as the library reads it: bytes as they are; str in UTF-8, where a
// lone surrogate (as from surrogateescape) is written out as it stands.
std::string line_bytes(const py::object& line) {
  // Bytes are copied as they are, without decoding, so input that is not valid UTF-8 still reaches
  // the parser.
  if (PyBytes_Check(line.ptr())) return py::cast<std::string>(line);
  if (!PyUnicode_Check(line.ptr())) throw py::type_error("a line is str or bytes");
  // Strict UTF-8 would raise on a lone surrogate. With surrogatepass U+DC80, for example, becomes
  // the three bytes ED B2 80.
  PyObject* encoded = PyUnicode_AsEncodedString(line.ptr(), "utf-8", "surrogatepass");
  if (encoded == nullptr) throw py::error_already_set();
  // The encoder returns a new reference; reinterpret_steal takes it over, so it is released once
  // the bytes have been copied into the string.
  return py::cast<std::string>(py::reinterpret_steal<py::bytes>(encoded));
}

// Writes the side as a constructor call with each argument spelled out, the SCS included even when
// it equals the ACS.
std::string side_repr(const tfo::Side& side) {
  // The type indexes type_names below, so a value outside the table has to leave here with a
  // placeholder.
  if (side.type < 0 || side.type >= kTypeCount) return "tfo.Side(<no type>)";
  bool wideband = is_wb(side.type);
  return "tfo.Side('" + cache->type_names[side.type] +
         "', acs=" + py::cast<std::string>(py::repr(names_tuple({side.ACS, wideband}))) +
         ", scs=" + py::cast<std::string>(py::repr(names_tuple({side.SCS, wideband}))) +
         ", macs=" + std::to_string(side.MACS) + ", om=" + (side.OM != 0 ? "True" : "False") + ")";
}

// The side as a line gives it: "TYPE N" for a listed configuration, else as
// the library writes a side out.
std::string side_line(const tfo::Side& side) {
  // A listed side is shortened to its type and number. When several numbers fit, the one
  // listed_number() finds first is written.
  if (std::optional<std::int32_t> number = listed_number(side)) {
    return cache->type_names.at(side.type) + " " + std::to_string(*number);
  }
  return tfo::side_text(side);
}

void bind_side(py::module_& m) {
  // pybind11 tries overloads in the order they are defined, so __eq__ for two sides must stay
  // ahead of the one for any object, which answers False instead of raising. The ordering
  // operators carry is_operator, so comparing with something that is no side gives NotImplemented,
  // and Python raises TypeError if the other operand cannot answer either.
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
             // Two sides that agree in all five fields get the same hash. Hash no field that ==
             // ignores, or equal sides could land in different dictionary slots.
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
        // Returns the class and the arguments for calling it again. The sets travel as mode names
        // and not as bits, and OM must be wrapped as a bool because make_side() refuses an int
        // there.
        return py::make_tuple(
            py::type::handle_of(self),
            py::make_tuple(cache->type_names.at(s.type), names_tuple({s.ACS, wideband}),
                           names_tuple({s.SCS, wideband}), s.MACS, py::bool_(s.OM != 0)));
      });

  m.def(
      "codec_types",
      []() {
        py::list names;
        // Inverts type_rank by looking for each rank in turn. A type whose rank stayed at -1
        // matches none and would be left out.
        for (int rank = 0; rank < kTypeCount; ++rank) {
          for (int t = 0; t < kTypeCount; ++t) {
            if (cache->type_rank[t] == rank) names.append(cache->type_names[t]);
          }
        }
        return py::tuple(names);
      },
      "The names of the twelve codec types, in the order the tool lists them.");

  // Accepts str or bytes and raises ParseError with the code unknown_local_type, unlike
  // type_from_name(), which serves the constructor and raises ValueError. The functions below
  // capture it by value, because they outlive this call of bind_side().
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
          // A Python dict keeps insertion order, so the entries come out in the order in which
          // listed_configs() gives them.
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
        // Clamped, not narrowed: 4294967299 (2^32 + 3) must not fetch configuration 3.
        std::int32_t n = saturated(number);
        // An empty text means the type has this number. The dereference of preferred_side() below
        // relies on that, so the check must stay in front of it.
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
        // raise_parse_error() does not return, so parsed.value is read only after a successful
        // parse. The detail is worked out from the same bytes, and only when the parse failed.
        if (!parsed) raise_parse_error(parsed.rejection, tfo::side_rejection_detail(bytes));
        return parsed.value;
      },
      py::arg("text"),
      "Reads one side, 'TYPE N' or 'TYPE ACS SCS MACS OM', as the local side of a line reads "
      "it, with nothing after it.\nRaises tfo.ParseError with the local side's rejection codes "
      "(not_supported for text after the side).");
}

}  // namespace tfo_python
