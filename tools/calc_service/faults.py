"""Scripted faults: rules by endpoint and attempt that tests install through the control port."""

import base64
import threading

ACTIONS = {"drop", "drop_after", "status", "empty", "malformed_json", "delay", "redirect", "interim",
           "ignore_range", "padded", "hold", "drip", "unfinished_chunked", "serve"}


class FaultError(ValueError):
    pass


def _check_rule(rule):
    if not isinstance(rule, dict):
        raise FaultError("a fault rule is a JSON object")
    if not isinstance(rule.get("endpoint"), str):
        raise FaultError("a fault rule needs an 'endpoint' text")
    action = rule.get("action")
    if action not in ACTIONS:
        raise FaultError(f"unknown fault action {action!r}; one of {sorted(ACTIONS)}")
    attempts = rule.get("attempts")
    if attempts is not None and (not isinstance(attempts, list) or not all(
            isinstance(a, int) and not isinstance(a, bool) and a >= 1 for a in attempts)):
        raise FaultError("'attempts' is a list of attempt numbers from 1")
    delay = rule.get("delay", 0)
    if not isinstance(delay, (int, float)) or isinstance(delay, bool) or not 0 <= delay <= 600:
        raise FaultError("'delay' is a number of seconds from 0 to 600")
    if action == "delay" and "delay" not in rule:
        raise FaultError("the action 'delay' needs 'delay'")
    if action == "status":
        code = rule.get("code")
        if not isinstance(code, int) or isinstance(code, bool) or not 100 <= code <= 599:
            raise FaultError("the action 'status' needs a 'code' from 100 to 599")
        if "body" in rule and not isinstance(rule["body"], str):
            raise FaultError("'body' is a text")
        if "body_base64" in rule:
            try:
                base64.b64decode(rule["body_base64"], validate=True)
            except (TypeError, ValueError):
                raise FaultError("'body_base64' is base64 text") from None
        retry_after = rule.get("retry_after", "")
        if not isinstance(retry_after, str) or not all(" " <= c <= "~" for c in retry_after):
            raise FaultError("'retry_after' is a text of printable ASCII")
    if action == "interim":
        codes = rule.get("codes", [100])
        if not isinstance(codes, list) or not codes or not all(
                isinstance(c, int) and not isinstance(c, bool) and 100 <= c <= 199 and c != 101
                for c in codes):
            raise FaultError("'codes' is a non-empty list of interim statuses (100 to 199, not 101)")
    if action == "padded":
        for name, least in (("size", 0), ("rate", 1)):
            value = rule.get(name)
            if value is not None and (not isinstance(value, int) or isinstance(value, bool) or value < least):
                raise FaultError(f"'{name}' is a whole number from {least}")
        code = rule.get("code")
        if code is not None and (not isinstance(code, int) or isinstance(code, bool) or not 200 <= code <= 299
                                 or code in (204, 205)):
            raise FaultError("'code' is a status with a body, from 200 to 299 (not 204 or 205)")
    if action == "drip":
        every = rule.get("every", 2)
        if not isinstance(every, (int, float)) or isinstance(every, bool) or not 0.01 <= every <= 600:
            raise FaultError("'every' is a number of seconds from 0.01 to 600")
    if "range" in rule:
        _check_range(rule)
    if action == "redirect" and not isinstance(rule.get("location", True), (bool, str)):
        raise FaultError("'location' is true, false or a text")
    if action == "redirect" and not isinstance(rule.get("path_only", False), bool):
        raise FaultError("'path_only' is true or false")
    return dict(rule)


RANGE_SHAPES = {"ignore", "shift", "first_byte", "content_range", "start", "slice", "length"}


def _check_range(rule):
    shaping = rule["range"]
    if rule["endpoint"] not in ("log", "storage_log"):
        raise FaultError("'range' shapes the log's replies: only for 'log' and 'storage_log'")
    if not isinstance(shaping, dict) or not set(shaping) <= RANGE_SHAPES:
        raise FaultError(f"'range' is an object of {', '.join(repr(n) for n in sorted(RANGE_SHAPES))}")
    for name in ("ignore", "content_range"):
        if name in shaping and not isinstance(shaping[name], bool):
            raise FaultError(f"'range' '{name}' is true or false")
    shift = shaping.get("shift", 0)
    if not isinstance(shift, int) or isinstance(shift, bool):
        raise FaultError("'range' 'shift' is a whole number of bytes")
    for name, least in (("start", 0), ("slice", 1)):
        value = shaping.get(name, least)
        if not isinstance(value, int) or isinstance(value, bool) or value < least:
            raise FaultError(f"'range' '{name}' is a whole number of bytes from {least}")
    length = shaping.get("length", 1)
    if length != "*" and (not isinstance(length, int) or isinstance(length, bool) or length < 1):
        raise FaultError("'range' 'length' is \"*\" or a whole number of bytes from 1")
    first_byte = shaping.get("first_byte", "x")
    if not isinstance(first_byte, str) or len(first_byte) != 1 or not " " <= first_byte <= "~":
        raise FaultError("'range' 'first_byte' is one printable ASCII character")


class FaultScript:
    def __init__(self):
        self.lock = threading.Lock()
        self.rules = []
        self.attempts = {}

    def replace(self, rules):
        if not isinstance(rules, list):
            raise FaultError("'faults' is a list of rules")
        checked = [_check_rule(rule) for rule in rules]
        with self.lock:
            self.rules = checked
            self.attempts = {}
        return len(checked)

    def show(self):
        with self.lock:
            return [dict(rule) for rule in self.rules]

    def next_attempt(self, endpoint):
        """Counts a request to the endpoint and returns (its attempt number, the rule or None)."""
        with self.lock:
            attempt = self.attempts.get(endpoint, 0) + 1
            self.attempts[endpoint] = attempt
            for rule in self.rules:
                if rule["endpoint"] != endpoint:
                    continue
                attempts = rule.get("attempts")
                if attempts is None or attempt in attempts:
                    return attempt, rule
            return attempt, None
