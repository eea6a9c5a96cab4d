"""A game spoken by hand to a relay over a socket of the test's own: from any loopback address,
with frames no game sends. For the relay's tests of strangers (tests/e2e/relay_*_test.sh)."""
import os
import select
import socket
import struct
import time


class RawGame:
    def __init__(self, port, code, source="127.0.0.1", host="127.0.0.1"):
        self.sock = socket.socket()
        self.sock.bind((source, 0))
        self.sock.connect((host, port))
        self.got = b""
        self.closed = False
        self.upgraded = False
        if code:
            self.sock.sendall(
                f"GET /{code} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\n"
                "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                "Sec-WebSocket-Version: 13\r\n\r\n".encode())
            while b"\r\n\r\n" not in self.got and self._fill(len(self.got) + 1, 3):
                pass
            end = self.got.find(b"\r\n\r\n")
            self.upgraded = self.got.startswith(b"HTTP/1.1 101")
            self.got = self.got[end + 4:] if end >= 0 else b""

    def send(self, line, opcode=1):
        data = line.encode()
        head = bytes([0x80 | opcode])
        if len(data) < 126:
            head += bytes([0x80 | len(data)])
        else:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        mask = os.urandom(4)
        body = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        try:
            self.sock.sendall(head + mask + body)
        except OSError:
            self.closed = True

    def _fill(self, want, within):
        until = time.monotonic() + within
        while len(self.got) < want and not self.closed:
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                return False
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                self.closed = True
                break
            self.got += chunk
        return len(self.got) >= want

    def line(self, within=2.0):
        """The next text message, or "" once closed or after `within` seconds of nothing."""
        while True:
            if not self._fill(2, within):
                return ""
            header, length = 2, self.got[1] & 0x7F
            if length == 126:
                if not self._fill(4, within):
                    return ""
                header, length = 4, struct.unpack(">H", self.got[2:4])[0]
            if not self._fill(header + length, within):
                return ""
            opcode = self.got[0] & 0x0F
            payload = self.got[header:header + length]
            self.got = self.got[header + length:]
            if opcode == 8:
                self.closed = True  # the relay's close: nothing more comes
                return ""
            if opcode == 1:
                return payload.decode()

    def close(self):
        self.sock.close()


def pair_starts(one, two, within=5.0):
    """Two games that have said hello answer their pings: whether both were started. Each
    game's start line is kept as its `start`."""
    for game in (one, two):
        game.start = ""
    until = time.monotonic() + within
    while not (one.start and two.start) and time.monotonic() < until:
        ready = select.select([g.sock for g in (one, two) if not g.closed], [], [], 0.05)[0]
        for game in (one, two):
            if game.sock not in ready and len(game.got) < 2:
                continue
            line = game.line(0.01)
            if line.startswith("ping "):
                game.send("pong " + line[5:])
            elif line.startswith("start "):
                game.start = line
    return bool(one.start and two.start)
