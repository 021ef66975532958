// SPDX-License-Identifier: MIT
// The extension module tfo._tfo: the library's parse, decide and texts as
// Python values. Every rule, name and text comes from the public API; the
// bindings turn Python values into the library's and back, and keep what
// only Python needs: the objects made once (enumerations, mode sets, texts),
// the checks of Python arguments with their messages, the order and pickling
// of sides, and a matrix's cells as one byte each. Nothing here prints or
// ends the interpreter: bad input raises tfo.ParseError, a side that no line
// gives raises ValueError. The bindings come in groups, one file each
// (bindings.h), registered here in order.
#include <pybind11/pybind11.h>

#include <string>

#include "bindings.h"
#include "tfo/tfo.h"

PYBIND11_MODULE(_tfo, m) {
  m.doc() = "The TFO decision of tfo-decide, as Python values (the binding of libtfo).";
  m.attr("__version__") = std::string(tfo::kVersion);
  tfo_python::bind_values(m);
  tfo_python::bind_mode_set(m);
  tfo_python::bind_side(m);
  tfo_python::bind_decision(m);
  tfo_python::bind_matrix(m);
  // Further groups of bindings (bindings.h) are registered here.
  tfo_python::bind_report(m);
  tfo_python::bind_network(m);
  tfo_python::bind_plan(m);
  tfo_python::bind_comparison(m);
}
