"""Every script in tools/ answers --help with its usage and an unknown argument with its usage on
stderr and a non-zero status, and in both cases does nothing else: each runs from a copy of
tools/ in a scratch checkout, with the programs a run would start (package tools, cmake, ctest,
the compilers) replaced by stubs that note their call, and nothing may appear but the copy."""
import os
import shutil
import subprocess

import pytest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools")
# What a script starts when it gets going: a stub of each notes that it ran.
STARTED_PROGRAMS = ["apt-get", "dpkg-query", "cmake", "ctest", "ninja", "ccache", "clang", "clang++", "g++", "nproc"]


def scripts():
    """Every executable file directly in tools/ (a sourced file is not executable)."""
    return sorted(name for name in os.listdir(TOOLS)
                  if os.path.isfile(os.path.join(TOOLS, name)) and os.access(os.path.join(TOOLS, name), os.X_OK))


def every_path(folder):
    return sorted(os.path.relpath(os.path.join(directory, name), folder)
                  for directory, folders, files in os.walk(folder) for name in folders + files)


@pytest.fixture
def checkout(tmp_path):
    """A scratch checkout with a copy of tools/, stubs first on the path, and its own temporary
    folder; returns it, the environment, and what it holds before a script runs."""
    root = tmp_path / "checkout"
    shutil.copytree(TOOLS, root / "tools", ignore=shutil.ignore_patterns("__pycache__"))
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    calls = tmp_path / "calls"
    for program in STARTED_PROGRAMS:
        stub = stubs / program
        stub.write_text(f'#!/bin/sh\necho "{program} $*" >> "{calls}"\nexit 1\n')
        stub.chmod(0o755)
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    environment = dict(os.environ, PATH=f"{stubs}:{os.environ['PATH']}", TMPDIR=str(scratch), HOME=str(tmp_path),
                       PYTHONDONTWRITEBYTECODE="1")
    return root, environment, every_path(root), calls, scratch


def run(root, environment, script, *arguments):
    return subprocess.run([str(root / "tools" / script), *arguments], cwd=root, env=environment,
                          capture_output=True, text=True, timeout=60)


def test_the_scripts_are_found():
    assert {"run-example", "test-all", "fuzz-short", "check-layers", "calc-service", "setup-machine"} <= set(scripts())


# (the arguments, whether it is a request for help)
ARGUMENTS = [(["--help"], True), (["-h"], True), (["--no-such-option"], False), (["no-such-argument"], False)]


@pytest.mark.parametrize("script", scripts())
@pytest.mark.parametrize("arguments, help_asked", ARGUMENTS, ids=[" ".join(case[0]) for case in ARGUMENTS])
def test_a_script_answers_help_or_a_wrong_argument_with_its_usage_and_does_nothing_else(
        checkout, script, arguments, help_asked):
    root, environment, before, calls, scratch = checkout
    finished = run(root, environment, script, *arguments)
    if help_asked:
        assert finished.returncode == 0, finished.stdout + finished.stderr
        assert "usage" in finished.stdout.lower() and finished.stderr == "", finished.stdout + finished.stderr
    else:
        assert finished.returncode != 0, finished.stdout + finished.stderr
        assert "usage" in finished.stderr.lower() and finished.stdout == "", finished.stdout + finished.stderr
    assert not calls.exists(), calls.read_text()
    assert every_path(root) == before
    assert os.listdir(scratch) == []


# Arguments refused by what a script takes, not by their form.
WRONG_VALUES = [
    ("bench-python", ["everything"]),
    ("bench-python", ["matrix", "large"]),
    ("fuzz-short", ["10", "fuzz_no_such_target"]),
    ("reader-matrix", ["--format", "xml"]),
    ("reader-matrix", ["--rounds", "-1"]),
    ("reader-matrix", ["--megabytes", "0"]),
    ("reader-matrix", ["--dir"]),
    ("check-layers", ["one", "two"]),
    ("reader-differential", ["--jobs", "0"]),
    ("reader-differential", ["--generated", "many"]),
    ("reader-differential", ["--seed", "-1"]),
    ("reader-differential", ["--old-build", "no-such-folder"]),
    ("reader-differential", ["HEAD", "HEAD", "HEAD"]),
    ("make-root-certificates", ["--check", "--check"]),
]


@pytest.mark.parametrize("script, arguments", WRONG_VALUES, ids=[f"{s} {' '.join(a)}" for s, a in WRONG_VALUES])
def test_a_wrong_value_is_refused_before_anything_runs(checkout, script, arguments):
    root, environment, before, calls, scratch = checkout
    finished = run(root, environment, script, *arguments)
    assert finished.returncode != 0 and "usage" in finished.stderr.lower(), finished.stdout + finished.stderr
    assert not calls.exists(), calls.read_text()
    assert every_path(root) == before and os.listdir(scratch) == []
