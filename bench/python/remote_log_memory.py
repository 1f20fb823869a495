"""The memory a remote solve needs for its calculation's log: a solve whose log comes as one
piece of 50 MB (and of 5 MB), at full speed, from the local calculation service, in a C program
(bench_c_remote_log, the function interface) and in a Python one (veloriumpy), with the client
log on the console (a file here) or in a log file. Each row gives the process's resident memory
before the solve and its peak during it, over the rounds (lowest and highest). The piece is held
as it came and shown through one buffer of printable text; another copy of it would show here as
a peak higher by the piece's size.

    /usr/bin/python3 bench/python/remote_log_memory.py [--build DIR] [--rounds N] [--sizes MB,...]

DIR: an optimised build made with -DVELORIUM_TEST_TRUST=ON (the local service's authority is
new at every start), with the targets veloriumpy and bench_c_remote_log built; default
build/release-trust."""

import argparse
import os
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))
from calc_service.testing import running_service  # noqa: E402

PYTHON_SOLVE = """
import sys
import veloriumpy as v


def status_kib(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field):
                return int(line.split()[1])
    return 0


model = v.Model()
x = model.add_variable(0, 3, 1, v.variable_type.continuous, "x")
model.set_objective(x, v.objective_sense.maximize)
if sys.argv[1] != "-":
    model.set_bool_param("log_to_console", False)
    model.set_string_param("log_file", sys.argv[1])
baseline = status_kib("VmRSS:")
result = model.solve_remote("")
if result.get_solve_result() != v.solve_result.success:
    sys.exit(f"the solve failed: {result}")
print(f"baseline_kib {baseline} peak_kib {status_kib('VmHWM:')}")
"""


def log_piece(megabytes):
    """Lines of 80 bytes, letters of two bytes among them, `megabytes` MB in all."""
    count = megabytes * 1_000_000 // 80
    return "".join(f"строка {k:08d}: {'ж' * 28}\n" for k in range(count))


def solve(command, environment, folder, log_file):
    """(baseline, peak) in MB of one solve; the console, when it is the client log, goes to a file."""
    console_path = os.path.join(folder, "console.txt")
    with open(console_path, "wb") as console:
        finished = subprocess.run(command + [log_file], env=environment, stdout=console, stderr=subprocess.PIPE,
                                  timeout=600)
    if finished.returncode != 0:
        sys.exit(f"{' '.join(command)} failed: {finished.stderr.decode(errors='replace')}")
    with open(console_path, "rb") as console:
        console.seek(max(0, os.path.getsize(console_path) - 200))
        figures = console.read().decode(errors="replace").split("baseline_kib ")[-1].split()
    os.remove(console_path)
    return int(figures[0]) / 1000, int(figures[2]) / 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE_DIR, "build", "release-trust"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--sizes", default="50,5", help="the log piece's sizes in MB")
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    c_program = os.path.join(build, "bench", "bench_c_remote_log")
    if not os.path.exists(c_program):
        sys.exit(f"{c_program} is missing: build the targets veloriumpy and bench_c_remote_log in {build}")
    clients = {"C": [c_program], "Python": ["/usr/bin/python3", "-c", PYTHON_SOLVE]}
    with tempfile.TemporaryDirectory(prefix="velorium-log-memory-") as folder:
        with running_service(os.path.join(folder, "service")) as service:
            environment = service.client_env()
            environment.pop("VELORIUM_HTTP_PROXY", None)
            environment["PYTHONPATH"] = os.path.join(build, "python")
            control = service.control_client
            control.status_script([{"status": "done", "log_full": True}])
            print(f"{'client':8} {'piece':>7} {'client log':12} {'before MB':>10} {'peak MB':>14}")
            for megabytes in (int(size) for size in arguments.sizes.split(",")):
                control.log_script([log_piece(megabytes)])
                for name, command in clients.items():
                    for where in ("console", "log file"):
                        figures = []
                        for round_number in range(arguments.rounds):
                            log_file = "-" if where == "console" else os.path.join(folder, f"client{round_number}.log")
                            figures.append(solve(command, environment, folder, log_file))
                            if log_file != "-":
                                os.remove(log_file)
                        before = [f[0] for f in figures]
                        peaks = [f[1] for f in figures]
                        print(f"{name:8} {megabytes:>4} MB {where:12} {min(before):>10.0f} "
                              f"{min(peaks):>6.0f} to {max(peaks):<6.0f}", flush=True)


if __name__ == "__main__":
    main()
