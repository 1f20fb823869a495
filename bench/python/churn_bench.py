#!/usr/bin/python3
"""A standing model edited round after round from Python, as a notebook or a service does: each
round adds M variables (objective coefficient 1) and M rows x[i] + 2 x[i+1] <= 10 with
Model.add_variable and Model.add_constraint, writes the model as LP at a few sampled rounds, and
removes every member it added with Model.remove (rows first), so the live model is the same
every round.

    /usr/bin/python3 bench/python/churn_bench.py [--build DIR] [--rounds R] [--members M] [--every K] [--unnamed]

veloriumpy is imported from DIR (default build/optimised/python). R is 2000, M 1000, K 400 by
default; members are named "r<round>_x<i>" and "r<round>_c<i>" unless --unnamed. Per sampled
round it prints the resident set once the round's members are removed, the median of five
writes of the round's live model, and the time one member's addition and removal took on
average since the previous sample. With named members the process's pool of names grows by
each round's new names (a process keeps every distinct name): --unnamed leaves that out.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def resident_mb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024 / 1e6
    return 0.0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build", "optimised", "python"))
    parser.add_argument("--rounds", type=int, default=2000)
    parser.add_argument("--members", type=int, default=1000)
    parser.add_argument("--every", type=int, default=400)
    parser.add_argument("--unnamed", action="store_true")
    args = parser.parse_args()
    sys.path.insert(0, os.path.abspath(args.build))
    import veloriumpy as vp

    model = vp.Model()
    named = not args.unnamed
    m = args.members
    print(f"{args.rounds} rounds of {m} variables and {m} rows of 2 terms, {'named' if named else 'unnamed'}")
    print(f"{'round':>8} {'RSS MB':>12} {'write ms':>12} {'add+remove ns/member':>22}")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.lp")
        spent = 0.0
        rounds_since_sample = 0
        for r in range(args.rounds):
            start = time.perf_counter()
            xs = [model.add_variable(0.0, 10.0, 1.0, vp.variable_type.continuous, f"r{r}_x{i}" if named else "")
                  for i in range(m)]
            rows = [model.add_constraint(xs[i] + 2 * xs[(i + 1) % m], vp.constraint_sense.less_equal, 10.0,
                                         f"r{r}_c{i}" if named else "")
                    for i in range(m)]
            edit = time.perf_counter() - start
            if model.get_variables_count() != m or model.get_constraints_count() != m:
                sys.exit("the model does not hold the round's members")
            sampled = r % args.every == 0 or r == args.rounds - 1
            write_ms = 0.0
            if sampled:
                writes = []
                for _ in range(5):
                    t = time.perf_counter()
                    model.write_lp(path)
                    writes.append(time.perf_counter() - t)
                write_ms = statistics.median(writes) * 1e3
            start = time.perf_counter()
            for row in rows:
                model.remove(row)
            for x in xs:
                model.remove(x)
            del rows, xs
            spent += edit + time.perf_counter() - start
            rounds_since_sample += 1
            if sampled:
                per_member = spent / rounds_since_sample / (2 * m) * 1e9
                print(f"{r:>8} {resident_mb():>12.1f} {write_ms:>12.3f} {per_member:>22.0f}", flush=True)
                spent = 0.0
                rounds_since_sample = 0
    model.clear()
    print(f"after Model.clear: RSS {resident_mb():.1f} MB")


if __name__ == "__main__":
    main()
