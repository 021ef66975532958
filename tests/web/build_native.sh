#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build_native.sh SOURCE_DIR BUILD_DIR: the native tool, the workload
# generator and the dumper of the dialogue test cases, which the tests of the
# web build compare the Node program and the page with.
set -euo pipefail
source_dir=$1
build_dir=$2
# The emscripten build's environment is not the native one.
unset CC CXX CFLAGS CXXFLAGS LDFLAGS EMSDK EM_CONFIG
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTFO_WERROR=ON >/dev/null
cmake --build "$build_dir" --target tfo-decide tfo-workload
c++ -std=c++20 -O1 -Wall -Wextra -Werror -I"$source_dir/tests" \
  "$source_dir/tests/web/dump_dialogue_cases.cc" -o "$build_dir/tfo-dialogue-cases"
