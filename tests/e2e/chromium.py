"""Drives Debian's chromium through its DevTools protocol over a pipe (--remote-debugging-pipe):
no network port for the browser, no package beyond python3. Used by the browser's tests and
tools/pace-web.

    with Chromium() as browser:
        page = browser.open("http://127.0.0.1:8080/?seed=7")
        page.evaluate("document.title")
        page.press("Enter")
"""

import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import time

# Headless, and quiet on a closed network: no sandbox (the tests run as root), no GPU, nothing
# fetched in the background.
FLAGS = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-default-apps", "--mute-audio", "--autoplay-policy=user-gesture-required",
         "--window-size=1000,1000"]

# The key events of a key, as a page sees them: key, code, the Windows key code, its text.
KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"), "Escape": ("Escape", "Escape", 27, ""),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, ""), "ArrowUp": ("ArrowUp", "ArrowUp", 38, ""),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, ""),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, ""), " ": (" ", "Space", 32, " "),
    ".": (".", "Period", 190, "."), ",": (",", "Comma", 188, ","), "1": ("1", "Digit1", 49, "1"),
    "F1": ("F1", "F1", 112, ""),
}


class BrowserError(Exception):
    pass


class SiteServer:
    """tools/serve-site on a loopback port of the test's own (20000 up, by `seed` and the pid),
    which it keeps when started again; `relay` is the port of a relay beside the page."""

    def __init__(self, folder, seed, relay=None):
        self.folder = folder
        self.port = 20000 + (os.getpid() + seed) % 20000
        self.relay = relay
        self.process = None
        self.address = None
        self.start()

    def start(self):
        relay = ["--relay", str(self.relay)] if self.relay is not None else []
        self.process = subprocess.Popen(
            [os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/serve-site"),
             *relay, self.folder, str(self.port)], stdout=subprocess.PIPE, text=True)
        self.address = self.process.stdout.readline().split()[4]
        self.process.stdout.close()
        self.port = int(self.address.rsplit(":", 1)[1].strip("/"))

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()


class Chromium:
    """`prefix` is what runs the browser elsewhere (ip netns exec NAME)."""

    def __init__(self, extra_flags=(), prefix=()):
        self.profile = tempfile.mkdtemp(prefix="korvanth-chromium.")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        # The browser's ends on 5 to 9, clear of 3 and 4 and within what sh redirects.
        to_browser_read = self._above_four(to_browser_read)
        from_browser_write = self._above_four(from_browser_write)
        # The browser reads commands on its fd 3 and answers on its fd 4; the shell puts the
        # pipes' ends there.
        command = [*prefix, "chromium", *FLAGS, *extra_flags, f"--user-data-dir={self.profile}",
                   "--remote-debugging-pipe", "about:blank"]
        self.process = subprocess.Popen(
            ["/bin/sh", "-c", f'exec "$@" 3<&{to_browser_read} 4>&{from_browser_write} '
             f"{to_browser_read}<&- {from_browser_write}>&-", "sh", *command],
            pass_fds=(to_browser_read, from_browser_write),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    @staticmethod
    def _above_four(fd):
        moved = fcntl.fcntl(fd, fcntl.F_DUPFD, 5)
        os.close(fd)
        return moved

    def __enter__(self):
        return self

    def __exit__(self, *failure):
        self.close()

    def close(self):
        if self.process.poll() is None:
            try:
                self.send("Browser.close", timeout=5)
            except BrowserError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("chromium did not answer in time")
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("chromium closed its pipe")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=30):
        """Sends a command and waits for its answer; events that come first are kept."""
        self._next_id += 1
        command = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            command["sessionId"] = session
        os.write(self._to_browser, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self.events.append(message)

    def open(self, url, window=False):
        """A new tab on `url`, its load finished; with `window`, in a window of its own, where
        it is shown beside the others (a tab behind another gets no animation frames)."""
        target = self.send("Target.createTarget",
                           {"url": "about:blank", "newWindow": window})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = Page(self, session["sessionId"])
        page.command("Page.enable")
        page.command("Runtime.enable")
        page.command("Page.navigate", {"url": url})
        page.wait_for("document.readyState === 'complete'", 30)
        return page


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def command(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def navigate(self, url):
        """Starts loading `url` in this tab."""
        self.command("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (promises are awaited)."""
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                   "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression}: {details.get('exception', {}).get('description', details)}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        """Polls until the expression is true; the time it took in seconds."""
        start = time.monotonic()
        while not self.evaluate(f"Boolean({expression})"):
            if time.monotonic() - start > seconds:
                raise BrowserError(f"waited {seconds} s for {expression}")
            time.sleep(0.02)
        return time.monotonic() - start

    def press(self, name, repeat=False):
        """A real key press and release, through the browser's input pipeline; with `repeat`,
        the press is one the keyboard repeats while the key is held (event.repeat)."""
        if name in KEYS:
            key, code, number, text = KEYS[name]
        else:  # a letter
            key, code, number, text = name, "Key" + name.upper(), ord(name.upper()), name
        event = {"key": key, "code": code, "windowsVirtualKeyCode": number,
                 "nativeVirtualKeyCode": number}
        down = {"autoRepeat": True} if repeat else {}
        self.command("Input.dispatchKeyEvent", {"type": "keyDown", "text": text, **event, **down}
                     if text else {"type": "rawKeyDown", **event, **down})
        self.command("Input.dispatchKeyEvent", {"type": "keyUp", **event})
