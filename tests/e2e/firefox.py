"""Drives Debian's firefox-esr, headless, through WebDriver BiDi, which Firefox speaks itself:
no driver program, and no package beyond python3 (the WebSocket below is the standard library's
socket). Gives the same page calls as chromium.py, so the page's tests run in either browser.

    with Firefox() as browser:
        page = browser.open("http://127.0.0.1:8080/?seed=7")
        page.evaluate("document.title")
        page.press("Enter")
"""

import base64
import json
import os
import select
import shutil
import socket
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


# A profile that fetches nothing of its own on a closed network, and shows nothing first.
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "app.update.disabledForTesting": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
    "media.autoplay.default": 0,
}

# WebDriver's key values: a key without a character has a code point of its own (U+E006 is the
# main Enter; U+E007 the keypad's, a key of its own to the game).
KEYS = {"Enter": "\ue006", "Escape": "\ue00c", "ArrowLeft": "\ue012", "ArrowUp": "\ue013",
        "ArrowRight": "\ue014", "ArrowDown": "\ue015", "F1": "\ue031"}
# What a key's events carry, for a repeat made on the page (see Page.press).
CODES = {"Enter": "Enter", "Escape": "Escape", "ArrowLeft": "ArrowLeft", "ArrowUp": "ArrowUp",
         "ArrowRight": "ArrowRight", "ArrowDown": "ArrowDown", " ": "Space", ".": "Period",
         ",": "Comma", "1": "Digit1", "F1": "F1"}


class WebSocket:
    """A client's WebSocket (RFC 6455) over one TCP connection: text messages out, masked, as a
    client must send them; text messages in, whole, with pings answered."""

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise BrowserError("firefox closed the connection at the handshake")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise BrowserError(f"firefox refused the WebSocket: {head.splitlines()[0]!r}")

    def send(self, text):
        payload = text.encode()
        size = len(payload)
        if size < 126:
            header = bytes([0x81, 0x80 | size])
        elif size < 1 << 16:
            header = bytes([0x81, 0x80 | 126]) + size.to_bytes(2, "big")
        else:
            header = bytes([0x81, 0x80 | 127]) + size.to_bytes(8, "big")
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _read(self, count, deadline):
        while len(self.buffer) < count:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.sock], [], [], left)[0]:
                raise BrowserError("firefox did not answer in time")
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise BrowserError("firefox closed its connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self, deadline):
        message = b""
        while True:
            first, second = self._read(2, deadline)
            size = second & 0x7f
            if size == 126:
                size = int.from_bytes(self._read(2, deadline), "big")
            elif size == 127:
                size = int.from_bytes(self._read(8, deadline), "big")
            mask = self._read(4, deadline) if second & 0x80 else None
            payload = self._read(size, deadline)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0f
            if opcode == 0x8:
                raise BrowserError("firefox closed the WebSocket")
            if opcode == 0x9:  # ping: the same bytes back as a pong
                self.sock.sendall(bytes([0x8a, 0x80 | len(payload)]) + b"\0\0\0\0" + payload)
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return message.decode()

    def close(self):
        self.sock.close()


def plain(value):
    """A BiDi remote value as Python data."""
    kind = value.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        number = value["value"]
        return {"NaN": float("nan"), "Infinity": float("inf"), "-Infinity": float("-inf"),
                "-0": -0.0}.get(number, number) if isinstance(number, str) else number
    if kind in ("string", "boolean"):
        return value["value"]
    if kind in ("array", "set"):
        return [plain(v) for v in value.get("value", [])]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else plain(k)): plain(v)
                for k, v in value.get("value", [])}
    return None  # a node, a function...: nothing the tests read


class Firefox:
    name = "firefox"

    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="korvanth-firefox.")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in PREFS.items():
                f.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "--width", "1000", "--height", "1000",
             *extra_args, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        port = None
        deadline = time.monotonic() + 60
        while port is None:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stderr], [], [], left)[0]:
                self._stop()
                raise BrowserError("firefox did not start its WebDriver BiDi in a minute")
            line = self.process.stderr.readline().decode(errors="replace")
            if not line:
                self._stop()
                raise BrowserError("firefox ended before its WebDriver BiDi started")
            if "WebDriver BiDi listening on ws://" in line:
                port = int(line.rsplit(":", 1)[1].strip().strip("/"))
        # Its later lines are read by no one: they go nowhere, so the browser never blocks.
        self._drain = subprocess.Popen(["cat"], stdin=self.process.stderr,
                                       stdout=subprocess.DEVNULL)
        self._next_id = 0
        self.events = []
        try:
            self.socket = WebSocket("127.0.0.1", port, "/session")
            self.send("session.new", {"capabilities": {}}, timeout=120)
        except (BrowserError, OSError):
            self._stop()
            self._drain.wait()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.close()

    def _stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def close(self):
        try:
            self.send("browser.close", timeout=5)
        except (BrowserError, OSError):
            pass
        self.socket.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        self._stop()
        self._drain.wait()

    def send(self, method, params=None, timeout=30):
        """Sends a command and waits for its answer; events that come first are kept."""
        self._next_id += 1
        self.socket.send(json.dumps({"id": self._next_id, "method": method,
                                     "params": params or {}}))
        deadline = time.monotonic() + timeout
        while True:
            message = json.loads(self.socket.receive(deadline))
            if message.get("id") == self._next_id:
                if message.get("type") == "error":
                    raise BrowserError(f"{method}: {message.get('error')}: "
                                       f"{message.get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def open(self, url, window=False):
        """A new tab (or window) on `url`, its load finished."""
        context = self.send("browsingContext.create",
                            {"type": "window" if window else "tab"})["context"]
        page = Page(self, context)
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context

    def navigate(self, url):
        self.browser.send("browsingContext.navigate",
                          {"context": self.context, "url": url, "wait": "complete"}, timeout=60)

    def set_viewport(self, width, height):
        """The page's viewport in CSS pixels, as a window of that size shows it."""
        self.browser.send("browsingContext.setViewport", {
            "context": self.context, "viewport": {"width": width, "height": height}})

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (promises are awaited)."""
        result = self.browser.send("script.evaluate", {
            "expression": expression, "target": {"context": self.context},
            "awaitPromise": True, "resultOwnership": "none"}, timeout)
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise BrowserError(f"{expression}: {details.get('text', details)}")
        return plain(result["result"])

    def wait_for(self, expression, seconds):
        """Polls until the expression is true; the time it took in seconds."""
        start = time.monotonic()
        while not self.evaluate(f"Boolean({expression})"):
            if time.monotonic() - start > seconds:
                raise BrowserError(f"waited {seconds} s for {expression}")
            time.sleep(0.02)
        return time.monotonic() - start

    def press(self, name, repeat=False):
        """A real key press and release, through the browser's input; with `repeat`, a press
        that the keyboard repeats while the key is held. WebDriver has no such press of its own
        (a second key down would be a press first), so that one is made on the page, as the
        keyboard's repeat is: a keydown with `repeat` set, on what has the focus."""
        if repeat:
            code = CODES.get(name, "Key" + name.upper())
            self.evaluate("(document.activeElement || document.body).dispatchEvent(new "
                          f"KeyboardEvent('keydown', {{ key: {json.dumps(name)}, code: "
                          f"{json.dumps(code)}, repeat: true, bubbles: true, cancelable: true }}))")
            return
        key = KEYS.get(name, name)
        self.browser.send("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def click(self, x, y, button=0):
        """A mouse's click at (x, y) of the page's viewport, in CSS pixels."""
        self.browser.send("input.performActions", {"context": self.context, "actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                         {"type": "pointerDown", "button": button},
                         {"type": "pointerUp", "button": button}]}]})
