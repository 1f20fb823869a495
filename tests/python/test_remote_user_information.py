"""An address with user information, in the forms that hide it from a strict reading, on each road
an address reaches the client by: the password shows nowhere in Python either, and nothing is
sent. The solves run in a process of their own, whose console is its standard output and whose
client log file is the first one it names."""
import json
import subprocess
import sys

from calc_service_fixture import calc_service  # noqa: F401 (a fixture)

# Every password holds "zQkX", whole or cut in two by what hides it from a strict reading (the last
# two read strictly as the host "u", the port 8443 and a query or a fragment).
FORMS = ["HTTPS://u:zQkX@", "https:/u:zQkX@", "https://u:zQ/kX@", "https://u:zQ?kX@", "https://u:zQ#kX@",
         "https://u:8443?zQkX@", "https://u:8443#zQkX@"]
SERVICE_REASON = "the address holds user information (user:password@)"
PROXY_REASON = "proxy addresses with user information (user:password@) are not supported"

# Each case: the environment's service address and proxy, and the option http_proxy.
SOLVE_SCRIPT = """
import json, os, sys
import veloriumpy as v
cases, model_file, temp, log_file, out = json.loads(sys.argv[1]), *sys.argv[2:6]
service = os.environ["NIMBROVA_TEST_SERVER_ADDRESS"]
seen = []
for case in cases:
    os.environ["NIMBROVA_TEST_SERVER_ADDRESS"] = case.get("NIMBROVA_TEST_SERVER_ADDRESS", service)
    os.environ.pop("VELORIUM_HTTP_PROXY", None)
    if "VELORIUM_HTTP_PROXY" in case:
        os.environ["VELORIUM_HTTP_PROXY"] = case["VELORIUM_HTTP_PROXY"]
    model = v.Model()
    model.set_string_param("temp_folder_path", temp)
    model.set_string_param("log_file", log_file)
    model.set_string_param("http_proxy", case.get("http_proxy", ""))
    lines = []
    model.set_log_callback(lines.append)
    model.read(model_file)
    result = model.solve_remote("")
    try:
        result.get_solve_result()
        raised = None
    except v.VeloriumException as e:
        raised = str(e)
    seen.append({"repr": repr(result), "raised": raised, "callback": "".join(lines)})
with open(out, "w") as f:
    json.dump(seen, f)
"""


def authority(url):
    return url.split("//", 1)[1].split("/", 1)[0]


def solve_in_a_process(calc_service, tmp_path, cases):
    """What each solve of `cases` gave, the process's console and its client log file."""
    model_file = tmp_path / "model.lp"
    model_file.write_text("Maximize\n obj: x\nBounds\n x <= 2\nEnd\n")
    temp = tmp_path / "temp"
    temp.mkdir()
    log_file, out = tmp_path / "client.log", tmp_path / "out.json"
    environment = calc_service.client_env()
    environment.pop("VELORIUM_HTTP_PROXY", None)
    finished = subprocess.run([sys.executable, "-c", SOLVE_SCRIPT, json.dumps(cases), str(model_file), str(temp),
                               str(log_file), str(out)], capture_output=True, text=True, timeout=300, env=environment)
    assert finished.returncode == 0, finished.stderr
    return json.loads(out.read_text()), finished.stdout + finished.stderr, log_file.read_text()


def expect_no_password(where, text):
    assert "zQ" not in text and "kX" not in text, (where, text)


def test_a_password_in_any_form_of_an_address_is_never_shown_and_nothing_is_sent(calc_service, tmp_path):
    base = calc_service.base
    path = "/" + base.split("//", 1)[1].split("/", 1)[1]
    proxy = "127.0.0.1:%d" % calc_service.relay_port
    cases = []
    for form in FORMS:
        cases += [{"road": "service address", "NIMBROVA_TEST_SERVER_ADDRESS": form + authority(base) + path},
                  {"road": "proxy option", "http_proxy": form + proxy},
                  {"road": "environment proxy", "VELORIUM_HTTP_PROXY": form + proxy}]
    control = calc_service.control_client
    control.clear_journal()
    seen, console, log_file = solve_in_a_process(calc_service, tmp_path, cases)
    for case, solved in zip(cases, seen):
        reason = SERVICE_REASON if case["road"] == "service address" else PROXY_REASON
        assert reason in solved["raised"], (case, solved)
        assert solved["repr"] == "Solve is not successful. Reason: " + solved["raised"]
        expect_no_password("exception", solved["raised"])
        expect_no_password("log callback", solved["callback"])
    for where, text in [("console", console), ("log file", log_file)]:
        assert SERVICE_REASON in text and PROXY_REASON in text, (where, text)
        expect_no_password(where, text)
    assert "Set test server address to https:/" + authority(base) + path + "\n" in console
    assert control.journal() == [] and control.relay_journal() == []


def test_a_redirect_to_an_address_with_a_password_is_not_followed_and_never_shown(calc_service, tmp_path):
    control = calc_service.control_client
    control.clear_journal()
    control.faults([{"endpoint": "result", "action": "redirect",
                     "location": "https://u:zQ/kX@" + authority(calc_service.base) + "{target}"}])
    try:
        seen, console, log_file = solve_in_a_process(calc_service, tmp_path, [{"road": "Location"}])
    finally:
        control.faults([])
    assert SERVICE_REASON in seen[0]["raised"]
    for where, text in [("exception", seen[0]["raised"]), ("log callback", seen[0]["callback"]),
                        ("console", console), ("log file", log_file)]:
        expect_no_password(where, text)
    # The service answered the result's request with the redirect; its target, which would have
    # been asked without the key, got nothing. Only the upload goes without it.
    journal = control.journal()
    assert any(entry["endpoint"] == "result" for entry in journal)
    assert all(entry["api_key"] == "present" for entry in journal if entry["endpoint"] != "upload"), \
        [(entry["endpoint"], entry["api_key"]) for entry in journal]
    assert control.relay_journal() == []
