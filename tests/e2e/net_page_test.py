#!/usr/bin/env python3
"""Matches over the network with the page in Debian's chromium, through a relay on loopback.

A desktop game (player 1, its keys pushed at fixed frames by the frame spy) and the page
(player 2, real key presses at fixed frames) play a scripted match to its end: the canvas
equals the desktop's picture at the same game frames (outside the texts, which the two builds
rasterise differently), the page says that player 1 left, and both recordings and the relay's
are equal line for line. Then two pages in two windows: the first gets a new match from
"Play a friend" (the relay served beside the page) and shows the address to share, the second
opens it; the same match, the same pictures pixel for pixel, the same three recordings. A page
whose other side is killed with kill -9 mid-match says so within 5 s and offers its recording,
which replays to its end; a relay killed mid-match is said by both games. Join addresses not
of the relay's form are refused with the reason, and wss:// by the desktop game.

Usage: tests/e2e/net_page_test.py SITE DESKTOP_BINARY RELAY_BINARY   (from the repository root)
With KORVANTH_KEEP_PICTURES set, the pictures and the page's screenshots (waiting to be
joined, playing, waiting for the other player, the other side gone) are kept in the folder
printed.
"""

import base64
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import page_in_chromium as shared  # noqa: E402
import picture  # noqa: E402

ROOT = shared.ROOT
# Player 1 declares war, builds a radar and hands the turn over; player 2 fires a double
# missile at player 1's board, where the interceptors meet it; player 1's later keys come on
# player 2's turn and do nothing. Player 1 leaves at QUIT_FRAME. The keys of a frame are
# pressed once the game has run that many frames, so that frame takes them.
KEYS_ONE = {30: ["Enter"], 60: [".", "ArrowRight", "ArrowRight", "ArrowUp", "z"], 100: ["Enter"],
            1400: [".", ".", ".", ".", ".", "ArrowLeft", "ArrowLeft", "ArrowDown", "z"],
            1460: ["z"], 1520: ["ArrowRight", "ArrowDown", "z"]}
KEYS_TWO = {400: [".", ".", ".", ".", ".", "z"], 460: ["z"], 520: ["z"]}
QUIT_FRAME = 3099
PICTURES = [200, 700, 1500, 3000]
SPY_NAMES = {"Enter": "return", ".": "period", "ArrowRight": "right", "ArrowLeft": "left",
             "ArrowUp": "up", "ArrowDown": "down", "z": "z"}


def fail(message):
    print(f"net_page_test: {message}", file=sys.stderr)
    sys.exit(1)


class Relay:
    """korvanth-relay on a free port of `host` (loopback unless said), keeping its recordings
    in `folder`; `prefix` is what runs it elsewhere (ip netns exec NAME)."""

    def __init__(self, binary, folder, host="127.0.0.1", prefix=()):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.host = host
        # No file of this process stays open for long: chromium's pipes must land on fds
        # below 10 (see chromium.py).
        with open(os.path.join(folder, "log"), "w") as log:
            self.process = subprocess.Popen([*prefix, binary, "--listen", f"{host}:0", "--seed",
                                             "7", "--recordings", folder],
                                            stdout=subprocess.PIPE, stderr=log, text=True)
        said = self.process.stdout.readline()
        self.process.stdout.close()  # it says nothing more there
        found = re.search(r"ws://" + re.escape(host) + r":(\d+)/", said)
        if not found:
            fail(f"the relay did not start: {said!r}")
        self.port = int(found.group(1))

    def recording(self, code):
        with open(os.path.join(self.folder, code + ".krec")) as f:
            return f.read()

    def close(self):
        self.process.terminate()
        self.process.wait()


def spy_library(work):
    spy = os.path.join(work, "frame_spy.so")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-o", spy,
                    os.path.join(ROOT, "tests/e2e/frame_spy.c"), *flags, "-ldl"], check=True)
    return spy


def desktop_game(binary, spy, work, url, keys=None, quit_at=None, grabs=(), prefix=()):
    """The desktop game joining `url` with the dummy drivers, recording to work/desktop.krec;
    `prefix` is what runs it elsewhere (ip netns exec NAME)."""
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       LD_PRELOAD=spy,
                       KORVANTH_GRAB=" ".join(f"{f}:{work}/desktop-{f}.ppm" for f in grabs))
    if keys:
        environment["KORVANTH_KEYS"] = " ".join(
            f"{frame}:{','.join(SPY_NAMES[k] for k in pressed)}" for frame, pressed in keys.items())
    if quit_at:
        environment["KORVANTH_QUIT"] = str(quit_at)
    with open(os.path.join(work, "desktop.err"), "w") as err:
        game = subprocess.Popen([*prefix, binary, "--mute", "--join", url, "--record",
                                 os.path.join(work, "desktop.krec")],
                                cwd=ROOT, env=environment, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=err)
    game.err_path = err.name
    return game


def said_by(game):
    with open(game.err_path) as f:
        return f.read()


def wait_until(what, check, seconds):
    deadline = time.monotonic() + seconds
    while not check():
        if time.monotonic() > deadline:
            fail(f"waited {seconds} s for {what}")
        time.sleep(0.05)


def state(page):
    return page.evaluate("korvanth.matchState()")


def screenshot(page, path):
    data = page.command("Page.captureScreenshot", {"format": "png"})["data"]
    with open(path, "wb") as f:
        f.write(base64.b64decode(data))


def cover_text(page):
    return page.evaluate("document.getElementById('cover-text').textContent")


def play_script(pages, quit_page, work, after_pictures=lambda frame: None):
    """Runs the pages through the scripted match: each stops at the frames its keys are
    pressed at (the other runs on, an input delay ahead at most, and waits), and both stop at
    the frames whose pictures are taken. `pages` maps a name to (page, its keys); a desktop
    game plays its part by itself. `after_pictures(frame)` is called with both stopped there.
    Gives {name: {frame: (canvas, texts)}}."""
    events = sorted({f for _, k in pages.values() for f in k} | {QUIT_FRAME} | set(PICTURES))
    taken = {name: {} for name in pages}
    for frame in events:
        acting = [name for name, (_, k) in pages.items()
                  if frame in k or (frame == QUIT_FRAME and name == quit_page)]
        pictured = frame in PICTURES
        stopped = list(pages) if pictured else acting
        if not stopped:
            continue
        for name in pages:
            page = pages[name][0]
            target = frame + 1 if pictured else frame
            page.evaluate(f"korvanth.runTo({target if name in stopped else 'Infinity'})")
        for name in stopped:
            target = frame + 1 if pictured else frame
            try:
                pages[name][0].wait_for(f"korvanth.frames() === {target}", 120)
            except chromium.BrowserError:
                fail(f"{name} did not reach frame {target}: " + "; ".join(
                    f"{n} at frame {p.evaluate('korvanth.frames()')}, "
                    f"{p.evaluate('korvanth.matchState()')!r}, says {cover_text(p)!r}"
                    for n, (p, _) in pages.items()))
        if pictured:
            for name in stopped:
                page = pages[name][0]
                taken[name][frame] = (shared.canvas_shot(page, f"{work}/{name}-{frame}.png"),
                                      page.evaluate("korvanth.textBoxes()"))
            if acting:
                fail("a picture and a key at one frame: the script cannot say which goes first")
            after_pictures(frame)
            continue
        for name in acting:
            page = pages[name][0]
            if frame == QUIT_FRAME and name == quit_page:
                page.evaluate("document.getElementById('end').click()")
            for key in pages[name][1].get(frame, []):
                page.press(key)
    for page, _ in pages.values():
        page.evaluate("korvanth.runTo(Infinity)")
    return taken


def ended_as(page, state_number, seconds):
    page.wait_for(f"korvanth.ended() === '{state_number}'", seconds)


def desktop_against_page(browser, address, relay, binary, spy, work, prefix=(), page_url=None):
    """The scripted match of a desktop game (run by `prefix`, where the relay is) against the
    page, which joins at `page_url` when it reaches the relay another way; gives the input
    delay in frames."""
    folder = os.path.join(work, "desktop-page")
    os.makedirs(folder)
    url = f"ws://{relay.host}:{relay.port}/deskpage"
    game = desktop_game(binary, spy, folder, url, KEYS_ONE, QUIT_FRAME, PICTURES, prefix)
    wait_until("the desktop game to wait for the other player",
               lambda: "waiting for the other player to join" in said_by(game), 20)
    page = browser.open(
        f"{address}?mute&stop=1&join={urllib.parse.quote(page_url or url, safe='')}")
    page.wait_for("window.korvanth && korvanth.frames() === 1", 60)
    if state(page) != "playing 2":
        fail(f"the page joined as {state(page)!r}, not as player 2")
    taken = play_script({"page": (page, KEYS_TWO)}, None, folder)
    ended_as(page, 1, 60)
    try:
        status = game.wait(30)
    except subprocess.TimeoutExpired:
        fail("the desktop game did not end with the match")
    if status != 0:
        fail(f"the desktop game ended with {status}: {said_by(game)}")
    if cover_text(page) != "The match has ended: the other player left the match.":
        fail(f"at the end the page says {cover_text(page)!r}")
    if page.evaluate("document.getElementById('download').hidden"):
        fail("the page does not offer its recording at the end of the match")
    recording = page.evaluate("korvanth.recording()")
    differing = 0
    for frame in PICTURES:
        canvas, texts = taken["page"][frame]
        desktop = picture.load(f"{folder}/desktop-{frame}.ppm")
        differing += shared.compare(f"desktop and page, frame {frame}", canvas, desktop, texts)
    if differing:
        fail(f"the page's pictures differ from the desktop's; they are in {folder}")
    with open(f"{folder}/desktop.krec") as f:
        desktop_recording = f.read()
    delay = same_recordings("desktop and page", [("the desktop's", desktop_recording),
                                                 ("the page's", recording),
                                                 ("the relay's", relay.recording("deskpage"))])
    page.command("Page.navigate", {"url": "about:blank"})
    return delay


def same_recordings(match, recordings):
    first_name, first = recordings[0]
    if not first.startswith("KORVANTH recording\n") or not first.splitlines()[-1].startswith(
            "end "):
        fail(f"{match}: {first_name} recording is not a whole one:\n{first[:300]}")
    ending = first.splitlines()[-1]
    for name, other in recordings[1:]:
        if other != first:
            fail(f"{match}: {name} recording differs from {first_name}")
    # Player 1's first key, Return at frame 30, acts an input delay later.
    first_key = next((line for line in first.splitlines() if line.endswith(" p1:return")), "")
    delay = int(first_key.split()[0]) - 30 if first_key else None
    expected_end = f"end {QUIT_FRAME + delay + 1}" if delay is not None else None
    if ending != expected_end:
        fail(f"{match}: the match ends with {ending!r}, not {expected_end!r} (player 1 left "
             f"at frame {QUIT_FRAME}, an input delay of {delay} frames before)")
    print(f"net_page_test: {match}: the three recordings are equal, {len(first.splitlines())} "
          f"lines, input delay {delay} frames, {ending}")
    return delay


def page_against_page(address, relay, work):
    folder = os.path.join(work, "two-pages")
    os.makedirs(folder)
    with chromium.Chromium() as browser:
        one = browser.open(f"{address}?mute", window=True)
        one.wait_for("!document.getElementById('friend').hidden", 30)
        one.evaluate("document.getElementById('friend').click()")
        # The page goes to its new address: what is asked while it does so finds no page.
        deadline = time.monotonic() + 60
        while True:
            try:
                one.wait_for("location.search.includes('join=') && window.korvanth &&"
                             " korvanth.matchState() === 'waiting to be joined'", 60)
                break
            except chromium.BrowserError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.1)
        shared_address = one.evaluate("document.querySelector('#share input').value")
        if shared_address != one.evaluate("location.href") or "join=ws%3A%2F%2F127.0.0.1%3A" \
                not in shared_address:
            fail(f"the address to share is {shared_address!r}")
        if cover_text(one) != "Waiting for the other player to join. Send them this address:":
            fail(f"the first page says {cover_text(one)!r} while it waits")
        screenshot(one, f"{folder}/waiting-to-be-joined.png")
        one.evaluate("korvanth.runTo(1)")
        code = urllib.parse.parse_qs(urllib.parse.urlparse(shared_address).query)["join"][0]
        code = code.rsplit("/", 1)[1]
        two = browser.open(shared_address + "&mute&stop=1", window=True)
        for page in (one, two):
            page.wait_for("korvanth.frames() === 1", 60)
        if (state(one), state(two)) != ("playing 1", "playing 2"):
            fail(f"the pages play as {state(one)!r} and {state(two)!r}")

        def player_two_holds_still(frame):
            """Once both showed the first picture compared, player 2's page stays there (not
            for 5 s: that would end the match): player 1's runs an input delay on, waits for
            its keys, and says so."""
            if frame != PICTURES[0]:
                return
            one.evaluate(f"korvanth.runTo({min(KEYS_TWO) - 1})")
            try:
                one.wait_for("korvanth.matchState() === 'waiting 1'", 4)
            except chromium.BrowserError:
                fail(f"player 1's page did not wait for player 2: at frame "
                     f"{one.evaluate('korvanth.frames()')}, {state(one)!r}")
            # In the assist's strip, which a page shows unless asked not to.
            try:
                one.wait_for("document.querySelector('#strip .help').textContent ==="
                             " 'waiting for the other player'", 1)
            except chromium.BrowserError:
                strip = one.evaluate("document.getElementById('strip').textContent")
                fail(f"the waiting page's strip says {strip!r}")
            screenshot(one, f"{folder}/waiting-for-the-other.png")

        taken = play_script({"one": (one, KEYS_ONE), "two": (two, KEYS_TWO)}, "one", folder,
                            player_two_holds_still)
        screenshot(two, f"{folder}/playing.png")  # the last picture taken, stopped there
        for page in (one, two):
            ended_as(page, 1, 60)
        for frame in PICTURES:
            a, b = taken["one"][frame][0], taken["two"][frame][0]
            if any(a.row_rgb(y) != b.row_rgb(y) for y in range(a.height)):
                fail(f"the two pages' pictures of frame {frame} differ; they are in {folder}")
        print(f"net_page_test: two pages: the pictures of frames {PICTURES} are equal")
        if cover_text(two) != "The match has ended: the other player left the match.":
            fail(f"at the end player 2's page says {cover_text(two)!r}")
        screenshot(two, f"{folder}/the-other-left.png")
        same_recordings("two pages", [("player 1's page's", one.evaluate("korvanth.recording()")),
                                      ("player 2's page's", two.evaluate("korvanth.recording()")),
                                      ("the relay's", relay.recording(code))])


def killed_mid_match(browser, address, relay, binary, spy, work):
    folder = os.path.join(work, "killed")
    os.makedirs(folder)
    url = f"ws://127.0.0.1:{relay.port}/killed"
    game = desktop_game(binary, spy, folder, url)
    wait_until("the desktop game to wait for the other player",
               lambda: "waiting for the other player to join" in said_by(game), 20)
    page = browser.open(f"{address}?mute&join={urllib.parse.quote(url, safe='')}")
    page.wait_for("window.korvanth && korvanth.frames() > 400", 60)
    os.kill(game.pid, signal.SIGKILL)
    game.wait()
    took = page.wait_for("korvanth.ended() === '3'", 5)
    said = cover_text(page)
    if said != "The match has ended: the other player's game is gone.":
        fail(f"after the other side was killed the page says {said!r}")
    if page.evaluate("document.getElementById('download').hidden"):
        fail("the page does not offer its recording after the other side was killed")
    screenshot(page, f"{folder}/the-other-killed.png")
    recording = page.evaluate("korvanth.recording()")
    end = recording.splitlines()[-1]
    path = os.path.join(folder, "page.krec")
    with open(path, "w") as f:
        f.write(recording)
    frames = os.path.join(folder, "replayed.frames")
    replayed = subprocess.run(
        [binary, "--mute", "--replay", path], cwd=ROOT, capture_output=True, text=True,
        timeout=120, env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                              LD_PRELOAD=spy, KORVANTH_FRAMES=frames))
    with open(frames) as f:
        presented = f.read().split()[-1]
    if replayed.returncode != 0 or f"end {presented}" != end:
        fail(f"the page's recording replayed with status {replayed.returncode}, "
             f"{presented} frames where it says {end!r}: {replayed.stderr}")
    print(f"net_page_test: the desktop game killed, the page said so in {took:.1f} s; its "
          f"recording replays to its {end}")


def relay_killed(browser, address, relay_binary, binary, spy, work):
    """A relay killed with kill -9 mid-match: the page says so within 5 s, the desktop game
    too, and the page offers its recording."""
    folder = os.path.join(work, "relay-killed")
    os.makedirs(folder)
    relay = Relay(relay_binary, os.path.join(folder, "relay"))
    url = f"ws://127.0.0.1:{relay.port}/gone"
    game = desktop_game(binary, spy, folder, url)
    wait_until("the desktop game to wait for the other player",
               lambda: "waiting for the other player to join" in said_by(game), 20)
    page = browser.open(f"{address}?mute&join={urllib.parse.quote(url, safe='')}")
    page.wait_for("window.korvanth && korvanth.frames() > 300", 60)
    relay.process.kill()
    relay.close()
    took = page.wait_for("korvanth.ended() === '3'", 5)
    if cover_text(page) != "The match has ended: the relay is gone.":
        fail(f"after the relay was killed the page says {cover_text(page)!r}")
    if page.evaluate("document.getElementById('download').hidden"):
        fail("the page does not offer its recording after the relay was killed")
    try:
        status = game.wait(5)
    except subprocess.TimeoutExpired:
        fail("the desktop game did not end within 5 s of the relay's death")
    if status != 1 or "the relay is gone" not in said_by(game):
        fail(f"after the relay was killed the desktop game ended with {status}: "
             f"{said_by(game)}")
    print(f"net_page_test: the relay killed, the page said so in {took:.1f} s, and the "
          "desktop game too")


def refused_addresses(browser, address):
    """?join= takes the relay's form only; anything else is refused before a socket opens."""
    for join in ["http://127.0.0.1:8270/abc", "ws://127.0.0.1:8270/abc/../x",
                 "ws://127.0.0.1:8270/abc?x=1", "javascript:alert(1)//ws://a:1/b",
                 "ws://127.0.0.1/abc", "ws://127.0.0.1:0/abc", "ws://127.0.0.1:99999/abc"]:
        page = browser.open(f"{address}?mute&join={urllib.parse.quote(join, safe='')}")
        page.wait_for("window.korvanth && korvanth.ended() === '4'", 60)
        said = cover_text(page)
        expected = ("The page address asks for something the game cannot do: ?join= wants "
                    f"ws://ADDRESS:PORT/CODE or wss://..., not '{join}'")
        if said != expected:
            fail(f"?join={join}: the page says {said!r}")
    # One of the form whose relay is not there.
    page = browser.open(f"{address}?mute&join=ws%3A%2F%2F127.0.0.1%3A9%2Fnobody")
    page.wait_for("window.korvanth && korvanth.ended() === '3'", 30)
    if cover_text(page) != "The match has ended: cannot reach the relay at ws://127.0.0.1:9/nobody.":
        fail(f"a join address with no relay: the page says {cover_text(page)!r}")
    print("net_page_test: join addresses not of the relay's form are refused with the reason")


def desktop_refuses_wss(binary):
    """wss:// is the page's, for a relay behind TLS; the desktop game speaks ws:// only and
    says so before anything starts."""
    said = subprocess.run([binary, "--join", "wss://127.0.0.1:1/x"], cwd=ROOT,
                          capture_output=True, text=True, timeout=30,
                          env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    if said.returncode != 2 or "this game speaks ws:// only" not in said.stderr:
        fail(f"--join wss://...: status {said.returncode}, {said.stderr!r}")


def main():
    if len(sys.argv) != 4:
        fail("usage: net_page_test.py SITE DESKTOP_BINARY RELAY_BINARY")
    site, binary, relay_binary = sys.argv[1], *map(os.path.abspath, sys.argv[2:])
    if not os.path.isfile(os.path.join(site, "index.html")):
        fail(f"no page in {site}: build the web version first")
    work = tempfile.mkdtemp(prefix="korvanth-net-page.")
    keep = bool(os.environ.get("KORVANTH_KEEP_PICTURES"))
    relay = Relay(relay_binary, os.path.join(work, "relay"))
    server = chromium.SiteServer(site, 7, relay=relay.port)
    try:
        address = server.address
        spy = spy_library(work)
        desktop_refuses_wss(binary)
        with chromium.Chromium() as browser:
            refused_addresses(browser, address)
            desktop_against_page(browser, address, relay, binary, spy, work)
            killed_mid_match(browser, address, relay, binary, spy, work)
            relay_killed(browser, address, relay_binary, binary, spy, work)
        page_against_page(address, relay, work)
    except chromium.BrowserError as error:
        fail(f"{error}; the pictures are in {work}")
    finally:
        server.stop()
        relay.close()
    if keep:
        print(f"net_page_test: the pictures and screenshots are in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
