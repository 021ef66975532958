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
template <class Trace>
struct Selection {
  ModeSet candidates;
  ModeSet selected = 0;
  std::int32_t limit;
  [[no_unique_address]] Trace trace;
  bool done = false;

  bool test() {
    done = enough_modes(candidates, selected, limit);
    if (done) note(trace, StepKind::enough_modes, 0, selected, limit);
    return done;
  }
  bool has(ModeSet mode) const { return (candidates & mode) != 0; }
  // Each move or drop is noted only when it changes the candidates.
  void move(ModeSet mode, StepKind why) {
    if (!has(mode)) return;
    note(trace, why, mode);
    move_mode(mode, candidates, selected);
  }
  void move_lowest() { move(lowest_mode(candidates), StepKind::selected_lowest); }
  void move_highest() { move(highest_mode(candidates), StepKind::selected_highest); }
  void drop(ModeSet mode, std::int32_t rule) {
    if (!has(mode)) return;
    note(trace, StepKind::dropped, mode, 0, rule);
    drop_mode(mode, candidates);
  }
};

template <class Trace, std::size_t N>
bool move_each(Selection<Trace>& s, const std::array<ModeSet, N>& order) {
  for (ModeSet mode : order) {
    s.move(mode, StepKind::selected_preferred);
    if (s.test()) return true;
  }
  return false;
}

// Steps 1 to 10 of the general stage, the same in both procedures.
template <class Trace>
bool general_stage(Selection<Trace>& s) {
  note(s.trace, StepKind::stage_general);
  if (s.has(kAmr10_2)) s.drop(kAmr12_2, 1);
  if (s.test()) return true;
  if (s.has(kAmr4_75)) s.drop(kAmr5_15, 2);
  if (s.test()) return true;
  if (s.has(kAmr5_15)) s.drop(kAmr5_90, 3);
  if (s.test()) return true;
  if (s.has(kAmr5_90) && !s.has(kAmr4_75)) s.drop(kAmr6_70, 4);
  if (s.test()) return true;
  if ((s.has(kAmr12_2) || s.has(kAmr10_2)) && s.has(kAmr7_40)) s.drop(kAmr7_95, 5);
  if (s.test()) return true;
  if (s.has(kAmr7_95)) s.drop(kAmr7_40, 6);
  if (s.test()) return true;
  s.move_lowest();
  if (s.test()) return true;
  s.move_highest();
  if (s.test()) return true;
  s.move(kAmr6_70, StepKind::selected_rule);
  if (s.test()) return true;
  s.move(kAmr5_90, StepKind::selected_rule);
  return s.test();
}

template <class Trace>
bool two_mode_stage_no_HR(Selection<Trace>& s) {
  note(s.trace, StepKind::stage_two_modes);
  if (s.has(kAmr10_2)) s.drop(kAmr12_2, 1);
  if (s.test()) return true;
  s.move_highest();
  if (s.test()) return true;
  if ((s.selected & (kAmr12_2 | kAmr10_2)) != 0 && move_each(s, kNoHrOrder)) return true;
  s.move_lowest();
  return s.test();
}

template <class Trace>
bool two_mode_stage_HR(Selection<Trace>& s) {
  note(s.trace, StepKind::stage_two_modes);
  s.move_highest();
  if (s.test()) return true;
  s.move_lowest();
  return s.test();
}

template <class Trace>
bool single_mode_stage(Selection<Trace>& s, bool hr) {
  note(s.trace, StepKind::stage_single_mode);
  return hr ? move_each(s, kHrOrder) : move_each(s, kNoHrOrder);
}

// A negative limit allows no mode, like 0; the stop test could never fire
// for it.
std::int32_t allowed(std::int32_t limit) { return limit < 0 ? 0 : limit; }

// Final rule: when fewer than `limit` modes are selected, the remaining
// candidates (which then fit) join them.
template <class Trace>
ModeSet finish(const Selection<Trace>& s) {
  if (count_modes(s.selected) < s.limit) {
    if (s.candidates != 0) note(s.trace, StepKind::candidates_join, 0, s.candidates, s.limit);
    return s.selected | s.candidates;
  }
  return s.selected;
}

// The stages are a loop: a stage that ends without a stop hands over to the
// next, and the general stage hands back to the first. No stage ends without
// a stop for a case that validates (the one other way, limit 1 with only 12.2
// and 10.2 left in the HR_AMR order, needs an HR_AMR side holding them); each
// pass of the general stage settles at least one mode, so the loop ends.
template <class Trace>
ModeSet select(ModeSet start, std::int32_t limit, bool hr, Trace trace) {
  Selection<Trace> s{start, 0, allowed(limit), trace};
  for (;;) {
    if (limit == 1) {
      if (single_mode_stage(s, hr)) break;
    }
    if (limit == 2) {
      if (hr ? two_mode_stage_HR(s) : two_mode_stage_no_HR(s)) break;
    }
    if (general_stage(s)) break;
  }
  return finish(s);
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

bool enough_modes(ModeSet candidates, ModeSet selected, std::int32_t limit) {
  int chosen = count_modes(selected);
  return chosen == limit || chosen + count_modes(candidates) <= limit;
}

template <class Trace>
ModeSet select_OACS_no_HR(ModeSet start, std::int32_t limit, Trace trace) {
  return select(start, limit, false, trace);
}

template <class Trace>
ModeSet select_OACS_HR(ModeSet start, std::int32_t limit, Trace trace) {
  return select(start, limit, true, trace);
}

template <class Trace>
ModeSet calc_OACS_case3(ModeSet cSCS, std::int32_t cMACS, bool no_hr, Trace trace) {
  return no_hr ? select_OACS_no_HR(cSCS, cMACS, trace) : select_OACS_HR(cSCS, cMACS, trace);
}

template ModeSet select_OACS_no_HR(ModeSet, std::int32_t, NoTrace);
template ModeSet select_OACS_no_HR(ModeSet, std::int32_t, StepTrace);
template ModeSet select_OACS_HR(ModeSet, std::int32_t, NoTrace);
template ModeSet select_OACS_HR(ModeSet, std::int32_t, StepTrace);
template ModeSet calc_OACS_case3(ModeSet, std::int32_t, bool, NoTrace);
template ModeSet calc_OACS_case3(ModeSet, std::int32_t, bool, StepTrace);

}  // namespace tfo
