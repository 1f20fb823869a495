"""The time a connection has to deliver its request header, counted from its accept, and then
its body, counted from the header's end. The socket timeout alone bounds each read, so a peer
sending a byte now and then could hold one of the connection slots for ever; with these bounds
it holds it for the header time and the body time at most (the body's time grows with its
length only for a request its key or its signed form authorises)."""

import time

from .background_server import SOCKET_TIMEOUT_SECONDS

DEFAULT_HEADER_SECONDS = 30
DEFAULT_BODY_SECONDS = 30
# A body's time grows with its declared length at this rate, so that a large upload over a
# slow link is not cut, while a small one dripped byte by byte ends within seconds.
BODY_FLOOR_BYTES_PER_SECOND = 64 << 10


class HeaderDeadline:
    def __init__(self, seconds):
        self.seconds = seconds
        self.end = time.monotonic() + seconds

    def arm(self, connection):
        """Sets the timeout of the connection's next read: the header's time left (TimeoutError
        when none is left), at most the socket timeout; once the header has arrived, the socket
        timeout."""
        if self.end is None:
            connection.settimeout(SOCKET_TIMEOUT_SECONDS)
            return
        left = self.end - time.monotonic()
        if left <= 0:
            raise TimeoutError(self.message())
        connection.settimeout(min(left, SOCKET_TIMEOUT_SECONDS))

    def met(self, connection):
        """The header has arrived (or its reading has ended): the rest of the exchange has the
        socket timeout alone."""
        self.end = None
        connection.settimeout(SOCKET_TIMEOUT_SECONDS)

    def passed(self):
        return self.end is not None and time.monotonic() >= self.end

    def message(self):
        return f"the request header did not arrive within {self.seconds:g} s"


class BodyDeadline(HeaderDeadline):
    """The time a request body of `length` declared bytes has from the end of its header:
    `seconds` while nothing authorises the request, so that what a stranger declares buys it
    no time; once its key or its signed form has been checked (grow()), plus what the length
    needs at BODY_FLOOR_BYTES_PER_SECOND."""

    def __init__(self, seconds, length):
        super().__init__(seconds)
        self.length = length
        self.grown = False

    def grow(self):
        if self.grown or self.end is None:
            return
        self.grown = True
        extra = self.length / BODY_FLOOR_BYTES_PER_SECOND
        self.seconds += extra
        self.end += extra

    def message(self):
        return (f"the request body of {self.length} bytes did not arrive within"
                f" {self.seconds:g} s")
