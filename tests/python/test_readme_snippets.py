"""The README's snippets, and the lines it gives to run them, as written, against the local
calculation service: each snippet shows the outcome, and on a failure the reason. The C++ one is
compiled by the README's own compile line, with the sanitizers added, against this build."""
import os
import shutil
import subprocess
import sys

import pytest

from calc_service_fixture import SOURCE_DIR, calc_service  # noqa: F401 (a fixture)

PYTHON_HEADING = "## Using it from Python"
CPP_HEADING = "## Using it from C++ (and C)"
RUN_HEADING = "## Running the snippets against the local service"
REFUSED_ADDRESS = "https://127.0.0.1:1/api/v1/calculations/"


def readme_snippet(heading):
    """The first indented block under `heading` in the README, unindented."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as file:
        text = file.read()
    lines = text.split(heading + "\n", 1)[1].splitlines()
    start = next(k for k, line in enumerate(lines) if line.startswith("    "))
    block = []
    for line in lines[start:]:
        if line and not line.startswith("    "):
            break
        block.append(line[4:])
    return "\n".join(block).strip() + "\n"


def the_readme_compile_line():
    lines = [line for line in readme_snippet(RUN_HEADING).splitlines() if line.startswith("g++ ")]
    assert len(lines) == 1, "the README gives one compile line for the C++ snippet"
    return lines[0]


def checkout_view(folder):
    """`folder` set up as the README's reader has the checkout after ./tools/run-example: the
    headers, the tools and this build where the README has build/examples, both snippets saved,
    and a g++ first on the path that adds this build's sanitizer flags to the README's line."""
    build_dir = os.environ.get("VELORIUM_BUILD_DIR", "")
    if not os.path.exists(os.path.join(build_dir, "libvelorium_core.so")) or shutil.which("g++") is None:
        pytest.skip("needs the shared library of this build and g++")
    for name in ("include", "tools"):
        os.symlink(os.path.join(SOURCE_DIR, name), folder / name)
    (folder / "build").mkdir()
    os.symlink(build_dir, folder / "build" / "examples")
    (folder / "snippet.py").write_text(readme_snippet(PYTHON_HEADING), encoding="utf-8")
    (folder / "snippet.cpp").write_text(readme_snippet(CPP_HEADING), encoding="utf-8")
    (folder / "bin").mkdir()
    wrapper = folder / "bin" / "g++"
    wrapper.write_text(f'#!/bin/sh\nexec {shutil.which("g++")} "$@" $VELORIUM_SANITIZER_FLAGS\n')
    wrapper.chmod(0o755)
    return dict(os.environ, PATH=f"{folder / 'bin'}:{os.environ['PATH']}")


# The models each snippet is run against: its own (which has a solution), and with one line
# added before the solve that leaves it without one. The snippets must tell the two apart.
PYTHON_SOLVE_LINE = 'result = m.solve_remote("")'
CPP_SOLVE_LINE = 'velorium::ISolveResult* result = model->SolveRemote("");'
MODELS = {
    "feasible": ("", ""),
    # x is at most 10.
    "infeasible": ('m.add_constraint(x >= 20, "impossible")',
                   'model->AddConstraintLinear1(row, velorium::constraint_sense::greater_equal, 20.0, "impossible")'
                   '->Release();'),
    # A column without an upper bound whose objective coefficient raises the maximum.
    "unbounded": ('m.add_variable(0, v.kVeloriumInf, 1, v.variable_type.continuous, "z")',
                  'model->AddVariable(0.0, velorium::kVeloriumInf, 1.0, velorium::variable_type::continuous, "z")'
                  '->Release();'),
}


def snippet_for(heading, solve_line, model):
    """The README's snippet under `heading`, with the line of `model` added before its solve."""
    text = readme_snippet(heading)
    added = MODELS[model][0 if heading == PYTHON_HEADING else 1]
    if not added:
        return text
    lines = text.splitlines(keepends=True)
    at = [k for k, line in enumerate(lines) if solve_line in line]
    assert len(at) == 1, f"the snippet solves once, in a line holding {solve_line}"
    indent = lines[at[0]][:len(lines[at[0]]) - len(lines[at[0]].lstrip())]
    lines.insert(at[0], indent + added + "\n")
    return "".join(lines)


def run_python_snippet(environment, model="feasible"):
    return subprocess.run([sys.executable, "-c", snippet_for(PYTHON_HEADING, PYTHON_SOLVE_LINE, model)],
                          capture_output=True, text=True, timeout=120, env=environment)


def without_key(environment):
    return {name: value for name, value in environment.items() if name != "X_API_KEY"}


def unchanged(environment):
    return environment


# The model, how the environment is changed, and what each snippet's last line must be (a
# prefix, and a text the line holds).
OUTCOMES = [
    ("solved", "feasible", unchanged, ("38.0 10.0", ""), ("objective 21, x = 7", "")),
    # The calculation ends, without a solution: the snippets say so, with the status.
    ("infeasible", "infeasible", unchanged, ("no solution: infeasible", ""), ("no solution (status 3)", "")),
    # Both models are MIPs, and the service's MIP solver does not tell unbounded from infeasible there.
    ("unbounded", "unbounded", unchanged, ("no solution: infeasible_or_unbounded", ""),
     ("no solution (status 5)", "")),
    ("nobody listens", "feasible", lambda env: dict(env, NIMBROVA_TEST_SERVER_ADDRESS=REFUSED_ADDRESS),
     ("not solved: Ошибка: ", "Connection refused"), ("not solved (1): Ошибка: ", "Connection refused")),
    # C++: the code says it (remote_api_key_not_set), the client's log line above says why.
    ("no API key", "feasible", without_key,
     ("Solve is not successful. Reason: ", "X_API_KEY"), ("not solved (3):", "")),
]


@pytest.mark.parametrize("case, model, change, python_line, cpp_line", OUTCOMES, ids=[case[0] for case in OUTCOMES])
def test_the_python_snippet_shows_the_outcome_or_why_there_is_none(calc_service, case, model, change, python_line,
                                                                     cpp_line):  # noqa: F811 (the fixture)
    finished = run_python_snippet(change(dict(os.environ)), model)
    assert finished.returncode == 0, finished.stderr
    last = finished.stdout.strip().splitlines()[-1]
    assert last.startswith(python_line[0]) and python_line[1] in last, finished.stdout


@pytest.fixture(scope="module")
def cpp_snippets(tmp_path_factory):
    """The README's C++ snippet for each model, built by the README's compile line."""
    built = {}
    for model in MODELS:
        folder = tmp_path_factory.mktemp("readme")
        environment = checkout_view(folder)
        (folder / "snippet.cpp").write_text(snippet_for(CPP_HEADING, CPP_SOLVE_LINE, model), encoding="utf-8")
        compiled = subprocess.run(["bash", "-c", the_readme_compile_line()], cwd=folder, capture_output=True,
                                  text=True, timeout=300, env=environment)
        assert compiled.returncode == 0, compiled.stdout + compiled.stderr
        built[model] = str(folder / "snippet")
    return built


@pytest.mark.parametrize("case, model, change, python_line, cpp_line", OUTCOMES, ids=[case[0] for case in OUTCOMES])
def test_the_cpp_snippet_shows_the_outcome_or_why_there_is_none(calc_service, cpp_snippets, case, model, change,
                                                                  python_line, cpp_line):  # noqa: F811 (the fixture)
    # A program of its own, so the sanitizers look for leaks too (the interpreter's tests cannot).
    environment = change(dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"))
    finished = subprocess.run([cpp_snippets[model]], capture_output=True, text=True, timeout=120, env=environment)
    assert finished.returncode == 0, finished.stdout + finished.stderr
    last = finished.stdout.strip().splitlines()[-1]
    assert last.startswith(cpp_line[0]) and cpp_line[1] in last, finished.stdout
    assert "ERROR: AddressSanitizer" not in finished.stderr and "runtime error" not in finished.stderr, finished.stderr


def test_the_readme_lines_start_the_service_and_run_both_snippets(tmp_path):
    if os.environ.get("VELORIUM_TEST_TRUST") != "1":
        pytest.skip("this build does not trust the local service's certificate authority (VELORIUM_TEST_TRUST)")
    environment = checkout_view(tmp_path)
    for name in ("NIMBROVA_TEST_SERVER_ADDRESS", "X_API_KEY", "VELORIUM_TEST_ROOTS", "VELORIUM_HTTP_PROXY"):
        environment.pop(name, None)
    # The service goes with the shell that started it, should the lines stop before they stop it.
    finished = subprocess.run(["bash", "-c", readme_snippet(RUN_HEADING)], cwd=tmp_path, capture_output=True,
                              text=True, timeout=300, env=environment)
    assert finished.returncode == 0, finished.stdout + finished.stderr
    results = [line for line in finished.stdout.splitlines() if line in ("38.0 10.0", "objective 21, x = 7")]
    assert results == ["38.0 10.0", "objective 21, x = 7"], finished.stdout + finished.stderr
