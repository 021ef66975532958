// SPDX-License-Identifier: MIT
#include "decision/select_oacs.h"

#include <array>

#include "model/mode_set_ops.h"

namespace tfo {
namespace {

// Single-mode preference orders: the first mode of the common SCS in this
// order is the one chosen when only one mode is allowed.
constexpr std::array<ModeSet, 8> kNoHrOrder = {kAmr6_70, kAmr7_40, kAmr5_90, kAmr5_15,
                                               kAmr4_75, kAmr7_95, kAmr10_2, kAmr12_2};
// HR_AMR never carries 12.2 or 10.2, so they are not tried.
constexpr std::array<ModeSet, 6> kHrOrder = {kAmr5_90, kAmr5_15, kAmr4_75,
                                             kAmr6_70, kAmr7_40, kAmr7_95};

// One selection in progress. Every step is followed by the stop test; `done`
// records that the test has fired, after which no step runs.
struct Selection {
  ModeSet candidates;
  ModeSet selected = 0;
  std::int32_t limit;
  bool done = false;

  bool test() {
    done = enough_modes(candidates, selected, limit);
    return done;
  }
  bool has(ModeSet mode) const { return (candidates & mode) != 0; }
};

template <std::size_t N>
bool move_each(Selection& s, const std::array<ModeSet, N>& order) {
  for (ModeSet mode : order) {
    move_mode(mode, s.candidates, s.selected);
    if (s.test()) return true;
  }
  return false;
}

// Steps 1 to 10 of the general stage, the same in both procedures.
bool general_stage(Selection& s) {
  if (s.has(kAmr10_2)) drop_mode(kAmr12_2, s.candidates);
  if (s.test()) return true;
  if (s.has(kAmr4_75)) drop_mode(kAmr5_15, s.candidates);
  if (s.test()) return true;
  if (s.has(kAmr5_15)) drop_mode(kAmr5_90, s.candidates);
  if (s.test()) return true;
  if (s.has(kAmr5_90) && !s.has(kAmr4_75)) drop_mode(kAmr6_70, s.candidates);
  if (s.test()) return true;
  if ((s.has(kAmr12_2) || s.has(kAmr10_2)) && s.has(kAmr7_40)) drop_mode(kAmr7_95, s.candidates);
  if (s.test()) return true;
  if (s.has(kAmr7_95)) drop_mode(kAmr7_40, s.candidates);
  if (s.test()) return true;
  move_lowest_mode(s.candidates, s.selected);
  if (s.test()) return true;
  move_highest_mode(s.candidates, s.selected);
  if (s.test()) return true;
  move_mode(kAmr6_70, s.candidates, s.selected);
  if (s.test()) return true;
  move_mode(kAmr5_90, s.candidates, s.selected);
  return s.test();
}

bool two_mode_stage_no_HR(Selection& s) {
  if (s.has(kAmr10_2)) drop_mode(kAmr12_2, s.candidates);
  if (s.test()) return true;
  move_highest_mode(s.candidates, s.selected);
  if (s.test()) return true;
  if ((s.selected & (kAmr12_2 | kAmr10_2)) != 0 && move_each(s, kNoHrOrder)) return true;
  move_lowest_mode(s.candidates, s.selected);
  return s.test();
}

bool two_mode_stage_HR(Selection& s) {
  move_highest_mode(s.candidates, s.selected);
  if (s.test()) return true;
  move_lowest_mode(s.candidates, s.selected);
  return s.test();
}

// A negative limit allows no mode, like 0; the stop test could never fire
// for it.
std::int32_t allowed(std::int32_t limit) { return limit < 0 ? 0 : limit; }

// Final rule: when fewer than `limit` modes are selected, the remaining
// candidates (which then fit) join them.
ModeSet finish(const Selection& s) {
  if (count_modes(s.selected) < s.limit) return s.selected | s.candidates;
  return s.selected;
}

}  // namespace

void move_mode(ModeSet mode, ModeSet& candidates, ModeSet& selected) {
  if ((candidates & mode) == 0) return;
  candidates = static_cast<ModeSet>(candidates & ~mode);
  selected = static_cast<ModeSet>(selected | mode);
}

void drop_mode(ModeSet mode, ModeSet& candidates) {
  candidates = static_cast<ModeSet>(candidates & ~mode);
}

void move_lowest_mode(ModeSet& candidates, ModeSet& selected) {
  move_mode(lowest_mode(candidates), candidates, selected);
}

void move_highest_mode(ModeSet& candidates, ModeSet& selected) {
  move_mode(highest_mode(candidates), candidates, selected);
}

bool enough_modes(ModeSet candidates, ModeSet selected, std::int32_t limit) {
  int chosen = count_modes(selected);
  return chosen == limit || chosen + count_modes(candidates) <= limit;
}

// The stages are a loop: a stage that ends without a stop hands over to the
// next, and the general stage hands back to the first. No stage ends without
// a stop for a case that validates (the one other way, limit 1 with only 12.2
// and 10.2 left in the HR_AMR order, needs an HR_AMR side holding them); each
// pass of the general stage settles at least one mode, so the loop ends.
ModeSet select_OACS_no_HR(ModeSet start, std::int32_t limit) {
  Selection s{start, 0, allowed(limit)};
  for (;;) {
    if (limit == 1) {
      if (move_each(s, kNoHrOrder)) break;
    }
    if (limit == 2) {
      if (two_mode_stage_no_HR(s)) break;
    }
    if (general_stage(s)) break;
  }
  return finish(s);
}

ModeSet select_OACS_HR(ModeSet start, std::int32_t limit) {
  Selection s{start, 0, allowed(limit)};
  for (;;) {
    if (limit == 1) {
      if (move_each(s, kHrOrder)) break;
    }
    if (limit == 2) {
      if (two_mode_stage_HR(s)) break;
    }
    if (general_stage(s)) break;
  }
  return finish(s);
}

ModeSet calc_OACS_case3(ModeSet cSCS, std::int32_t cMACS, bool no_hr) {
  return no_hr ? select_OACS_no_HR(cSCS, cMACS) : select_OACS_HR(cSCS, cMACS);
}

}  // namespace tfo
