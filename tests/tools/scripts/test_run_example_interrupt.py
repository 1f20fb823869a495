"""Ctrl-C of tools/run-example in a terminal: the terminal sends SIGINT to the whole foreground
process group, the script and the running example. The local service must not get it: the
example still cancels its calculation there, and the script then stops the service and removes
its files. Run from a scratch checkout with the build stubbed out and a stub example that, like
the library's client, sends a cancel request on SIGINT and then ends by it."""
import json
import os
import shutil
import signal
import subprocess
import time

import pytest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")

# Ready, it notes the service's process; at SIGINT it sends a PATCH to the service (a
# calculation that does not exist: any answer is one) a second later, as the client's cancel
# is followed by its next status poll, and notes what came back.
STUB_EXAMPLE = r'''
import json, os, signal, ssl, sys, time, urllib.error, urllib.request
report = os.environ["EXAMPLE_REPORT"]
state = os.path.dirname(os.environ["VELORIUM_TEST_ROOTS"])
with open(os.path.join(state, "service.json")) as ready:
    service_pid = json.load(ready)["pid"]

def cancel(number, frame):
    time.sleep(1)
    context = ssl.create_default_context(cafile=os.environ["VELORIUM_TEST_ROOTS"])
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}),
                                         urllib.request.HTTPSHandler(context=context))
    request = urllib.request.Request(os.environ["NIMBROVA_TEST_SERVER_ADDRESS"] + "no-such-calculation",
                                     method="PATCH", headers={"X-API-KEY": os.environ["X_API_KEY"]})
    try:
        opener.open(request, timeout=10)
        cancel = "answered"
    except urllib.error.HTTPError as error:
        cancel = f"answered {error.code}"
    except OSError as error:
        cancel = f"not answered: {error}"
    with open(report, "w") as out:
        json.dump({"service_pid": service_pid, "cancel": cancel}, out)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.kill(os.getpid(), signal.SIGINT)

signal.signal(signal.SIGINT, cancel)
with open(report + ".ready", "w"):
    pass
time.sleep(60)
'''


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


@pytest.fixture
def checkout(tmp_path):
    root = tmp_path / "checkout"
    shutil.copytree(os.path.join(ROOT, "tools"), root / "tools", ignore=shutil.ignore_patterns("__pycache__"))
    setup = root / "tools" / "setup-machine"
    setup.write_text("#!/bin/sh\nexit 0\n")  # nothing to install
    (root / "build" / "examples").mkdir(parents=True)
    (root / "examples" / "python").mkdir(parents=True)
    (root / "examples" / "python" / "stub_example.py").write_text(STUB_EXAMPLE)
    stubs = tmp_path / "stubs"
    stubs.mkdir()
    for program in ("cmake", "ccache"):  # the build: nothing to build
        (stubs / program).write_text("#!/bin/sh\nexit 0\n")
        (stubs / program).chmod(0o755)
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    environment = dict(os.environ, PATH=f"{stubs}:{os.environ['PATH']}", TMPDIR=str(scratch), HOME=str(tmp_path),
                       PYTHONDONTWRITEBYTECODE="1", EXAMPLE_REPORT=str(tmp_path / "report.json"))
    return root, environment, scratch, tmp_path / "report.json"


@pytest.mark.skipif(shutil.which("setsid") is None, reason="needs setsid (util-linux)")
def test_ctrl_c_cancels_at_the_service_then_stops_it_and_removes_the_files(checkout):
    root, environment, scratch, report = checkout
    # Its own process group, as a terminal's foreground job has.
    script = subprocess.Popen([str(root / "tools" / "run-example")], cwd=root, env=environment,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, start_new_session=True)
    try:
        deadline = time.monotonic() + 60
        while not os.path.exists(str(report) + ".ready"):
            assert script.poll() is None, script.communicate()
            assert time.monotonic() < deadline, "the example never started"
            time.sleep(0.1)
        os.killpg(script.pid, signal.SIGINT)  # Ctrl-C
        out, err = script.communicate(timeout=20)  # ends within a few seconds; this only bounds a hang
    finally:
        if script.poll() is None:
            os.killpg(script.pid, signal.SIGKILL)
            script.wait()
    noted = json.loads(report.read_text())
    assert noted["cancel"] == "answered 404", noted
    assert script.returncode == 130, out + err
    assert "Interrupted; the examples' files in" in err, out + err
    assert not alive(noted["service_pid"])
    assert os.listdir(scratch) == []  # the service's folder and the examples' folder are gone
