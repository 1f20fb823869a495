#!/usr/bin/python3
"""numpy's reductions of an object array of variables, and Python's sum, beside veloriumpy.sum.

    /usr/bin/python3 bench/python/numpy_reductions.py [--build DIR] [--sizes N,N,...] [--repeat K]

veloriumpy is imported from DIR (default build/examples/python, which ./tools/run-example
builds optimised). For each size n, over X = np.array of n variables and c = 1.0 .. n:
X @ c, np.dot(c, X), np.sum(X), X.sum(), (c * X).sum() (the product timed with it), Python's
sum(xs), and veloriumpy.sum(c * X) (the product timed with it). Each of the first five adds one
item at a time by copies, so its time grows with the square of n (at 10^5 each takes minutes);
veloriumpy.sum adds in one pass. Every figure is the best of the repeats; the forms run in
turns, so that all see the same machine.
"""

import argparse
import gc
import os
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(work):
    gc.collect()
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build", "examples", "python"))
    parser.add_argument("--sizes", default="10000,40000,100000")
    parser.add_argument("--repeat", type=int, default=1)
    arguments = parser.parse_args()
    sys.path.insert(0, arguments.build)
    import veloriumpy as v

    forms = {
        "X @ c": lambda X, xs, c: X @ c,
        "np.dot(c, X)": lambda X, xs, c: np.dot(c, X),
        "np.sum(X)": lambda X, xs, c: np.sum(X),
        "X.sum()": lambda X, xs, c: X.sum(),
        "(c * X).sum()": lambda X, xs, c: (c * X).sum(),
        "sum(xs)": lambda X, xs, c: sum(xs),
        "veloriumpy.sum(c * X)": lambda X, xs, c: v.sum(c * X),
    }
    sizes = [int(size) for size in arguments.sizes.split(",")]
    best = {}
    for n in sizes:
        model = v.Model()
        model.set_bool_param("log_to_console", False)
        xs = [model.add_variable(var_name=f"x{i}") for i in range(n)]
        X = np.array(xs, dtype=object)
        c = np.arange(1.0, n + 1)
        for _ in range(arguments.repeat):
            for name, form in forms.items():
                seconds, total = timed(lambda: form(X, xs, c))
                assert total.get_terms_count() == n, name
                del total
                best[(name, n)] = min(best.get((name, n), seconds), seconds)
                print(f"{n:>7} {name:>22} {seconds:10.3f} s", file=sys.stderr, flush=True)
        del model, xs, X

    print(f"{'form':>22} " + " ".join(f"{'n = ' + str(n):>12}" for n in sizes))
    for name in forms:
        print(f"{name:>22} " + " ".join(f"{best[(name, n)]:>10.3f} s" for n in sizes))


if __name__ == "__main__":
    main()
