// SPDX-License-Identifier: MIT
// The plan's choice searched by COIN-OR CBC. One binary a side and class (one
// of them 1), the count of changed sides bounded by K, and for each link
// between two sides of the model a variable from 0 to 1 that may be 1 only
// when the pair of classes it meets is marked: for each class i of either
// end, y + x[i] - (the other end's classes that i makes immediate) <= 1.
// The calls aim maximises the calls of the sides' classes and of those
// links, less 1/(K+1) a change, so that of two plans with as many calls the
// one with fewer changes wins and no change is ever worth a call.
// The rate aim holds those calls at min_calls or more (a row) and maximises
// the calls times rates instead: each link gets one more variable per rate
// level r of its pairs (rising), bounded like y by the pairs that run at r
// or above, worth its calls times the step from the level below; each
// class its own calls times rates. Those worths are divided by their
// greatest common divisor, so that they are whole numbers that doubles hold
// exactly (else the search runs but proves nothing), and a change costs
// 1/(K+1) of one.
// Classes and pairs of classes that would lower a link's rate below its
// floor are held out: a column bound of 0, a row x[i] + x[j] <= 1.
#include <CbcEventHandler.hpp>
#include <CbcModel.hpp>
#include <CbcSolver.hpp>
#include <ClpSolve.hpp>
#include <CoinMessageHandler.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "decision/plan_model.h"

namespace tfo {
namespace {

// Calls of the objective (less the changes' share) as the nearest whole number.
Calls whole_calls(double objective, double penalty_total) {
  double calls = -objective + penalty_total;
  if (!(calls > 0)) return 0;
  if (calls >= 9e18) return std::numeric_limits<Calls>::max();
  return static_cast<Calls>(std::floor(calls + 1e-6 * std::max(1.0, calls)));
}

// The greatest common divisor of two sums, 0 and 0 giving 0.
RateCalls common_divisor(RateCalls a, RateCalls b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  while (b != 0) {
    RateCalls r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// Tells the caller how the search goes, at most five times a second; for
// the rate aim, only its time and nodes.
class ProgressHandler : public CbcEventHandler {
 public:
  ProgressHandler(const std::function<void(const PlanProgress&)>* sink, double seconds,
                  double penalty, bool calls_aim)
      : told(sink), limit(seconds), penalty_total(penalty), calls(calls_aim) {}

  CbcAction event(CbcEvent which) override {
    if (told == nullptr || !*told || model_ == nullptr) return noAction;
    if (which != node && which != solution && which != heuristicSolution) return noAction;
    double now = model_->getCurrentSeconds();
    if (which == node && now - last < 0.2) return noAction;
    last = now;
    PlanProgress progress;
    double best = model_->getObjValue();
    // The calls of the model alone: the caller adds those of the links outside it.
    if (calls) {
      progress.best = best < 1e49 ? whole_calls(best, penalty_total) : 0;
      progress.bound = whole_calls(model_->getBestPossibleObjValue(), penalty_total);
    }
    progress.seconds_left = std::max(0.0, limit - now);
    progress.nodes = static_cast<std::size_t>(std::max(0, model_->getNodeCount()));
    (*told)(progress);
    return noAction;
  }
  CbcEventHandler* clone() const override { return new ProgressHandler(*this); }

 private:
  const std::function<void(const PlanProgress&)>* told;
  double limit;
  double penalty_total;
  bool calls;
  double last = -1;
};

}  // namespace

bool plan_solver_available() { return true; }

PlanModelResult solve_plan_model(const PlanModel& model, const std::vector<std::uint32_t>& seed,
                                 double seconds,
                                 const std::function<void(const PlanProgress&)>& progress) {
  PlanModelResult result;
  result.pick = seed;
  std::size_t sides = model.class_calls.size();
  if (seconds <= 0) return result;
  if (sides == 0) {
    // Nothing can change: the plan found is the only one, no solver needed.
    result.proven = true;
    return result;
  }
  auto start = std::chrono::steady_clock::now();
  std::vector<std::size_t> first(sides + 1, 0);  // the first column of each side
  for (std::size_t s = 0; s < sides; ++s) first[s + 1] = first[s] + model.class_calls[s].size();
  std::size_t x_columns = first[sides];
  std::size_t y_columns = x_columns + model.links.size();
  // For the rate aim, each link's rate levels (rising) and the first column of each.
  std::vector<std::vector<Rate>> levels(model.rate_aim ? model.links.size() : 0);
  std::vector<std::size_t> level_first(levels.size() + 1, y_columns);
  for (std::size_t l = 0; l < levels.size(); ++l) {
    for (Rate r : model.links[l].rates) {
      if (r > 0) levels[l].push_back(r);
    }
    std::sort(levels[l].begin(), levels[l].end());
    levels[l].erase(std::unique(levels[l].begin(), levels[l].end()), levels[l].end());
    level_first[l + 1] = level_first[l] + levels[l].size();
  }
  std::size_t columns = level_first.back();
  std::size_t changes = std::min(model.max_changes, sides);
  double penalty = 1.0 / static_cast<double>(changes + 1);
  double penalty_total = penalty * static_cast<double>(changes);

  std::vector<double> objective(columns, 0);
  std::vector<double> column_low(columns, 0);
  std::vector<double> column_high(columns, 1);
  // The rate aim's worths, each class's less its side's class 0 (one class is
  // taken: the difference is a constant), as whole numbers over their divisor.
  std::vector<RateCalls> worth(model.rate_aim ? columns : 0, 0);
  bool exact = true;
  if (model.rate_aim) {
    for (std::size_t s = 0; s < sides; ++s) {
      for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
        worth[first[s] + c] = model.class_rated[s][c] - model.class_rated[s][0];
      }
    }
    for (std::size_t l = 0; l < levels.size(); ++l) {
      Rate below = 0;
      for (std::size_t k = 0; k < levels[l].size(); ++k) {
        worth[level_first[l] + k] =
            static_cast<RateCalls>(model.links[l].calls) * (levels[l][k] - below);
        below = levels[l][k];
      }
    }
    RateCalls divisor = 0;
    for (RateCalls w : worth) divisor = common_divisor(divisor, w);
    RateCalls total = 0;
    for (RateCalls& w : worth) {
      if (divisor > 1) w /= divisor;
      total += w < 0 ? -w : w;
    }
    // Doubles hold whole numbers exactly up to 2^53; the changes' share and
    // the solver's tolerances need room below that.
    exact = total < (RateCalls{1} << 45);
  }
  for (std::size_t s = 0; s < sides; ++s) {
    for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
      double gain = model.rate_aim ? static_cast<double>(worth[first[s] + c])
                                   : static_cast<double>(model.class_calls[s][c]);
      objective[first[s] + c] = -gain + (c > 0 ? penalty : 0);
      // A class that would lower a link's rate below its floor is never taken.
      if (s < model.class_forbidden.size() && model.class_forbidden[s][c]) {
        column_high[first[s] + c] = 0;
      }
    }
  }
  for (std::size_t l = 0; l < model.links.size(); ++l) {
    objective[x_columns + l] = model.rate_aim ? 0 : -static_cast<double>(model.links[l].calls);
  }
  for (std::size_t c = y_columns; c < columns; ++c) objective[c] = -static_cast<double>(worth[c]);
  // Built row by row into plain arrays, then given to the matrix at once.
  std::vector<double> row_low;
  std::vector<double> row_high;
  std::vector<int> indices;
  std::vector<double> values;
  std::vector<CoinBigIndex> starts{0};
  std::size_t row_begin = 0;
  auto add_row = [&](double low, double high) {
    starts.push_back(static_cast<CoinBigIndex>(indices.size()));
    row_begin = indices.size();
    row_low.push_back(low);
    row_high.push_back(high);
  };
  auto drop_row = [&] {
    indices.resize(row_begin);
    values.resize(row_begin);
  };
  for (std::size_t s = 0; s < sides; ++s) {
    for (std::size_t c = first[s]; c < first[s + 1]; ++c) {
      indices.push_back(static_cast<int>(c));
      values.push_back(1);
    }
    add_row(1, 1);
  }
  if (changes < sides) {
    for (std::size_t s = 0; s < sides; ++s) {
      for (std::size_t c = first[s] + 1; c < first[s + 1]; ++c) {
        indices.push_back(static_cast<int>(c));
        values.push_back(1);
      }
    }
    add_row(-COIN_DBL_MAX, static_cast<double>(changes));
  }
  // The calls held for the rate aim.
  if (model.rate_aim) {
    for (std::size_t s = 0; s < sides; ++s) {
      for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
        if (model.class_calls[s][c] == 0) continue;
        indices.push_back(static_cast<int>(first[s] + c));
        values.push_back(static_cast<double>(model.class_calls[s][c]));
      }
    }
    for (std::size_t l = 0; l < model.links.size(); ++l) {
      indices.push_back(static_cast<int>(x_columns + l));
      values.push_back(static_cast<double>(model.links[l].calls));
    }
    add_row(static_cast<double>(model.min_calls), COIN_DBL_MAX);
  }
  for (std::size_t l = 0; l < model.links.size(); ++l) {
    const PlanModel::Link& link = model.links[l];
    std::size_t rows = model.class_calls[link.local].size();
    std::size_t cols = model.class_calls[link.distant].size();
    // The link's variable (immediate), then for the rate aim one per rate
    // level, each 1 only for the pairs that it marks.
    std::size_t count = 1 + (levels.empty() ? 0 : levels[l].size());
    for (std::size_t v = 0; v < count; ++v) {
      std::size_t column = v == 0 ? x_columns + l : level_first[l] + v - 1;
      auto marks = [&](std::size_t cell) {
        return v == 0 ? static_cast<bool>(link.immediate[cell])
                      : link.rates[cell] >= levels[l][v - 1];
      };
      // The rows of each end: either alone is exact on whole choices, both
      // together tighten the relaxation the bound comes from.
      for (bool by_local : {true, false}) {
        std::size_t mine = by_local ? rows : cols;
        std::size_t theirs = by_local ? cols : rows;
        std::size_t my_first = first[by_local ? link.local : link.distant];
        std::size_t their_first = first[by_local ? link.distant : link.local];
        for (std::size_t i = 0; i < mine; ++i) {
          indices.push_back(static_cast<int>(column));
          values.push_back(1);
          indices.push_back(static_cast<int>(my_first + i));
          values.push_back(1);
          std::size_t marked = 0;
          for (std::size_t j = 0; j < theirs; ++j) {
            if (!marks(by_local ? i * cols + j : j * cols + i)) continue;
            ++marked;
            indices.push_back(static_cast<int>(their_first + j));
            values.push_back(-1);
          }
          if (marked == theirs) {
            drop_row();
            continue;
          }
          add_row(-COIN_DBL_MAX, 1);
        }
      }
    }
  }

  // Pairs of classes that would lower a link's rate below its floor: at most one of the two.
  for (const PlanModel::Link& link : model.links) {
    std::size_t cols = model.class_calls[link.distant].size();
    for (std::size_t cell = 0; cell < link.forbidden.size(); ++cell) {
      if (!link.forbidden[cell]) continue;
      indices.push_back(static_cast<int>(first[link.local] + cell / cols));
      values.push_back(1);
      indices.push_back(static_cast<int>(first[link.distant] + cell % cols));
      values.push_back(1);
      add_row(-COIN_DBL_MAX, 1);
    }
  }

  try {
    std::vector<int> lengths(row_low.size());
    for (std::size_t r = 0; r < lengths.size(); ++r) lengths[r] = starts[r + 1] - starts[r];
    CoinPackedMatrix matrix(false, static_cast<int>(columns), static_cast<int>(row_low.size()),
                            static_cast<CoinBigIndex>(indices.size()), values.data(),
                            indices.data(), starts.data(), lengths.data());
    OsiClpSolverInterface solver;
    solver.messageHandler()->setLogLevel(0);
    solver.loadProblem(matrix, column_low.data(), column_high.data(), objective.data(),
                       row_low.data(), row_high.data());
    for (std::size_t c = 0; c < x_columns; ++c) solver.setInteger(static_cast<int>(c));
    // The first relaxation by the dual simplex: Clp's default choice, the
    // "idiot" crash with a crossover, crashed (a segmentation fault in its
    // presolve) on a network of 300 sides and 6,000 links.
    ClpSolve first_solve;
    first_solve.setSolveType(ClpSolve::useDual);
    solver.setSolveOptions(first_solve);
    // CBC looks at its limit only between its steps: a relaxation that takes
    // longer than the limit (the rate's model, one column a link and rate, on
    // 300 sides took 30 s) is held to it by the LP solver's own clock.
    solver.getModelPtr()->setMaximumWallSeconds(seconds);
    std::vector<std::string> names(columns);
    for (std::size_t c = 0; c < columns; ++c) {
      names[c] = (c < x_columns ? "x" : c < y_columns ? "y" : "w") + std::to_string(c);
      solver.setColName(static_cast<int>(c), names[c]);
    }
    CbcModel cbc(solver);
    cbc.messageHandler()->setLogLevel(0);
    CbcSolverUsefulData data;
    data.noPrinting_ = true;
    CbcMain0(cbc, data);
    cbc.setLogLevel(0);
    cbc.messageHandler()->setLogLevel(0);
    cbc.solver()->messageHandler()->setLogLevel(0);
    // The seed: its classes, and each link's variable as its pair makes it.
    std::vector<std::pair<std::string, double>> start_values;
    start_values.reserve(columns);
    for (std::size_t s = 0; s < sides; ++s) {
      for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
        start_values.emplace_back(names[first[s] + c], seed[s] == c ? 1.0 : 0.0);
      }
    }
    for (std::size_t l = 0; l < model.links.size(); ++l) {
      const PlanModel::Link& link = model.links[l];
      std::size_t cols = model.class_calls[link.distant].size();
      std::size_t cell = seed[link.local] * cols + seed[link.distant];
      start_values.emplace_back(names[x_columns + l], link.immediate[cell] ? 1.0 : 0.0);
      for (std::size_t k = 0; k < (levels.empty() ? 0 : levels[l].size()); ++k) {
        bool at = link.rates[cell] >= levels[l][k];
        start_values.emplace_back(names[level_first[l] + k], at ? 1.0 : 0.0);
      }
    }
    cbc.setMIPStart(start_values);
    ProgressHandler handler(&progress, seconds, penalty_total, !model.rate_aim);
    cbc.passInEventHandler(&handler);
    std::string limit = std::to_string(seconds);
    // Silent, on one thread (the same answer on every machine for the same
    // search), the limit in wall seconds. CBC's preprocessing is left out:
    // cut short by the limit it can fail (Cgl 0.60), and the model is small.
    const char* argv[] = {"tfo",      "-log", "0",           "-slog",   "0",
                          "-threads", "0",    "-timeMode",   "elapsed", "-preprocess",
                          "off",      "-sec", limit.c_str(), "-solve",  "-quit"};
    CbcMain1(
        static_cast<int>(std::size(argv)), argv, cbc, [](CbcModel*, int) { return 0; }, data);
    const double* best = cbc.bestSolution();
    if (best != nullptr) {
      std::vector<std::uint32_t> pick(sides, 0);
      bool whole = true;
      for (std::size_t s = 0; s < sides && whole; ++s) {
        std::size_t found = 0;
        std::size_t ones = 0;
        for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
          if (best[first[s] + c] > 0.5) {
            found = c;
            ++ones;
          }
        }
        whole = ones == 1;
        pick[s] = static_cast<std::uint32_t>(found);
      }
      if (whole) result.pick = std::move(pick);
    }
    result.ran = true;
    result.proven = cbc.isProvenOptimal() && best != nullptr && exact;
    if (!model.rate_aim) {
      result.bound = static_cast<double>(whole_calls(cbc.getBestPossibleObjValue(), penalty_total));
      if (result.proven) result.bound = static_cast<double>(whole_calls(cbc.getObjValue(), 0));
    }
    result.nodes = static_cast<std::size_t>(std::max(0, cbc.getNodeCount()));
  } catch (...) {
    // The solver's trouble leaves the seed, unproven.
    result = PlanModelResult{};
    result.pick = seed;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace tfo
