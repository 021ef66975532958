// SPDX-License-Identifier: MIT
// tfo.ModeSet: a set of codec modes of one family, made from names, a mode
// string or the library's bits; one object of each set, made once.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// The set's bits are the index into tables of ready-made frozensets. The mask keeps a wideband
// index within 0 to 31, the 32 sets of five modes; an AMR set uses the whole byte.
py::object names_frozenset(const ModeSetValue& s) {
  return borrowed(s.wideband ? cache->wb_frozensets[s.bits & 31] : cache->amr_frozensets[s.bits]);
}

// The mode of a name in one family, or -1.
int mode_index(const std::string& name, bool wideband) {
  // Names must match exactly: '12.20' is not '12.2'. The index has a meaning in its own family
  // alone, so mode_bit must be given the same wideband flag.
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

// Reads the right-hand operand in the family of the left one, so that their bits mean the same
// modes. Operators therefore also accept a name or a list of names, and raise ValueError for modes
// of the other family.
ModeSetValue same_family(const ModeSetValue& a, const py::handle& b) {
  ModeSetValue other = to_mode_set(b, a.wideband, "the other set");
  return other;
}

// The text can be evaluated to give the set again. The family is written out for wideband sets
// because an empty tuple of names would otherwise be read as AMR.
std::string mode_set_repr(const ModeSetValue& s) {
  std::string text = "tfo.ModeSet(";
  text += py::cast<std::string>(py::repr(names_tuple(s)));
  if (s.wideband) text += ", wideband=True";
  return text + ")";
}

}  // namespace

py::object names_tuple(const ModeSetValue& s) {
  return borrowed(s.wideband ? cache->wb_tuples[s.bits & 31] : cache->amr_tuples[s.bits]);
}

// A mode set from what a caller may give: a ModeSet, one mode's name, an
// 8-character mode string ("x--x-x-x", narrowband only) or an iterable of
// names. The family is `wideband` when known, else the names'.
ModeSetValue to_mode_set(const py::handle& given, std::optional<bool> wideband, const char* what) {
  // Tested first because a ModeSet is iterable too: read as a list of names, an empty wideband set
  // would lose its family.
  if (py::isinstance<ModeSetValue>(given)) {
    auto set = py::cast<ModeSetValue>(given);
    // An empty set fits both families, so it passes whatever its own family is, and the return
    // below gives it the wanted one.
    if (wideband && set.wideband != *wideband && set.bits != 0) {
      throw py::value_error(std::string(what) + ": " +
                            (set.wideband ? "AMR-WB modes where AMR modes are wanted"
                                          : "AMR modes where AMR-WB modes are wanted"));
    }
    return {set.bits, wideband.value_or(set.wideband)};
  }
  std::vector<std::string> names;
  // Strings come before iterables, since iterating '12.2' would give single characters instead of
  // a mode name.
  if (py::isinstance<py::str>(given)) {
    auto text = py::cast<std::string>(given);
    bool is_name = mode_index(text, false) >= 0 || mode_index(text, true) >= 0;
    // An 8-character text is read as a mode string unless it is itself a name or wideband modes
    // are wanted. 'x--x-x-x' gives 128 + 16 + 4 + 1 = 149. With wideband=True the same text is
    // looked up as a name and refused.
    if (text.size() == 8 && !is_name && !wideband.value_or(false)) {
      tfo::ModeSet bits = tfo::parse_mode_string(text);
      // A result without modes is an error here, so '--------' doesn't make the empty set; an
      // empty iterable does.
      if (bits == 0) {
        throw py::value_error(std::string(what) + ": the mode string '" + text +
                              "' names no mode (x for each mode of the set, 12.2 first)");
      }
      return {bits, false};
    }
    // A single name goes through the same loop as a list of one.
    names.push_back(text);
  } else if (py::isinstance<py::iterable>(given)) {
    for (py::handle item : given) {
      // Numbers are refused, not converted: 7.4 as a float would no longer show the spelling
      // '7.40' that the lookup needs.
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
  // With no names and no family given, the result is the empty AMR set.
  ModeSetValue set{0, wideband.value_or(false)};
  // The first name alone settles the family, and the loop holds the others to it: ['23.85',
  // '12.2'] becomes wideband and then fails on '12.2'. An unknown first name counts as AMR, so the
  // message lists the AMR modes.
  if (!wideband && !names.empty()) set.wideband = mode_index(names.front(), true) >= 0;
  for (const std::string& name : names) {
    int i = mode_index(name, set.wideband);
    if (i < 0) {
      throw py::value_error(std::string(what) + ": no " + (set.wideband ? "AMR-WB" : "AMR") +
                            " mode is named '" + name + "'; the modes are " +
                            modes_listed(set.wideband));
    }
    // Or-ing makes order and repeats irrelevant: '12.2', '4.75', '12.2' gives 128 + 1 = 129.
    set.bits |= mode_bit(i, set.wideband);
  }
  return set;
}

// The tfo.ModeSet of a set, made once.
py::object mode_set_object(tfo::ModeSet bits, bool wideband) {
  // Returns the object stored by bind_mode_set, which must have run before. Decisions and grids
  // get their sets here, so equal sets of one family from them are the same Python object.
  return borrowed(wideband ? cache->wb_mode_sets[bits & 31] : cache->amr_mode_sets[bits]);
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
            // The limit is 1 << 8 = 256 for AMR and 1 << 5 = 32 for wideband. The test is made on
            // the int, before the cast to tfo::ModeSet could cut off high bits.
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
             // Compares by names, through the frozenset, which in Python equals a set with the
             // same members. __hash__ uses that same frozenset, so a ModeSet and an equal
             // frozenset find the same dict entry.
             if (py::isinstance<py::frozenset>(b) || py::isinstance<py::set>(b)) {
               return py::bool_(names_frozenset(a).equal(b));
             }
             // Lets Python ask the other object, and fall back to identity if that has no answer
             // either.
             return borrowed(Py_NotImplemented);
           })
      .def("__hash__", [](const ModeSetValue& s) { return py::hash(names_frozenset(s)); })
      .def("__le__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             // A subset leaves nothing over once the other set's bits are removed: for 129 and
             // 145, 129 & ~145 is 0, so 129 <= 145 holds, while 145 & ~129 leaves 16.
             return (a.bits & ~o.bits) == 0;
           })
      .def("__lt__",
           [](const ModeSetValue& a, const py::object& b) {
             ModeSetValue o = same_family(a, b);
             // The extra test for unequal bits makes this a proper subset, as with Python's own
             // sets.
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
             // The result carries the family of the left operand, which same_family has made the
             // right one's too.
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
             // Removing modes that the left set lacks changes nothing: 145 minus 16 gives 129, and
             // 129 minus 16 is still 129.
             return ModeSetValue{static_cast<tfo::ModeSet>(a.bits & ~same_family(a, b).bits),
                                 a.wideband};
           })
      .def("__repr__", mode_set_repr)
      .def(
          "__str__", [](const ModeSetValue& s) { return tfo::set_text(s.bits, s.wideband); },
          "The set as the tool prints it: '{12.2 7.40 4.75}'.")
      .def("__reduce__", [](const py::object& self) {
        const auto& s = py::cast<const ModeSetValue&>(self);
        // Names and family are both stored, because an empty set has no names to tell its family.
        // Loading runs the constructor and so makes a new object, not the cached one: compare sets
        // with ==, not with 'is'.
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(names_tuple(s), py::bool_(s.wideband)));
      });
  // Immutable, so that one object of each set serves every side and decision.
  for (int bits = 0; bits < 256; ++bits) {
    // Runs after the class is registered, since py::cast needs the type. release() gives up
    // ownership without dropping the reference, so the cache keeps the object alive. The position
    // equals the set's bits, which mode_set_object relies on.
    cache->amr_mode_sets[bits] =
        py::cast(ModeSetValue{static_cast<tfo::ModeSet>(bits), false}).release().ptr();
  }
  for (int bits = 0; bits < 32; ++bits) {
    // Wideband sets have a table of their own, because the same bits mean other modes there.
    cache->wb_mode_sets[bits] =
        py::cast(ModeSetValue{static_cast<tfo::ModeSet>(bits), true}).release().ptr();
  }
}

}  // namespace tfo_python
