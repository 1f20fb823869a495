"""A program that ends while daemon threads are inside model operations that run without the
interpreter's lock: the process ends with the program's own status, whatever the operation was
doing when the interpreter began to finalize (taking the lock back then must not abort the
process, nor may the library's process-wide objects be destroyed under the operation).

Each case runs in fresh processes, several times, since where the threads are at exit varies."""
import os
import subprocess
import sys

import pytest

SCRIPT = r"""
import os
import sys
import threading

import veloriumpy

operation, folder, variables, threads, objects = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
# The remote operations fail at once: nothing listens at this address.
os.environ["NIMBROVA_TEST_SERVER_ADDRESS"] = "https://127.0.0.1:9"
os.environ["X_API_KEY"] = "unused"


def model_of(size):
    model = veloriumpy.Model()
    model.set_bool_param("log_to_console", False)
    # Names an LP file cannot hold: writing one logs a line, which goes to Python code.
    logged = operation == "logged write_lp"
    if logged:
        model.set_log_callback(lambda line: None)
    for k in range(size):
        model.add_variable(0.0, 1.0, 1.0, veloriumpy.variable_type.continuous, f"x {k}" if logged else f"x{k}")
    return model


def operation_of(model, number):
    path = os.path.join(folder, f"model{number}.lp")
    model.write_lp(path, "")
    return {
        "write_lp": lambda: model.write_lp(path, ""),
        "logged write_lp": lambda: model.write_lp(path, ""),
        "write_mps": lambda: model.write_mps(os.path.join(folder, f"model{number}.mps"), ""),
        "write": lambda: model.write(os.path.join(folder, f"model{number}.mps"), ""),
        "read_lp": lambda: model.read_lp(path),
        "read": lambda: model.read(path),
        "solve": model.solve,
        "get_remote_solve_log": lambda: model.get_remote_solve_log("calculation"),
        "solve_remote_async": lambda: model.solve_remote_async(""),
        "solve_remote": lambda: model.solve_remote(""),
        "SolveResult": lambda: veloriumpy.SolveResult("calculation", ""),
    }[operation]


started = threading.Barrier(threads + 1)


def worker(number):
    work = operation_of(model_of(variables), number)
    started.wait()
    while True:
        try:
            work()
        except veloriumpy.VeloriumException:
            pass


for number in range(threads):
    threading.Thread(target=worker, args=(number,), daemon=True).start()
started.wait()
# Many objects alive make the interpreter's finalization long, while the threads go on.
alive = [(k,) for k in range(objects)]
sys.exit(7)
"""

OWN_STATUS = 7


def run_until_exit(tmp_path, operation, runs, variables, threads, objects):
    for run in range(runs):
        folder = tmp_path / f"{operation}-{run}"
        folder.mkdir()
        ended = subprocess.run(
            [sys.executable, "-c", SCRIPT, operation, str(folder), str(variables), str(threads), str(objects)],
            capture_output=True, text=True, timeout=300)
        # A sanitizer's report from another thread may come while the status is already set.
        assert (ended.returncode, ended.stderr) == (OWN_STATUS, ""), (run, ended.returncode, ended.stderr[-3000:])


def test_a_daemon_thread_writing_a_large_model_lets_the_program_end_with_its_status(tmp_path):
    run_until_exit(tmp_path, "write_lp", runs=8, variables=20_000, threads=1, objects=2_000_000)


def test_threads_writing_names_from_the_pool_at_exit_let_the_program_end_with_its_status(tmp_path):
    run_until_exit(tmp_path, "write_mps", runs=3, variables=100_000, threads=4, objects=0)


@pytest.mark.parametrize("operation", [
    "logged write_lp", "write", "read_lp", "read", "solve", "get_remote_solve_log", "solve_remote_async", "solve_remote", "SolveResult"])
def test_every_operation_without_the_lock_lets_the_program_end_with_its_status(tmp_path, operation):
    run_until_exit(tmp_path, operation, runs=2, variables=2_000, threads=2, objects=1_000_000)
