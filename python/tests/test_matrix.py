# SPDX-License-Identifier: MIT
"""tfo.matrix: every pair of two lists of sides, against tfo.decide."""
import random
import threading
import tracemalloc

import pytest

import tfo

TYPES = ("HR_AMR", "FR_AMR", "UMTS_AMR", "UMTS_AMR_2", "OHR_AMR", "FR_AMR-WB", "OHR_AMR-WB",
         "OFR_AMR-WB", "UMTS_AMR-WB", "GSM_EFR", "GSM_FR", "GSM_HR")


def all_preferred() -> list[tfo.Side]:
    sides = []
    for type_ in TYPES:
        sides.extend(tfo.preferred_configurations(type_).values())
        if not tfo.preferred_configurations(type_):
            sides.append(tfo.Side(type_))
    sides.append(tfo.parse_side("FR_AMR x--x-x-x xxxxxxxx 4 y"))
    sides.append(tfo.parse_side("HR_AMR ---x-x-x --xxxxxx 3 n"))
    return sides


def test_every_cell_is_what_decide_gives():
    sides = all_preferred()
    m = tfo.matrix(sides, sides[::-1])
    assert m.shape == (len(sides), len(sides))
    verdicts, oacs = memoryview(m.verdicts), memoryview(m.oacs)
    assert m.verdicts.raw().tolist() == [cell for row in verdicts.tolist() for cell in row]
    assert verdicts.shape == m.verdicts.shape == m.shape and verdicts.format == "B"
    assert verdicts.readonly and verdicts.c_contiguous
    counts: dict = {}
    for i, local in enumerate(sides):
        for j, distant in enumerate(sides[::-1]):
            d = tfo.decide(local, distant)
            assert m[i, j] == d
            assert m.verdicts[i, j] is d.verdict and verdicts[i, j] == d.verdict.value
            assert m.oacs[i, j] == d.oacs and oacs[i, j] == d.oacs.bits
            counts[d.verdict] = counts.get(d.verdict, 0) + 1
    assert {v: n for v, n in m.counts().items() if n} == counts
    assert len(counts) >= 15
    assert m[-1, -1] == m[len(sides) - 1, len(sides) - 1]


@pytest.mark.parametrize("rows,cols", [([], []), ([tfo.preferred("FR_AMR", 1)], []),
                                       ([], [tfo.preferred("FR_AMR", 1)])])
def test_empty_matrices(rows, cols):
    m = tfo.matrix(rows, cols)
    assert m.shape == (len(rows), len(cols)) and set(m.counts().values()) == {0}
    assert memoryview(m.verdicts).nbytes == 0


def test_bad_arguments():
    good = [tfo.preferred("FR_AMR", 1)]
    with pytest.raises(ValueError):
        tfo.matrix(good, good, threads=0)
    with pytest.raises(TypeError):
        tfo.matrix(good, ["FR_AMR 1"])
    m = tfo.matrix(good, good)
    for at in ((1, 0), (0, 1), (-2, 0)):
        with pytest.raises(IndexError):
            m[at]
        with pytest.raises(IndexError):
            m.verdicts[at]


def test_the_buffers_outlive_the_matrix():
    sides = all_preferred()
    m = tfo.matrix(sides, sides)
    want = m.counts()
    view = memoryview(m.verdicts)
    del m
    assert sum(1 for row in view.tolist() for cell in row if cell == 0) == want[tfo.Verdict(0)]


def random_sides(count: int, seed: int) -> list[tfo.Side]:
    pool = all_preferred()
    rng = random.Random(seed)
    return [rng.choice(pool) for _ in range(count)]


def test_a_large_matrix_makes_no_python_object_per_cell():
    rows, cols = random_sides(1000, 1), random_sides(1000, 2)
    tracemalloc.start()
    m = tfo.matrix(rows, cols)
    peak = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    assert m.shape == (1000, 1000) and sum(m.counts().values()) == 1_000_000
    assert peak < 200_000, f"{peak} bytes of Python objects for a million cells"


def test_four_threads_at_once_give_what_one_call_gives():
    rows, cols = random_sides(600, 3), random_sides(500, 4)
    want = tfo.matrix(rows, cols, threads=1)
    want_cells = (bytes(memoryview(want.verdicts)), bytes(memoryview(want.oacs)))
    results: list = [None] * 4
    errors: list = []

    def run(k: int) -> None:
        try:
            for _ in range(3):
                m = tfo.matrix(rows, cols, threads=k + 1)
                results[k] = (bytes(memoryview(m.verdicts)), bytes(memoryview(m.oacs)),
                              m.counts())
        except BaseException as error:  # reported below, in the test's thread
            errors.append(error)

    threads = [threading.Thread(target=run, args=(k,)) for k in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    for verdicts, oacs, counts in results:
        assert (verdicts, oacs) == want_cells and counts == want.counts()


def test_other_python_threads_run_while_the_cells_are_decided():
    import time

    rows, cols = random_sides(2000, 5), random_sides(2000, 6)
    span: list[float] = []

    def call() -> None:
        span.append(time.perf_counter())
        tfo.matrix(rows, cols, threads=1)
        span.append(time.perf_counter())

    worker = threading.Thread(target=call)
    worker.start()
    times: list[float] = []
    while worker.is_alive():
        times.append(time.perf_counter())
    worker.join()
    # With the interpreter's lock held through the call, this thread could run
    # only at its edges (the lock changes hands every few milliseconds), never
    # in the middle half of it; with the lock released it runs throughout. No
    # speed is compared, so a loaded machine does not make it fail.
    start, end = span
    quarter = (end - start) / 4
    assert quarter > 0.02, "the call is too short to tell"
    inside = sum(1 for t in times if start + quarter < t < end - quarter)
    assert inside > 10


# Where threads cannot start (no room for their stacks of 8 MiB), the calling
# thread decides the cells they would have: the matrix is the same and the
# interpreter goes on. With room for none, and for two of the seven asked for
# (before, the started ones were left running and the process aborted). In a
# process of its own, as the limit holds for the whole process.
NO_ROOM_FOR_THREADS = """
import os, resource, sys
import tfo
from test_matrix import random_sides

rows, cols = random_sides(300, 7), random_sides(200, 8)
want = tfo.matrix(rows, cols, threads=1)
with open("/proc/self/statm") as statm:
    now = int(statm.read().split()[0]) * os.sysconf("SC_PAGE_SIZE")
room = now + int(sys.argv[1]) * (1 << 20)
resource.setrlimit(resource.RLIMIT_AS, (room, room))
m = tfo.matrix(rows, cols, threads=8)
same = (bytes(memoryview(m.verdicts)) == bytes(memoryview(want.verdicts))
        and bytes(memoryview(m.oacs)) == bytes(memoryview(want.oacs))
        and m.counts() == want.counts())
print("same" if same else "different")
"""


def eight_mib_stacks() -> None:
    import resource

    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    if hard == resource.RLIM_INFINITY or hard >= 8 << 20:
        resource.setrlimit(resource.RLIMIT_STACK, (8 << 20, hard))


@pytest.mark.parametrize("room_mib", [4, 20])
def test_threads_that_cannot_start_leave_their_cells_to_the_caller(room_mib):
    import os
    import subprocess
    import sys

    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([here] + sys.path))
    done = subprocess.run([sys.executable, "-c", NO_ROOM_FOR_THREADS, str(room_mib)], env=env,
                          capture_output=True, text=True, timeout=120,
                          preexec_fn=eight_mib_stacks)
    assert (done.returncode, done.stdout, done.stderr) == (0, "same\n", "")
