"""The HTTPS front: the calculation protocol, the storage addresses, the journal and the
scripted faults. One request per connection."""

import base64
import hashlib
import hmac
import json
import math
import os
import ssl
import sys
import tempfile
import time
import traceback

from . import multipart
from .background_server import BackgroundServer, ThreadingServer, connection_handler
from .gunzip import GunzipError, gunzip_file
from .header_deadline import HeaderDeadline
from .http_io import (EarlyReply, RequestError, drain, interim_bytes, read_request, reply_bytes,
                      wait_until_gone)

API_PREFIX = "/api/v1/calculations/"
POLL_WORDS = ("status", "log", "result", "details")
API_ENDPOINTS = {"create", "status", "log", "result", "details", "cancel"}
CREATE_BODY_LIMIT = 1 << 20
START_FILE_LIMIT = 64 << 20
URL_LIFETIME_SECONDS = 600
# How long the rest of a body refused early is read and dropped, for the reply to reach a
# client that writes the whole body before it reads.
EARLY_REPLY_LINGER_SECONDS = 10
# A request refused for its key lingers only for what came with its header: a client's small
# body is read, so that the reply is not lost to a reset, and a peer dripping one is dropped.
KEY_REFUSAL_LINGER_SECONDS = 0.1
# The fault action "padded": the length an endless body announces (one byte below the largest
# body a client accepts), and the longest a padded reply is sent.
PADDED_ENDLESS_LENGTH = 99_999_999
PADDED_SECONDS = 600
# The fault actions "hold", "drip" and "unfinished_chunked": the longest a reply is held
# back, dripped or left unfinished; each ends sooner when the client goes away.
HELD_SECONDS = 600


def classify(method, path):
    """(endpoint name, calculation identifier or None) of a request."""
    if path.startswith(API_PREFIX):
        rest = path[len(API_PREFIX):]
        parts = rest.split("/")
        if rest == "" and method == "POST":
            return "create", None
        if len(parts) == 1 and parts[0] and method == "PATCH":
            return "cancel", parts[0]
        if len(parts) == 2 and parts[1] in POLL_WORDS and method == "GET":
            return parts[1], parts[0]
        return "unknown", parts[0] or None
    if path == "/storage/upload" and method == "POST":
        return "upload", None
    parts = path.split("/")
    if len(parts) == 5 and parts[1:3] == ["storage", "calculations"] and \
            parts[4] in POLL_WORDS and method == "GET":
        return "storage_" + parts[4], parts[3]
    return "unknown", None


class Reply:
    def __init__(self, status, body=b"", headers=(), content_type="application/json"):
        self.status, self.body, self.headers, self.content_type = \
            status, body, list(headers), content_type


def json_reply(status, value, headers=()):
    return Reply(status, json.dumps(value).encode("utf-8"), headers)


def error_reply(status, message, **extra):
    return json_reply(status, dict({"error": message}, **extra))


class Api:
    def __init__(self, context):
        self.context = context
        self.secret = os.urandom(32)

    # -- signing of storage addresses ----------------------------------------------------

    def sign(self, text):
        return hmac.new(self.secret, text.encode("utf-8"), hashlib.sha256).hexdigest()

    def upload_form(self, uid):
        expires = int(time.time()) + 3600
        policy = base64.b64encode(json.dumps(
            {"calc_uid": uid, "expiration": expires,
             "max_bytes": self.context.max_upload_bytes}).encode("utf-8")).decode("ascii")
        stamp = time.strftime("%Y%m%dT%H%M%SZ", time.gmtime())
        return {"url": f"https://127.0.0.1:{self.context.port}/storage/upload",
                "fields": {"key": f"calculations/{uid}/upload", "policy": policy,
                           "x-amz-algorithm": "AWS4-HMAC-SHA256",
                           "x-amz-credential": f"local/{stamp[:8]}/calculations",
                           "x-amz-date": stamp, "x-amz-signature": self.sign(policy)}}

    def storage_location(self, uid, word):
        expires = int(time.time()) + URL_LIFETIME_SECONDS
        signature = self.sign(f"{uid}/{word}/{expires}")
        return (f"https://127.0.0.1:{self.context.port}/storage/calculations/{uid}/{word}"
                f"?expires={expires}&signature={signature}")

    # -- dispatch -------------------------------------------------------------------------

    def check_key(self, request):
        """Refuses a calculation request without the service's key (EarlyReply) as soon as its
        header is in: a peer that knows only the port then holds no connection with a body."""
        endpoint, _ = classify(request.method, request.path)
        if endpoint not in API_ENDPOINTS and not request.path.startswith(API_PREFIX):
            return
        key = request.header("X-API-KEY")
        if key is None:
            raise EarlyReply(401, "the header X-API-KEY is missing", KEY_REFUSAL_LINGER_SECONDS)
        if not hmac.compare_digest(key.encode("utf-8", "replace"),
                                   self.context.api_key.encode("utf-8")):
            raise EarlyReply(403, "the API key is not valid", KEY_REFUSAL_LINGER_SECONDS)
        request.authorised = True

    def handle(self, request, endpoint, uid):
        # Refused by its header (check_key) or by its first bytes (screen_upload).
        if request.early_reply is not None:
            return error_reply(request.early_reply.status, str(request.early_reply))
        if endpoint == "create":
            return self.create(request)
        if endpoint == "upload":
            return self.upload(request)
        if endpoint.startswith("storage_"):
            query = request.query
            expires = query.get("expires", "")
            word = endpoint[len("storage_"):]
            if not expires.isdigit() or int(expires) < time.time() or not hmac.compare_digest(
                    query.get("signature", ""), self.sign(f"{uid}/{word}/{expires}")):
                return error_reply(403, "the storage address is not valid or has expired")
            endpoint = word
        if endpoint == "unknown":
            if request.path.startswith(API_PREFIX) or request.path.startswith("/storage/"):
                calc = self.context.calculations.get(uid) if uid else None
                if calc is None and uid:
                    return error_reply(404, f"no calculation '{uid}'")
                return error_reply(405 if uid else 404, f"no such request: {request.method}"
                                   f" {request.path}")
            return error_reply(404, f"nothing at {request.path}")
        calc = self.context.calculations.get(uid)
        if calc is None:
            return error_reply(404, f"no calculation '{uid}'")
        if endpoint == "status":
            return json_reply(200, self.context.calculations.status_reply(calc))
        if endpoint == "log":
            return self.log(request, calc)
        if endpoint in ("result", "details"):
            return self.result(calc, endpoint)
        if endpoint == "cancel":
            self.context.calculations.cancel(calc)
            return json_reply(200, {"calc_uid": calc.uid,
                                    "status": self.context.calculations.status_word(calc)})
        return error_reply(404, "unknown request")

    def create(self, request):
        try:
            params = json.loads(request.body().decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            return error_reply(400, f"the body is not JSON: {error}")
        if not isinstance(params, dict):
            return error_reply(400, "the body must be a JSON object of parameters")
        for name in ("time_limit", "gap"):
            value = params.get(name)
            if value is not None and (not isinstance(value, (int, float)) or
                                      isinstance(value, bool) or math.isnan(value)):
                return error_reply(400, f"'{name}' must be a number")
        calc = self.context.calculations.create(params)
        return json_reply(201, {"calc_uid": calc.uid, "upload": self.upload_form(calc.uid)})

    def screen_upload(self, request, first_bytes, complete):
        """Checks an upload's form, which comes before the file part, as soon as its first
        bytes arrive: a wrong form is refused before any of the file is stored."""
        try:
            boundary = multipart.boundary_of(request.header("Content-Type"))
            form = multipart.parse_form(first_bytes, boundary, complete)
        except multipart.UploadError as error:
            raise EarlyReply(400, str(error)) from None
        if form is None:
            return False
        fields, file_name, start = form
        calc = self._check_form(request, dict(fields))
        request.checked_upload = (calc, boundary, file_name, start)
        # The signed form authorises the upload as the key does a calculation request.
        request.authorised = True
        return True

    def _check_form(self, request, form):
        """The calculation the upload form names; EarlyReply when the form is not valid."""
        missing = [n for n in ("key", "policy", "x-amz-signature") if n not in form]
        if missing:
            raise EarlyReply(400, f"the upload lacks the field(s) {', '.join(missing)}")
        if not hmac.compare_digest(form["x-amz-signature"].encode("utf-8", "replace"),
                                   self.sign(form["policy"]).encode("ascii")):
            raise EarlyReply(403, "the upload's signature does not match its policy")
        try:
            policy = json.loads(base64.b64decode(form["policy"], validate=True))
            uid = policy["calc_uid"]
        except (ValueError, KeyError, TypeError):
            raise EarlyReply(403, "the upload's policy is not valid") from None
        if form["key"] != f"calculations/{uid}/upload":
            raise EarlyReply(403, "the upload's key does not match its policy")
        if policy.get("expiration", 0) < time.time():
            raise EarlyReply(403, "the upload form has expired")
        request.calc_uid = uid
        calc = self.context.calculations.get(uid)
        if calc is None:
            raise EarlyReply(404, f"no calculation '{uid}'")
        return calc

    def upload(self, request):
        calc, boundary, file_name, start = request.checked_upload
        try:
            end = multipart.file_end(request.body_length, self._body_tail(request), boundary,
                                     start)
        except multipart.UploadError as error:
            return error_reply(400, str(error))
        path, digest = self._copy_range(request, start, end, calc.folder)
        size = end - start
        lower = file_name.lower()
        gzip_flag = lower.endswith(".gz")
        base = lower[:-3] if gzip_flag else lower
        if base == "start.sol":
            if gzip_flag:
                try:
                    gunzip_file(path, path + ".plain", START_FILE_LIMIT)
                except GunzipError as error:
                    return error_reply(400, f"the start-value upload is {error}")
                finally:
                    os.unlink(path)
                os.replace(path + ".plain", path)
            status = self.context.calculations.accept_start(calc, file_name, digest, path,
                                                            size)
        else:
            model_format = "lp" if base.endswith(".lp") else "mps"
            status = self.context.calculations.accept_model(calc, file_name, digest, path,
                                                            gzip_flag, model_format, size)
        if status == 409:
            return error_reply(409, "a different model was already uploaded for this"
                               " calculation, or it has ended")
        return Reply(204)

    @staticmethod
    def _body_tail(request):
        if request.body_path is None:
            return request.small_body[-256:]
        with open(request.body_path, "rb") as source:
            source.seek(max(0, request.body_length - 256))
            return source.read()

    @staticmethod
    def _copy_range(request, start, end, folder):
        descriptor, path = tempfile.mkstemp(dir=folder, prefix="incoming-")
        digest = hashlib.sha256()
        with os.fdopen(descriptor, "wb") as target:
            if request.body_path is None:
                data = request.small_body[start:end]
                digest.update(data)
                target.write(data)
            else:
                with open(request.body_path, "rb") as source:
                    source.seek(start)
                    left = end - start
                    while left > 0:
                        block = source.read(min(1 << 20, left))
                        if not block:
                            break
                        digest.update(block)
                        target.write(block)
                        left -= len(block)
        return path, digest.hexdigest()

    def log(self, request, calc):
        """The log, or the range of it that "Range" asks for (206). A fault rule's "range"
        (request.log_range) shapes the reply as a faulty gateway or cache might: the 206 of
        another range than the one asked (`shift`; `start`, a range from that byte whatever the
        request asked, with or without "Range"), at most `slice` bytes of it (of the 200 of a
        gateway that ignores "Range" too: a stale copy), its first byte replaced (`first_byte`),
        its "Content-Range" stating another complete length (`length`, "*" or a number) or none
        at all (`content_range` false)."""
        data = self.context.calculations.log_bytes(calc)
        shaping = getattr(request, "log_range", {})
        content_type = "text/plain; charset=utf-8"
        asked = self._asked_log_range(request.header("Range"), shaping.get("shift", 0))
        if "start" in shaping:
            asked = (shaping["start"], None)
        if asked is None:
            # A gateway that ignores "Range" may serve a stale copy; a request without one is
            # answered whole.
            body = data[:shaping.get("slice", len(data))] if shaping.get("ignore") else data
            return Reply(200, body, [], content_type)
        start, last = asked
        if start >= len(data):
            return Reply(416, b"", [("Content-Range", f"bytes */{len(data)}")], content_type)
        end = len(data) - 1 if last is None else min(last, len(data) - 1)
        if end < start:
            return Reply(200, data, [], content_type)
        end = min(end, start + shaping.get("slice", len(data)) - 1)
        body = data[start:end + 1]
        if "first_byte" in shaping:
            body = shaping["first_byte"].encode("ascii") + body[1:]
        headers = []
        if shaping.get("content_range", True):
            headers.append(("Content-Range", f"bytes {start}-{end}/{shaping.get('length', len(data))}"))
        return Reply(206, body, headers, content_type)

    @staticmethod
    def _asked_log_range(range_text, shift):
        """(first byte, last byte or None) of one range "bytes=F-" or "bytes=F-L", moved by
        `shift` (not before the log's start); None for no such range."""
        if range_text is None or not range_text.startswith("bytes=") or "," in range_text:
            return None
        first, _, last = range_text[len("bytes="):].partition("-")
        if not first.isdigit() or not (last == "" or last.isdigit()):
            return None
        return max(0, int(first) + shift), None if last == "" else int(last)

    def result(self, calc, endpoint):
        calculations = self.context.calculations
        if calc.state == "awaiting_upload":
            return error_reply(409, "no model has been uploaded for this calculation")
        wait = calc.time_limit + 10.0
        if not calculations.wait_ended(calc, wait):
            return error_reply(503, "the calculation has not ended")
        if calc.state == "error":
            return error_reply(409, "the calculation ended in error", minor=calc.minor,
                               reason=calc.reason)
        text, figures = calculations.result_files(calc)
        if endpoint == "result":
            return Reply(200, text, content_type="text/plain; charset=utf-8")
        return Reply(200, figures)


class HttpsFront(BackgroundServer):
    """Accepts TLS connections on 127.0.0.1 and runs one request on each."""

    def __init__(self, context, certificate, key):
        self.context = context
        self.api = Api(context)
        self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.tls.minimum_version = ssl.TLSVersion.TLSv1_2
        self.tls.load_cert_chain(certificate, key)
        super().__init__(ThreadingServer(("127.0.0.1", 0), connection_handler(self.serve)),
                         "https")

    def serve(self, raw):
        context = self.context
        context.touch()
        deadline = HeaderDeadline(context.header_seconds)
        try:
            deadline.arm(raw)  # the handshake too
            connection = self.tls.wrap_socket(raw, server_side=True)
        except (ssl.SSLError, OSError) as error:
            print(f"calc-service: TLS handshake failed: {error}", file=sys.stderr, flush=True)
            return
        request = None
        try:
            try:
                request = read_request(connection, deadline, context.scratch,
                                       context.max_upload_bytes, self._body_limit, self._screen,
                                       self.api.check_key, context.body_seconds)
            except RequestError as error:
                entry = context.journal.add(method=None, target=None, endpoint=None,
                                            calc_uid=None, attempt=None, headers=[],
                                            api_key=None, body_length=0, body_sha256=None,
                                            body_base64=None,
                                            reply_status=error.status,
                                            fault=None if error.status else "incomplete",
                                            error=str(error))
                if error.status is not None:
                    connection.sendall(reply_bytes(error.status, json.dumps(
                        {"error": str(error)})))
                    entry["reply_status"] = error.status
                return
            self._answer(connection, request)
        except (OSError, ssl.SSLError) as error:
            print(f"calc-service: connection failed: {error}", file=sys.stderr, flush=True)
        finally:
            if request is not None:
                request.discard()
            try:
                connection.close()
            except OSError:
                pass
            context.touch()

    def _body_limit(self, request):
        if request.path == "/storage/upload":
            return self.context.max_upload_bytes
        return CREATE_BODY_LIMIT

    def _screen(self, request, first_bytes, complete):
        if classify(request.method, request.path)[0] != "upload":
            return True
        try:
            return self.api.screen_upload(request, first_bytes, complete)
        except EarlyReply:
            raise
        except Exception as error:  # a fault of the service: say so, keep serving
            traceback.print_exc(file=sys.stderr)
            raise EarlyReply(500, f"internal error of the local service: {error!r}") from None

    def _answer(self, connection, request):
        context = self.context
        endpoint, uid = classify(request.method, request.path)
        attempt, rule = context.faults.next_attempt(endpoint)
        entry = context.journal.add_request(request, endpoint, uid, attempt)
        action = None
        if rule is not None:
            action = rule["action"]
            entry["fault"] = action
            if rule.get("delay"):
                time.sleep(rule["delay"])
        if action == "drop":
            return
        if action == "hold":
            wait_until_gone(connection, HELD_SECONDS)
            return
        if action == "interim":
            connection.sendall(interim_bytes(rule.get("codes", [100])))
        shaping = dict(rule.get("range", {})) if rule is not None else {}
        if action == "ignore_range":
            shaping["ignore"] = True
        if shaping.get("ignore"):
            request.headers = [h for h in request.headers if h[0].lower() != "range"]
        request.log_range = shaping
        if action in ("status", "empty", "malformed_json", "redirect"):
            reply = self._fault_reply(rule, endpoint, uid, request)
        else:
            try:
                reply = self.api.handle(request, endpoint, uid)
            except Exception as error:  # a fault of the service: say so, keep serving
                traceback.print_exc(file=sys.stderr)
                reply = error_reply(500, f"internal error of the local service: {error!r}")
        if entry["calc_uid"] is None:
            # An upload names its calculation inside the signed form only.
            entry["calc_uid"] = getattr(request, "calc_uid", None)
        if action == "drop_after":
            return
        entry["reply_status"] = reply.status
        if action == "padded":
            self._send_padded(connection, reply, rule)
            return
        if action == "drip":
            self._send_dripping(connection, reply, rule.get("every", 2))
            return
        if action == "unfinished_chunked":
            connection.sendall(reply_bytes(reply.status, reply.body, reply.headers, reply.content_type,
                                           chunked=True))
            wait_until_gone(connection, HELD_SECONDS)
            return
        connection.sendall(reply_bytes(reply.status, reply.body, reply.headers,
                                       reply.content_type))
        if request.early_reply is not None:
            linger = request.early_reply.linger
            drain(connection, request.content_length - request.body_length,
                  EARLY_REPLY_LINGER_SECONDS if linger is None else linger)

    def _send_padded(self, connection, reply, rule):
        """The reply with blanks after its body up to `size` bytes (without end when absent:
        the length announced is then the largest a client accepts), at `rate` bytes a second
        (at once when absent), with the status `code` when given. Ends when the client goes
        away, and after PADDED_SECONDS."""
        size = rule.get("size")
        body = bytes(reply.body)
        length = max(size, len(body)) if size is not None else PADDED_ENDLESS_LENGTH
        # A `code` gives a reply without a body (an upload's 204) one to pad.
        connection.sendall(reply_bytes(rule.get("code", reply.status), b"", reply.headers,
                                       reply.content_type, length=length))
        rate = rule.get("rate")
        step = max(1, rate // 10) if rate else 1 << 16
        sent = 0
        stop = time.monotonic() + PADDED_SECONDS
        while sent < length and time.monotonic() < stop:
            piece = body[sent:sent + step]
            piece += b" " * min(step - len(piece), length - sent - len(piece))
            connection.sendall(piece)
            sent += len(piece)
            if rate:
                time.sleep(0.1)

    @staticmethod
    def _send_dripping(connection, reply, every):
        """The reply's header at once, then its body a byte every `every` seconds; ends when the
        client goes away, and after HELD_SECONDS."""
        body = bytes(reply.body)
        connection.sendall(reply_bytes(reply.status, b"", reply.headers, reply.content_type,
                                       length=len(body)))
        stop = time.monotonic() + HELD_SECONDS
        for at in range(len(body)):
            if time.monotonic() >= stop or wait_until_gone(connection, every):
                return
            connection.sendall(body[at:at + 1])

    def _fault_reply(self, rule, endpoint, uid, request):
        action = rule["action"]
        if action == "status":
            headers = [("Retry-After", rule["retry_after"])] if "retry_after" in rule else []
            body = rule.get("body", '{"error": "scripted"}').encode("utf-8")
            if "body_base64" in rule:
                body = base64.b64decode(rule["body_base64"])
            return Reply(rule["code"], body, headers)
        if action == "empty":
            return Reply(200, b"")
        if action == "malformed_json":
            return Reply(200, b'{"status": "done", "log_full": tr')
        location = rule.get("location", True)
        if location is False:
            return Reply(302)
        if isinstance(location, str):
            # A gateway's redirect to another path of the same host: "{target}" stands for
            # the request's own target.
            location = location.replace("{target}", request.target)
        if location is True:
            word = endpoint[len("storage_"):] if endpoint.startswith("storage_") else endpoint
            if word in POLL_WORDS and uid:
                location = self.api.storage_location(uid, word)
            else:
                location = f"https://127.0.0.1:{self.context.port}{request.target}"
            if rule.get("path_only", False):
                location = location[location.index("/", len("https://")):]
        return Reply(302, b"", [("Location", location)])
