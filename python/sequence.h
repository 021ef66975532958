// SPDX-License-Identifier: MIT
// The sequence types of the network's bindings (tfo.Links, tfo.Units,
// tfo.Changes): a View of an owner's vector bound as a
// collections.abc.Sequence, and how its items pickle.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "network.h"

namespace tfo_python {

// What a view or an item pickles as: the owner's whole sequence (which
// pickles as getattr(owner, NAME), the owner as itself), then getitem of
// the slice or the index.
template <class Item>
py::tuple view_reduce(const View<Item>& v) {
  auto count = static_cast<py::ssize_t>(Item::count(*v.owner));
  if (v.start == 0 && v.step == 1 && v.length == count) {
    return py::make_tuple(py::module_::import("builtins").attr("getattr"),
                          py::make_tuple(owner_object(v.owner), Item::kWhole));
  }
  py::object whole = owner_object(v.owner).attr(Item::kWhole);
  // An empty view's start may be -1 (as a slice computes it), which a slice
  // reads as the last item; a slice that runs down to item 0 has no stop of
  // its own for the same reason.
  py::ssize_t stop = v.start + v.length * v.step;
  py::object end = stop < 0 ? py::none() : py::cast(stop);
  py::object cut = v.length == 0
                       ? py::module_::import("builtins").attr("slice")(0, 0)
                       : py::module_::import("builtins").attr("slice")(v.start, end, v.step);
  return py::make_tuple(py::module_::import("operator").attr("getitem"),
                        py::make_tuple(whole, cut));
}

template <class Item>
py::tuple item_reduce(const Item& item) {
  return py::make_tuple(py::module_::import("operator").attr("getitem"),
                        py::make_tuple(View<Item>(item.data), item.index));
}

// Equal when both hold equal items in the same order: another view, a list or
// a tuple, as the lists these views replace compared.
template <class Item>
py::object view_equal(const View<Item>& a, const py::object& other) {
  py::ssize_t length = 0;
  if (py::isinstance<View<Item>>(other)) {
    length = py::cast<const View<Item>&>(other).length;
  } else if (py::isinstance<py::list>(other) || py::isinstance<py::tuple>(other)) {
    length = static_cast<py::ssize_t>(py::len(other));
  } else {
    return py::reinterpret_borrow<py::object>(Py_NotImplemented);
  }
  if (length != a.length) return py::bool_(false);
  for (py::ssize_t i = 0; i < length; ++i) {
    if (!a.object(i).equal(other[py::int_(i)])) return py::bool_(false);
  }
  return py::bool_(true);
}

template <class Item>
py::ssize_t view_index(const View<Item>& v, py::ssize_t i) {
  py::ssize_t given = i;
  if (i < 0) i += v.length;
  if (i < 0 || i >= v.length) {
    throw py::index_error("index " + std::to_string(given) + " is out of the " +
                          std::to_string(v.length) + " items");
  }
  return i;
}

// An iterator over a view's items, made a block at a time: itertools.chain
// over lists of kIterationBlock items, so that the step from one item to the
// next is the interpreter's own, without a call into the module (half the
// cost of an item, measured on 10^6 links), and at most a block is alive.
constexpr py::ssize_t kIterationBlock = 1024;

template <class Item>
py::object iterate(const View<Item>& v) {
  py::cpp_function block([v](py::ssize_t first) {
    py::ssize_t last = std::min(v.length, first + kIterationBlock);
    py::list items(static_cast<std::size_t>(last - first));
    for (py::ssize_t i = first; i < last; ++i) {
      PyList_SET_ITEM(items.ptr(), i - first, v.object(i).release().ptr());
    }
    return items;
  });
  py::module_ builtins = py::module_::import("builtins");
  py::object firsts = builtins.attr("range")(0, v.length, kIterationBlock);
  return py::module_::import("itertools")
      .attr("chain")
      .attr("from_iterable")(builtins.attr("map")(block, firsts));
}

// A sequence type of the module: len() in constant time, v[i] with negative
// indices, v[a:b:c] another view of the same vector, iteration, reversed(),
// `in`, index(), count() and equality to lists; registered as a
// collections.abc.Sequence.
template <class Item>
void bind_view(py::module_& m, const char* name, const std::string& noun, const char* doc) {
  py::class_<View<Item>> view(m, name, doc);
  view.def("__len__", [](const View<Item>& v) { return v.length; })
      .def("__getitem__",
           [](const View<Item>& v, py::ssize_t i) { return v.item(view_index(v, i)); })
      .def("__getitem__",
           [](const View<Item>& v, const py::slice& slice) {
             py::ssize_t start = 0;
             py::ssize_t stop = 0;
             py::ssize_t step = 0;
             py::ssize_t length = 0;
             if (!slice.compute(v.length, &start, &stop, &step, &length)) {
               throw py::error_already_set();
             }
             return View<Item>(v, start, step, length);
           })
      .def("__getitem__",
           [name](const View<Item>&, const py::object& at) -> py::object {
             throw py::type_error(std::string(name) + " indices are integers or slices, not " +
                                  type_name_of(at));
           })
      .def("__iter__", &iterate<Item>)
      .def("__reversed__",
           [](const View<Item>& v) { return iterate(View<Item>(v, v.length - 1, -1, v.length)); })
      .def("__contains__",
           [](const View<Item>& v, const py::object& value) {
             for (py::ssize_t i = 0; i < v.length; ++i) {
               if (v.object(i).equal(value)) return true;
             }
             return false;
           })
      .def(
          "index",
          [name](const View<Item>& v, const py::object& value) {
            for (py::ssize_t i = 0; i < v.length; ++i) {
              if (v.object(i).equal(value)) return i;
            }
            throw py::value_error(py::repr(value).cast<std::string>() + " is not in the " + name);
          },
          py::arg("value"), "The index of the first item equal to value; ValueError if none.")
      .def(
          "count",
          [](const View<Item>& v, const py::object& value) {
            py::ssize_t n = 0;
            for (py::ssize_t i = 0; i < v.length; ++i) n += v.object(i).equal(value) ? 1 : 0;
            return n;
          },
          py::arg("value"), "How many items equal value.")
      .def("__eq__", &view_equal<Item>)
      .def("__reduce__", &view_reduce<Item>)
      .def("__repr__", [name, noun](const View<Item>& v) {
        return "<tfo." + std::string(name) + " " +
               counted(static_cast<std::size_t>(v.length), noun) + ">";
      });
  py::module_::import("collections.abc").attr("Sequence").attr("register")(view);
}

}  // namespace tfo_python
