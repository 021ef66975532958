// SPDX-License-Identifier: MIT
// The plan's choice searched by COIN-OR CBC. One binary a side and class (one
// of them 1), the count of changed sides bounded by K, and for each link
// between two sides of the model a variable from 0 to 1 that may be 1 only
// when the pair of classes it meets is marked: for each class i of the end
// with fewer classes, y + x[i] - (the other end's classes that i makes
// immediate) <= 1. The objective is the calls of the sides' classes and of
// those links, less 1/(K+1) a change, so that of two plans with as many calls
// the one with fewer changes wins and no change is ever worth a call.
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
#include <string>
#include <utility>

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

// Tells the caller how the search goes, at most five times a second.
class ProgressHandler : public CbcEventHandler {
 public:
  ProgressHandler(const std::function<void(const PlanProgress&)>* sink, double seconds,
                  double penalty)
      : told(sink), limit(seconds), penalty_total(penalty) {}

  CbcAction event(CbcEvent which) override {
    if (told == nullptr || !*told || model_ == nullptr) return noAction;
    if (which != node && which != solution && which != heuristicSolution) return noAction;
    double now = model_->getCurrentSeconds();
    if (which == node && now - last < 0.2) return noAction;
    last = now;
    PlanProgress progress;
    double best = model_->getObjValue();
    // The calls of the model alone: the caller adds those of the links outside it.
    progress.best = best < 1e49 ? whole_calls(best, penalty_total) : 0;
    progress.bound = whole_calls(model_->getBestPossibleObjValue(), penalty_total);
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
  std::size_t columns = x_columns + model.links.size();
  std::size_t changes = std::min(model.max_changes, sides);
  double penalty = 1.0 / static_cast<double>(changes + 1);
  double penalty_total = penalty * static_cast<double>(changes);

  std::vector<double> objective(columns, 0);
  std::vector<double> column_low(columns, 0);
  std::vector<double> column_high(columns, 1);
  for (std::size_t s = 0; s < sides; ++s) {
    for (std::size_t c = 0; c < model.class_calls[s].size(); ++c) {
      objective[first[s] + c] =
          -static_cast<double>(model.class_calls[s][c]) + (c > 0 ? penalty : 0);
      // A class that would lower a link's rate below its floor is never taken.
      if (s < model.class_forbidden.size() && model.class_forbidden[s][c]) {
        column_high[first[s] + c] = 0;
      }
    }
  }
  for (std::size_t l = 0; l < model.links.size(); ++l) {
    objective[x_columns + l] = -static_cast<double>(model.links[l].calls);
  }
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
  for (std::size_t l = 0; l < model.links.size(); ++l) {
    const PlanModel::Link& link = model.links[l];
    std::size_t rows = model.class_calls[link.local].size();
    std::size_t cols = model.class_calls[link.distant].size();
    // The rows of each end: either alone is exact on whole choices, both
    // together tighten the relaxation the bound comes from.
    for (bool by_local : {true, false}) {
      std::size_t mine = by_local ? rows : cols;
      std::size_t theirs = by_local ? cols : rows;
      std::size_t my_first = first[by_local ? link.local : link.distant];
      std::size_t their_first = first[by_local ? link.distant : link.local];
      for (std::size_t i = 0; i < mine; ++i) {
        indices.push_back(static_cast<int>(x_columns + l));
        values.push_back(1);
        indices.push_back(static_cast<int>(my_first + i));
        values.push_back(1);
        std::size_t marked = 0;
        for (std::size_t j = 0; j < theirs; ++j) {
          bool on = by_local ? link.immediate[i * cols + j] : link.immediate[j * cols + i];
          if (!on) continue;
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
    std::vector<std::string> names(columns);
    for (std::size_t c = 0; c < columns; ++c) {
      names[c] = (c < x_columns ? "x" : "y") + std::to_string(c);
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
      bool on = link.immediate[seed[link.local] * cols + seed[link.distant]];
      start_values.emplace_back(names[x_columns + l], on ? 1.0 : 0.0);
    }
    cbc.setMIPStart(start_values);
    ProgressHandler handler(&progress, seconds, penalty_total);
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
    result.proven = cbc.isProvenOptimal() && best != nullptr;
    result.bound = static_cast<double>(whole_calls(cbc.getBestPossibleObjValue(), penalty_total));
    if (result.proven) result.bound = static_cast<double>(whole_calls(cbc.getObjValue(), 0));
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
