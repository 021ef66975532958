# SPDX-License-Identifier: MIT
"""Paths of the native tool and the workload generator, from the environment
(set by CTest: TFO_DECIDE and TFO_WORKLOAD)."""
import os
import subprocess

import pytest
from hypothesis import settings

# No example database: a run leaves nothing behind in the build or source tree.
settings.register_profile("tfo", database=None)
settings.load_profile("tfo")


def _program(variable: str) -> str:
    path = os.environ.get(variable)
    if not path:
        pytest.skip(f"{variable} names no program")
    return path


@pytest.fixture(scope="session")
def tool() -> str:
    return _program("TFO_DECIDE")


@pytest.fixture(scope="session")
def workload():
    generator = _program("TFO_WORKLOAD")

    def make(kind: str, lines: int, seed: int = 20261222) -> bytes:
        return subprocess.run([generator, kind, str(lines), str(seed)], capture_output=True,
                              check=True).stdout

    return make
