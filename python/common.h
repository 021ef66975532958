// SPDX-License-Identifier: MIT
// What the groups of the module's bindings share beyond bindings.h: the
// objects made once when the module loads, a mode set's value and a decided
// case's value (the types behind tfo.ModeSet and tfo.Decision), and the few
// conversions more than one group makes. Each is defined in the file of its
// group, named at its declaration.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <string>

#include "bindings.h"
#include "tfo/tfo.h"

namespace tfo_python {

constexpr int kTypeCount = 12;
constexpr int kRejectionCount = static_cast<int>(tfo::Rejection::distant_HR_AMR_modes) + 1;
constexpr int kPairClassCount = 6;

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
  PyObject* case_make = nullptr;         // Case._make: a Case from a tuple, without Python code
  PyObject* curve_point_type = nullptr;  // tfo.CurvePoint, filled by bind_plan (plan.cc)
  // Every mode set as a tfo.ModeSet, narrowband, then wideband.
  std::array<PyObject*, 256> amr_mode_sets{};
  std::array<PyObject*, 32> wb_mode_sets{};
};

/// The objects made once, filled by bind_values (values.cc).
extern Cache* cache;

inline py::object borrowed(PyObject* object) { return py::reinterpret_borrow<py::object>(object); }

inline bool is_wb(tfo::CodecType type) { return tfo::is_wb_type(type); }

/// A line as the library reads it: bytes as they are; str in UTF-8, where a
/// lone surrogate (as from surrogateescape) is written out as it stands (side.cc).
std::string line_bytes(const py::object& line);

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

inline int mode_count(bool wideband) { return wideband ? 5 : 8; }
inline const std::string& mode_name(int i, bool wideband) {
  return wideband ? cache->wb_names[i] : cache->amr_names[i];
}
inline tfo::ModeSet mode_bit(int i, bool wideband) {
  return static_cast<tfo::ModeSet>((wideband ? 16 : 128) >> i);
}

/// The names of a set's modes as a tuple, highest first, made once (mode_set.cc).
py::object names_tuple(const ModeSetValue& s);
/// A mode set from what a caller may give: a ModeSet, one mode's name, an
/// 8-character mode string ("x--x-x-x", narrowband only) or an iterable of
/// names. The family is `wideband` when known, else the names' (mode_set.cc).
ModeSetValue to_mode_set(const py::handle& given, std::optional<bool> wideband, const char* what);
/// The tfo.ModeSet of a set, made once (mode_set.cc).
py::object mode_set_object(tfo::ModeSet bits, bool wideband);

/// The repr of a tfo.Side (side.cc).
std::string side_repr(const tfo::Side& side);
/// The side as a line gives it: "TYPE N" for a listed configuration, else as
/// the library writes a side out (side.cc).
std::string side_line(const tfo::Side& side);

// A decided case: the two sides and what the library made of them.
struct DecisionValue {
  tfo::Case input;
  tfo::Decision decision;

  bool wideband() const { return tfo::is_wideband(decision.pair_class); }
};

/// The case of two sides decided; ValueError for a case no line gives (decision.cc).
DecisionValue decide_sides(const tfo::Side& local, const tfo::Side& distant);

}  // namespace tfo_python
