// SPDX-License-Identifier: MIT
// tfo.Plan and tfo.plan(): at most K changes of a network's sides that bring
// the most calls to immediate TFO, searched by the library with the
// interpreter's lock released; tfo.Change and the sequence tfo.Changes over
// the plan's own vector, tfo.Step for changes that pay together; Plan.write_sides, the side file
// with the plan applied. Here: the checks of k, min_rate and time_limit with their messages.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bindings.h"
#include "network.h"
#include "sequence.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// Turns Python arguments into a plan search and gives Python read-only access to the result.
// make_plan checks the arguments, searches without the interpreter's lock and keeps network,
// settings and plan in one PlanData, which the Plan object holds by shared pointer. Changes and
// steps are that same pointer with an index, so they stay usable after the Plan object is gone.
// Figures become Python values when a property is read. bind_plan has to run before a curve is
// read, since it puts the CurvePoint type into the cache.
std::size_t changes_of(const py::object& k) {
  // A bool is an int to Python and would pass as k = 1 or 0, so it is turned away first.
  // PyIndex_Check lets integer-like objects through by their __index__ and refuses floats: 10.0 is
  // a TypeError, not a silent 10.
  if (PyBool_Check(k.ptr()) || PyIndex_Check(k.ptr()) == 0) {
    throw py::type_error("k: an int, not " + type_name_of(k));
  }
  // PyNumber_Index returns a new reference, which reinterpret_steal takes over. It is null when
  // the object's __index__ raised, and the next line passes that Python exception on.
  py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(k.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  // An int too large for long long sets overflow and raises nothing, so 10**30 ends in the same
  // ValueError as 0 does. The message prints number, not n, and so shows the value as it was
  // given.
  long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  // The cast to unsigned is reached only with n at least 1, so it cannot wrap: k = 0 and k = -3
  // stop at n < 1.
  if (overflow != 0 || n < 1 || static_cast<unsigned long long>(n) > tfo::kMaxPlanChanges) {
    throw py::value_error("k must be 1 to " + std::to_string(tfo::kMaxPlanChanges) + ", not " +
                          py::str(number).cast<std::string>());
  }
  return static_cast<std::size_t>(n);
}

// min_rate: None (no rate lowered) or kbit/s, 0 to 23.85 with at most three
// decimals, read as --min-rate reads it.
tfo::Rate min_rate_of(const py::object& rate) {
  // kKeepRates stands for None from here on; the min_rate property and __reduce__ turn it back
  // into None.
  if (rate.is_none()) return tfo::kKeepRates;
  // PyNumber_Check asks only whether the type has a number conversion, so a Decimal passes as an
  // int or a float does. A bool would pass too, hence its own test.
  if (PyBool_Check(rate.ptr()) || py::isinstance<py::str>(rate) ||
      PyNumber_Check(rate.ptr()) == 0) {
    throw py::type_error("min_rate: a number or None, not " + type_name_of(rate));
  }
  // The number is read from its text, not from its binary value: the float 7.4 prints as "7.4" and
  // gives exactly 7400 thousandths, with no rounding to decide on.
  std::string text = py::str(rate).cast<std::string>();
  std::optional<tfo::Calls> thousandths = tfo::parse_calls(text);
  // The limit is 23.85 in thousandths. Text that does not parse and a rate above the limit share
  // one message.
  if (!thousandths || *thousandths > 23'850) {
    throw py::value_error("min_rate must be 0 to 23.85 kbit/s, not " + text);
  }
  return static_cast<tfo::Rate>(*thousandths);
}

// time_limit: seconds, 0 to 86400, as --plan-time takes them.
double time_limit_of(const py::object& seconds) {
  if (PyBool_Check(seconds.ptr()) || py::isinstance<py::str>(seconds) ||
      PyNumber_Check(seconds.ptr()) == 0) {
    throw py::type_error("time_limit: a number, not " + type_name_of(seconds));
  }
  // The conversion may raise by itself: a complex number passes the check above, and float() of it
  // raises a TypeError that leaves here unchanged.
  double value = py::float_(seconds).cast<double>();
  // Written as a negated range so that NaN is refused: each comparison with NaN is false, so the
  // negation is true. The form value < 0 || value > 86400 would let it through.
  if (!(value >= 0 && value <= 86'400)) {
    throw py::value_error("time_limit must be 0 to 86400 seconds, not " +
                          py::str(seconds).cast<std::string>());
  }
  return value;
}

// Serves both the Plan constructor and tfo.plan(). The arguments are checked in the order k,
// threads, min_rate, time_limit, so with several wrong ones the first of these decides the
// exception. The checks handle Python objects and so must come before the lock is released.
PyPlan make_plan(const PyNetwork& network, const py::object& k, const std::optional<int>& threads,
                 const py::object& min_rate, const py::object& time_limit) {
  tfo::PlanOptions options;
  options.max_changes = changes_of(k);
  options.threads = threads_of(threads);
  options.min_rate = min_rate_of(min_rate);
  options.time_limit = time_limit_of(time_limit);
  // The settings are kept beside the plan because the properties and the pickle read them later.
  // The thread count is not kept; a pickle passes None for it.
  auto data = std::make_shared<PlanData>();
  data->network = network.data;
  data->k = options.max_changes;
  data->min_rate = options.min_rate;
  data->time_limit = options.time_limit;
  {
    // No Python object may be touched inside these braces. The destructor takes the lock again at
    // the closing brace, also when the search throws, so the exception is translated with the lock
    // held.
    py::gil_scoped_release release;
    data->plan = tfo::plan_network(network.data->network, options);
  }
  return PyPlan{std::move(data)};
}

// Plan.write_sides: the side file with the plan applied, written at once.
void write_sides(const PyPlan& plan, const py::object& path) {
  // The Python path is read into a C++ string while the lock is held; the block below works on C++
  // data only.
  std::string target = path_bytes(path, "path");
  const NetworkData& d = *plan.data->network;
  // Declared outside the block so that the error outlives it: the Python exception can be raised
  // only once the lock is held again.
  std::optional<tfo::NetworkError> wrong;
  {
    py::gil_scoped_release release;
    wrong = tfo::write_file_atomically(
        target, tfo::sides_with_changes(d.sides_text, d.network, plan.data->plan.changes),
        d.inputs);
  }
  if (!wrong) return;
  // A non-zero system_error becomes an OSError made with the path object as the caller gave it.
  // Zero means that no system call failed, and the library's message is raised as a ValueError
  // after the target's name.
  if (wrong->system_error != 0) raise_os_error(*wrong, path);
  throw py::value_error(quoting_text(target + ": " + wrong->message));
}

// One step of a plan: one change, or several that bring calls only together.
struct PyStep {
  // Sharing the PlanData keeps the plan's vectors alive for as long as Python holds the step. The
  // index counts from 0, while Change.step and the repr count from 1.
  std::shared_ptr<PlanData> data;
  std::size_t index;
  // The index is not checked here. Both places that make a PyStep, the loop in Plan.steps and
  // _step, keep it below steps.size(); a new one must do the same.
  const tfo::PlanStep& step() const { return data->plan.steps[index]; }
};

// The step number (from 1) of change `index`.
std::size_t step_of(const tfo::Plan& plan, std::size_t index) {
  // Steps are runs of neighbouring changes in rising order, so the first step whose end lies
  // beyond index is the one that holds it. With (first, count) of (0, 1), (1, 3) and (4, 1),
  // change 3 fails 3 < 1, passes 3 < 4 and gets step 2.
  for (std::size_t n = 0; n < plan.steps.size(); ++n) {
    if (index < plan.steps[n].first + plan.steps[n].count) return n + 1;
  }
  // Reached only when no step ends beyond index; the result is then the last step's number, or 0
  // without steps.
  return plan.steps.size();
}

}  // namespace

void bind_plan(py::module_& m) {
  // The module argument makes the type's __module__ "tfo", the name under which pickle looks up
  // tfo.CurvePoint. The curve property fills the fields by position, so their order here and the
  // arguments there must change together.
  py::object point_type =
      py::module_::import("collections")
          .attr("namedtuple")(
              "CurvePoint", py::make_tuple("max_changes", "changes", "calls", "mean_rate", "bound"),
              py::arg("module") = "tfo");
  point_type.attr("__doc__") =
      "One point of Plan.curve, a named tuple: max_changes (k), changes (how many of the "
      "plan's first changes the best plan found with at most k changes takes), calls (its "
      "calls on immediate links, a Decimal), mean_rate (its mean rate of the links running "
      "TFO in kbit/s, a Decimal, None without such calls) and bound (no plan of at most k "
      "changes brings more calls, a Decimal).";
  // release() hands this function's reference to the cache, which holds a bare pointer. Without it
  // the reference would be dropped on return, and the pointer would depend on the module's
  // attribute to stay valid.
  cache->curve_point_type = point_type.release().ptr();
  m.attr("CurvePoint") = borrowed(cache->curve_point_type);

  // No constructor is bound, so Python cannot make a Change itself; it gets them from a Changes
  // sequence. The getters go through change() to the plan's own entry, and the call figures need
  // the network data to become Decimals.
  py::class_<PyChange>(m, "Change",
                       "One change of a Plan: a side given a new ACS and/or MACS. Changes are "
                       "equal when every field is.")
      .def_property_readonly(
          "label", [](const PyChange& c) { return c.change().label; }, "The side's label.")
      .def_property_readonly(
          "before", [](const PyChange& c) { return c.change().before; },
          "The side before, a tfo.Side.")
      .def_property_readonly(
          "after", [](const PyChange& c) { return c.change().after; },
          "The side after, a tfo.Side.")
      .def_property_readonly(
          "gained",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().gained); },
          "Calls on links this change makes immediate (I or O).")
      .def_property_readonly(
          "lost", [](const PyChange& c) { return calls_value(*c.data->network, c.change().lost); },
          "Calls on links it stops being immediate.")
      .def_property_readonly(
          "rate_up",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().rate_up); },
          "Calls on links that run TFO before and after it, at a higher rate after it.")
      .def_property_readonly(
          "rate_down",
          [](const PyChange& c) { return calls_value(*c.data->network, c.change().rate_down); },
          "Calls on links that run TFO before and after it, at a lower rate after it.")
      .def_property_readonly(
          "made", [](const PyChange& c) { return c.change().made; },
          "The links made immediate, as indices into Network.links, rising.")
      .def_property_readonly(
          "broken", [](const PyChange& c) { return c.change().broken; },
          "The links lost, as indices into Network.links, rising.")
      .def_property_readonly(
          "step", [](const PyChange& c) { return step_of(c.data->plan, c.index); },
          "The number of its step in Plan.steps, from 1.")
      .def("__eq__",
           [](const PyChange& a, const PyChange& b) {
             const tfo::PlanChange& x = a.change();
             const tfo::PlanChange& y = b.change();
             return x.label == y.label && x.before == y.before && x.after == y.after &&
                    x.gained == y.gained && x.lost == y.lost && x.made == y.made &&
                    x.broken == y.broken;
           })
      .def("__eq__",
           [](const PyChange&, const py::object&) {
             // pybind11 tries overloads in the order they were defined, so an operand that is no
             // Change ends up here. NotImplemented lets Python ask the other operand and then fall
             // back to unequal, where a lone overload would raise a TypeError. The singleton is
             // borrowed because it is shared.
             return py::reinterpret_borrow<py::object>(Py_NotImplemented);
           })
      .def("__hash__",
           [](const PyChange& c) {
             // The hash uses only fields that __eq__ compares, so equal changes hash alike. A
             // field added here must be compared there too. The tuple's hash needs tfo.Side to be
             // hashable.
             return py::hash(py::make_tuple(c.change().label, c.change().after, c.change().gained));
           })
      .def("__reduce__", &item_reduce<PyChange>)
      .def("__repr__", [](const PyChange& c) { return "<tfo.Change " + c.change().label + ">"; });

  // Step.changes and Plan.changes return this view type, and pybind11 can hand a C++ type to
  // Python only when it has been bound.
  bind_view<PyChange>(m, "Changes", "change",
                      "Plan.changes: the changes, a tfo.Change each, in the order they "
                      "apply; a sequence as Links is.");

  py::class_<PyStep>(m, "Step",
                     "One step of a Plan: one change, or several changes of which none brings "
                     "calls alone where it stands but which together do. Its calls and links "
                     "are the whole step's, from before its first change to after its last. "
                     "It pickles as its plan and its index, as a Change does.")
      .def_property_readonly(
          "changes",
          [](const PyStep& s) {
            // The inner view spans all the plan's changes; the outer one cuts it by start, stride
            // 1 and length, as a slice does. A step with first 1 and count 3 shows the same items
            // as plan.changes[1:4].
            return View<PyChange>(View<PyChange>(s.data), static_cast<py::ssize_t>(s.step().first),
                                  1, static_cast<py::ssize_t>(s.step().count));
          },
          "Its changes, in their order: a tfo.Changes sequence.")
      .def_property_readonly(
          "gained", [](const PyStep& s) { return calls_value(*s.data->network, s.step().gained); },
          "Calls on links the step makes immediate (I or O).")
      .def_property_readonly(
          "lost", [](const PyStep& s) { return calls_value(*s.data->network, s.step().lost); },
          "Calls on links that stop being immediate with it.")
      .def_property_readonly(
          "rate_up",
          [](const PyStep& s) { return calls_value(*s.data->network, s.step().rate_up); },
          "Calls on links that run TFO before and after it, at a higher rate after it.")
      .def_property_readonly(
          "rate_down",
          [](const PyStep& s) { return calls_value(*s.data->network, s.step().rate_down); },
          "Calls on links that run TFO before and after it, at a lower rate after it.")
      .def_property_readonly(
          "made", [](const PyStep& s) { return s.step().made; },
          "The links made immediate, as indices into Network.links, rising.")
      .def_property_readonly(
          "broken", [](const PyStep& s) { return s.step().broken; },
          "The links lost, as indices into Network.links, rising.")
      .def("__repr__",
           [](const PyStep& s) {
             // The index is raised by one so that the number agrees with Change.step.
             return "<tfo.Step " + std::to_string(s.index + 1) + ", " +
                    counted(s.step().count, "change") + ">";
           })
      // As a Change: its plan's step at its index, the plan searched again.
      .def("__reduce__", [](const PyStep& s) {
        // The callable is the _step method bound to the plan, which pickle stores as the plan and
        // the method's name. Loading therefore restores the plan first and then calls
        // _step(index), so renaming _step breaks existing pickles.
        return py::make_tuple(owner_object(s.data).attr("_step"), py::make_tuple(s.index));
      });

  // The constructor uses make_plan as a factory. Nothing bound here alters a plan after its
  // search, which is why changes, steps and the Plan can share one PlanData.
  py::class_<PyPlan>(m, "Plan",
                     "At most K changes that bring the most calls to immediate TFO: made by "
                     "Plan(network, k=10, threads=None, min_rate=None, time_limit=10) or "
                     "tfo.plan(). It pickles as its network, K, min_rate and time_limit, and "
                     "is searched again when loaded (the same plan where it is optimal or "
                     "time_limit is 0).")
      .def(py::init(&make_plan), py::arg("network"), py::arg("k") = 10,
           py::arg("threads") = py::none(), py::arg("min_rate") = py::none(),
           py::arg("time_limit") = 10)
      .def_property_readonly(
          "changes", [](const PyPlan& p) { return View<PyChange>(p.data); },
          "The changes, a tfo.Change each, in the order they apply: a tfo.Changes sequence.")
      .def_property_readonly(
          "steps",
          [](const PyPlan& p) {
            // Each read builds a new list, so altering it in Python leaves the plan as it is. The
            // entries are only a pointer and a number; the figures stay in the plan.
            py::list steps;
            for (std::size_t n = 0; n < p.data->plan.steps.size(); ++n) {
              steps.append(PyStep{p.data, n});
            }
            return steps;
          },
          "The changes in steps, a list of tfo.Step in their order: changes that pay only "
          "together are one step.")
      .def(
          "_step",
          [](const PyPlan& p, std::size_t index) {
            // The check matters when a pickled step is loaded: a search stopped by its time limit
            // may end in another plan with fewer steps, and the old index can then be too high. A
            // negative index is refused earlier, by pybind11's conversion to an unsigned type.
            if (index >= p.data->plan.steps.size()) {
              throw py::index_error("index " + std::to_string(index) + " is out of the " +
                                    counted(p.data->plan.steps.size(), "step"));
            }
            return PyStep{p.data, index};
          },
          py::arg("index"), "Plan.steps[index], which a pickled tfo.Step is loaded as.")
      .def_property_readonly(
          "before",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.before); },
          "Calls on immediate links (I or O) before the changes.")
      .def_property_readonly(
          "after",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.after); },
          "Calls on immediate links after them all.")
      .def_property_readonly(
          "optimal", [](const PyPlan& p) { return p.data->plan.optimal; },
          "True when the search covered every plan of at most K changes.")
      .def_property_readonly(
          "bound",
          [](const PyPlan& p) { return calls_value(*p.data->network, p.data->plan.bound); },
          "No plan of at most K changes brings more calls to immediate links.")
      .def_property_readonly(
          "k", [](const PyPlan& p) { return p.data->k; }, "K: the most changes it may have.")
      .def_property_readonly(
          "min_rate",
          [](const PyPlan& p) -> py::object {
            // kKeepRates is a marker and no rate, so it must be caught before rate_text would
            // print it as one.
            if (p.data->min_rate == tfo::kKeepRates) return py::none();
            return p.data->network->decimal(tfo::rate_text(p.data->min_rate));
          },
          "The rate in kbit/s a change may lower a side's highest mode and a TFO link's rate "
          "to, a decimal.Decimal; None: no change lowers either.")
      .def_property_readonly(
          "mean_rate",
          [](const PyPlan& p) { return rate_value(*p.data->network, p.data->plan.mean_rate); },
          "The calls-weighted mean rate of the links running TFO before the changes, in "
          "kbit/s (Network.mean_rate); None without such calls.")
      .def_property_readonly(
          "mean_rate_after",
          [](const PyPlan& p) {
            return rate_value(*p.data->network, p.data->plan.mean_rate_after);
          },
          "The same after every change.")
      .def_property_readonly(
          "curve",
          [](const PyPlan& p) {
            const NetworkData& d = *p.data->network;
            py::list points;
            for (const tfo::PlanCurvePoint& point : p.data->plan.curve) {
              // The arguments follow the field order given to namedtuple. A point with max_changes
              // 3 and changes 2 says that the best plan found for k = 3 is the first two entries
              // of Plan.changes.
              points.append(borrowed(cache->curve_point_type)(
                  point.max_changes, point.changes, calls_value(d, point.calls),
                  rate_value(d, point.mean_rate), calls_value(d, point.bound)));
            }
            return points;
          },
          "Where more changes stop paying: a tfo.CurvePoint for each k from 1 to K, the best "
          "of the plan's first k changes (each applied exactly, so its calls never fall as k "
          "grows) and the bound for k changes.")
      .def_property_readonly(
          "time_limit", [](const PyPlan& p) { return p.data->time_limit; },
          "The seconds the solver could search (0: none ran).")
      .def_property_readonly(
          "found", [](const PyPlan& p) { return std::string(tfo::plan_found_text(p.data->plan)); },
          "How it was found, as tfo-decide says it: 'found and proven optimal by a solver', "
          "'found, optimal', 'found by a solver within its time limit', 'found by a greedy "
          "search and swaps' (', without a solver' where none is built in).")
      .def("write_sides", &write_sides, py::arg("path"),
           "Writes the side file with the changes applied to `path` (str, bytes or "
           "os.PathLike), as tfo-decide --write-sides does: every line of the file the network "
           "was loaded from kept, each changed side's line written out with its old fields in "
           "a comment after it; a network built from values is written one side a line. The "
           "file is written whole or not at all (a new file renamed). A path that names a file "
           "the network was loaded from raises ValueError; a failed write the OSError of its "
           "reason.")
      .def("__repr__",
           [](const PyPlan& p) {
             const tfo::Plan& plan = p.data->plan;
             return "<tfo.Plan " + counted(plan.changes.size(), "change") + ", " +
                    tfo::calls_text(plan.before) + " -> " + tfo::calls_text(plan.after) + ">";
           })
      .def("__reduce__", [](const py::object& self) {
        // Takes the Python object and not the PyPlan because it needs the object's type: an
        // instance of a Python subclass is then pickled as that subclass.
        const PyPlan& p = py::cast<const PyPlan&>(self);
        py::object min_rate = py::none();
        if (p.data->min_rate != tfo::kKeepRates) {
          // The rate must go back in the form min_rate_of accepts, in kbit/s. The stored
          // thousandths would not do: 7400 would be read as 7400 kbit/s and refused.
          min_rate = p.data->network->decimal(tfo::rate_text(p.data->min_rate));
        }
        // The tuple follows the constructor's positional order. None for threads lets the loading
        // machine use all its cores, which does not change the plan.
        return py::make_tuple(py::type::handle_of(self),
                              py::make_tuple(PyNetwork{p.data->network}, p.data->k, py::none(),
                                             min_rate, p.data->time_limit));
      });

  // The limit is put in from kMaxPlanChanges, the constant changes_of checks against, so text and
  // check cannot drift apart. The string may be local because pybind11 copies a function's doc
  // when it is defined.
  const std::string plan_doc =
      "Searches for at most k changes that bring the most calls to immediate TFO, as "
      "tfo-decide --plan=K does (k 1 to " +
      std::to_string(tfo::kMaxPlanChanges) +
      ", else ValueError); the same plan on any number of threads (all cores when None). "
      "min_rate (kbit/s, 0 to 23.85, as --min-rate=RATE) lets changes lower a side's highest "
      "mode and a TFO link's rate down to it (None: not at all); time_limit is --plan-time's "
      "seconds for the solver (0 to 86400; 0: none). The interpreter's lock is released while "
      "it searches.";
  // The defaults repeat those of the Plan constructor, and both lists must be changed together.
  // They go through the same checks as a caller's values.
  m.def("plan", make_plan, py::arg("network"), py::arg("k") = 10, py::arg("threads") = py::none(),
        py::arg("min_rate") = py::none(), py::arg("time_limit") = 10, plan_doc.c_str());
}

}  // namespace tfo_python
