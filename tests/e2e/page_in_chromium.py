#!/usr/bin/env python3
"""The browser's game in a real Chromium, or Firefox (--browser firefox): the page served from a local server on the loopback
address shows the title, real key presses start a battle, arrows do not scroll the page, and
"End game" offers the recording; a game whose recording cannot be written on offers what it
wrote, said to be cut short. The first recording then replays in the desktop game, and the
canvas at the title and at a seeded battle frame equals the desktop's picture of the same frame
(keys the keyboard auto-repeats, sent on the way, do nothing).
The other way round, a desktop game's recording (the first frames of tests/games/flights.krec)
fetched through ?replay= reaches the desktop's picture of a frame with missiles in flight and
the page says that the replay has ended; the same recording without its end line, dropped on
the page, replays to where it was cut short. A versus match (tests/games/versus.krec) replays
in the page to the desktop's pictures of player 2's missile in flight and of the end screen.
Pictures are equal when every pixel outside the
texts is within TOLERANCE per channel. Texts are left aside (their boxes, grown by
TEXT_MARGIN): the desktop rasterises letters with FreeType, the page with stb_truetype.

Usage: tests/e2e/page_in_chromium.py [--browser chromium|firefox] SITE DESKTOP_BINARY
       (from the repository root)
With KORVANTH_KEEP_PICTURES set, the pictures are kept (the folder is printed) even when equal.
"""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import firefox  # noqa: E402
import picture  # noqa: E402

BROWSERS = {"chromium": chromium.Chromium, "firefox": firefox.Firefox}
BROWSER_ERRORS = (chromium.BrowserError, firefox.BrowserError)
TESTED = ["chromium"]  # the browser this run plays in, named in what it says

TOLERANCE = 2  # per channel: both blend with the same arithmetic, so 0 is expected
TEXT_MARGIN = 2  # pixels round a text's box
TITLE_FRAME = 59  # frames are counted from 0; the page stops with this one on the canvas
BATTLE_FRAME = 899
DESKTOP_GAME = "tests/games/flights.krec"
REPLAY_FRAME = 599  # its double missile in flight
REPLAY_END = 650
VERSUS_GAME = "tests/games/versus.krec"
VERSUS_FRAMES = [4400, 10799]  # player 2's double missile in flight; the end screen
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fail(message):
    print(f"page_in_{TESTED[0]}: {message}", file=sys.stderr)
    sys.exit(1)


def run_to(page, frames):
    """Lets the game run until it has run `frames` frames, and stops it there."""
    page.evaluate(f"korvanth.runTo({frames})")
    page.wait_for(f"korvanth.frames() === {frames}", 60)


def canvas_shot(page, path):
    data = page.evaluate("document.getElementById('screen').toDataURL('image/png')")
    with open(path, "wb") as f:
        f.write(base64.b64decode(data.split(",", 1)[1]))
    return picture.load(path)


def masked(boxes, width, height):
    """Which pixels belong to a text: a set of row spans (y -> list of (x0, x1))."""
    spans = {}
    for x, y, w, h in boxes:
        for row in range(max(0, y - TEXT_MARGIN), min(height, y + h + TEXT_MARGIN)):
            spans.setdefault(row, []).append((max(0, x - TEXT_MARGIN), x + w + TEXT_MARGIN))
    return spans


def compare(name, browser, desktop, boxes):
    """Counts the pixels outside the texts that differ by more than TOLERANCE."""
    if (browser.width, browser.height) != (desktop.width, desktop.height):
        fail(f"{name}: the canvas is {browser.width} x {browser.height}, "
             f"the desktop's picture {desktop.width} x {desktop.height}")
    spans = masked(boxes, browser.width, browser.height)
    differing = compared = largest = 0
    for y in range(browser.height):
        a = browser.row_rgb(y)
        b = desktop.row_rgb(y)
        skip = spans.get(y, [])
        for x in range(browser.width):
            if any(x0 <= x < x1 for x0, x1 in skip):
                continue
            compared += 1
            step = max(abs(a[3 * x + c] - b[3 * x + c]) for c in range(3))
            largest = max(largest, step)
            differing += step > TOLERANCE
    print(f"page_in_{TESTED[0]}: {name}: {compared} pixels outside {len(boxes)} texts compared, "
          f"{differing} differ by more than {TOLERANCE}, largest step {largest}")
    return differing


def desktop_pictures(binary, recording, frames, work):
    """The desktop game's pictures of the given frames, replaying the recording."""
    spy = os.path.join(work, "frame_spy.so")
    if not os.path.exists(spy):
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-o", spy,
                        os.path.join(ROOT, "tests/e2e/frame_spy.c"), *flags, "-ldl"], check=True)
    paths = {frame: os.path.join(work, f"desktop-{frame}.ppm") for frame in frames}
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       LD_PRELOAD=spy,
                       KORVANTH_GRAB=" ".join(f"{f}:{p}" for f, p in paths.items()))
    done = subprocess.run([binary, "--mute", "--replay", recording], cwd=ROOT, env=environment,
                          capture_output=True, text=True, timeout=120)
    if done.returncode != 0:
        fail(f"the desktop game refused the recording {recording} ({done.returncode}): "
             f"{done.stderr.strip()}")
    return {frame: picture.load(path) for frame, path in paths.items()}


def desktop_recording():
    """The desktop game's first REPLAY_END frames: with an end line, and cut short without one."""
    with open(os.path.join(ROOT, DESKTOP_GAME)) as f:
        lines = f.read().splitlines()
    kept = lines[:3] + [line for line in lines[3:-1] if int(line.split()[0]) < REPLAY_END]
    cut_at = int(kept[-1].split()[0]) + 1
    return "\n".join(kept + [f"end {REPLAY_END}", ""]), "\n".join(kept + [""]), cut_at


def cut_recording_offered(page, earlier):
    """A second game whose recording cannot be written on: the page offers what it wrote before
    the failure, said to be cut short, and never the earlier game's recording."""
    page.evaluate("document.getElementById('again').click()")
    page.wait_for("!document.getElementById('end').hidden", 10)
    # Its partial recording taken from under the writer: the next line fails.
    page.evaluate("Module.FS.close(Module.FS.streams.find(s => s && s.path.endsWith('.part')))")
    page.press("Enter")
    page.wait_for("korvanth.ended() === '3'", 10)
    link = page.evaluate("(() => { const a = document.getElementById('download');"
                         "return a.hidden ? null : a.textContent; })()")
    offered = page.evaluate("fetch(document.getElementById('download').href).then(r => r.text())")
    header = "\n".join(earlier.splitlines()[:3]) + "\n"
    if link != "Download the recording so far (cut short)" or offered != header:
        fail(f"after a failed write the page offers {link!r}: {offered!r}")


def address_refusals(browser, address):
    """A parameter of the address is one option's value: one that holds line breaks and options
    is refused with its reason, and writes nothing; a ?stop= that is no frame is refused too.
    Either way the next start is a plain game."""
    refusals = [
        ("seed=1%0A--record%0A/assets/images/blank.png",
         "--seed wants a whole number from 0 to 4294967295, not "
         "'1?--record?/assets/images/blank.png'"),
        ("seed=%0A--help", "--seed wants a whole number from 0 to 4294967295, not '?--help'"),
        ("seed=1%00", "a word with a NUL byte in it: '1?'"),
        ("stop=-1", "?stop= wants a whole number of frames from 1, not '-1'"),
        ("assist=yes", "?assist= wants 1 (on) or 0 (off), not 'yes'"),
    ]
    for query, reason in refusals:
        page = browser.open(f"{address}?mute&{query}")
        page.wait_for("window.korvanth && korvanth.ended() === '4'", 60)
        said = page.evaluate("document.getElementById('cover-text').textContent")
        if said != "The page address asks for something the game cannot do: " + reason:
            fail(f"?{query}: the page says {said!r}")
        blank = page.evaluate("Array.from(Module.FS.readFile('/assets/images/blank.png')"
                              ".slice(0, 4)).join()")
        if blank != "137,80,78,71":
            fail(f"?{query}: the page's blank.png now begins {blank}")
        page.evaluate("document.getElementById('again').click()")
        page.wait_for("korvanth.frames() > 10", 30)
        page.navigate("about:blank")  # its game stops
    print(f"page_in_{TESTED[0]}: {len(refusals)} bad addresses refused with their reasons")


def replays_in_page(browser, address, cut, cut_at, work):
    """The desktop's recording served beside the page and replayed through ?replay=, then its
    cut copy dropped on the page; the canvas at REPLAY_FRAME and its texts."""
    page = browser.open(f"{address}?replay=desktop.krec&mute&stop={REPLAY_FRAME + 1}")
    page.wait_for(f"korvanth.frames() === {REPLAY_FRAME + 1}", 60)
    shot = canvas_shot(page, os.path.join(work, "replay.png"))
    texts = page.evaluate("korvanth.textBoxes()")
    page.evaluate("korvanth.runTo(Infinity)")
    page.wait_for("korvanth.ended() === '2'", 30)
    said = page.evaluate("document.getElementById('cover-text').textContent")
    if said != "The replay has ended.":
        fail(f"at the end of the replay the page says: {said}")

    page.evaluate("(() => { const data = new DataTransfer();"
                  f"data.items.add(new File([{json.dumps(cut)}], 'cut.krec'));"
                  "dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));"
                  "})()")
    expected = f"The replay has ended: cut short at frame {cut_at} (no end line)."
    try:
        page.wait_for("document.getElementById('cover-text').textContent === "
                      + json.dumps(expected), 30)
    except BROWSER_ERRORS:
        said = page.evaluate("document.getElementById('cover-text').textContent")
        fail(f"the dropped recording did not replay to its cut: the page says {said}")
    return shot, texts


def versus_in_page(browser, address, work):
    """The versus match replayed through ?replay=: the canvas and its texts at VERSUS_FRAMES."""
    shots = {}
    page = browser.open(f"{address}?replay=versus.krec&mute&stop={VERSUS_FRAMES[0] + 1}")
    page.wait_for(f"korvanth.frames() === {VERSUS_FRAMES[0] + 1}", 300)
    for frame in VERSUS_FRAMES:
        # At the game's pace: the end screen is some forty seconds of play away.
        page.evaluate(f"korvanth.runTo({frame + 1})")
        page.wait_for(f"korvanth.frames() === {frame + 1}", 300)
        shots[frame] = (canvas_shot(page, os.path.join(work, f"versus-{frame}.png")),
                        page.evaluate("korvanth.textBoxes()"))
    return shots


def main():
    words = sys.argv[1:]
    if words[:1] == ["--browser"] and len(words) > 1 and words[1] in BROWSERS:
        TESTED[0] = words[1]
        words = words[2:]
    if len(words) != 2:
        fail("usage: page_in_chromium.py [--browser chromium|firefox] SITE DESKTOP_BINARY")
    site, binary = words[0], os.path.abspath(words[1])
    if not os.path.isfile(os.path.join(site, "index.html")):
        fail(f"no page in {site}: build the web version first")
    work = tempfile.mkdtemp(prefix="korvanth-page.")
    # The site's copy holds the desktop's recording too: the server serves nothing else.
    served = os.path.join(work, "site")
    shutil.copytree(site, served)
    complete, cut, cut_at = desktop_recording()
    desktop_krec = os.path.join(served, "desktop.krec")
    with open(desktop_krec, "w") as f:
        f.write(complete)
    shutil.copy(os.path.join(ROOT, VERSUS_GAME), os.path.join(served, "versus.krec"))
    server = chromium.SiteServer(served, 0)
    try:
        address = server.address
        try:
            urllib.request.urlopen(address + "index.html%00")
            fail("the server served a path with a NUL byte in it")
        except urllib.error.HTTPError as refusal:
            if refusal.code != 400:
                fail(f"a path with a NUL byte: {refusal.code}, not 400")
        with BROWSERS[TESTED[0]]() as browser:
            page = browser.open(f"{address}?seed=7&mute&record&stop={TITLE_FRAME + 1}")
            page.wait_for(f"korvanth.frames() === {TITLE_FRAME + 1}", 60)
            if page.evaluate("document.title") != "KORVANTH":
                fail("the page's title is not KORVANTH")
            title = canvas_shot(page, os.path.join(work, "title.png"))
            title_texts = page.evaluate("korvanth.textBoxes()")

            page.evaluate("window.prevented = [];"
                          "addEventListener('keydown', e => e.defaultPrevented && prevented.push(e.code))")
            page.press("Enter")  # Declare War!
            run_to(page, 100)
            # Keys the keyboard repeats while they are held do nothing: the cursor stays, and
            # the recording holds none of them.
            for key in ["ArrowDown", "ArrowDown", ".", "z"]:
                page.press(key, repeat=True)
            # A radar built right of the cursor (space is no key of the game's), then the turn
            # handed to the computer: its missile and player 1's interceptors fly in the battle
            # frame compared.
            for key in [".", "ArrowRight", " ", "z", "Enter"]:
                page.press(key)
            run_to(page, BATTLE_FRAME + 1)
            battle = canvas_shot(page, os.path.join(work, "battle.png"))
            battle_texts = page.evaluate("korvanth.textBoxes()")
            held_back = page.evaluate("prevented.join()")
            if "ArrowRight" not in held_back or "Space" not in held_back:
                fail(f"the page scrolls on arrows or space (held back only: {held_back})")

            page.evaluate("document.getElementById('end').click(); korvanth.runTo(Infinity)")
            page.wait_for("korvanth.ended() === '1'", 30)
            if page.evaluate("document.getElementById('download').hidden"):
                fail("the recording is not offered for download at the end")
            recording = page.evaluate("korvanth.recording()")
            cut_recording_offered(page, recording)
            replay, replay_texts = replays_in_page(browser, address, cut, cut_at, work)
            versus = versus_in_page(browser, address, work)
            address_refusals(browser, address)
        expected_keys = ["60 return", "100 period right other z return"]
        lines = recording.splitlines()
        if lines[:3] != ["KORVANTH recording", lines[1], "seed 7"] or \
                lines[3:5] != expected_keys or not lines[-1].startswith("end "):
            fail("the recording does not hold the keys at the frames that took them (an "
                 "auto-repeated key is none):\n" + recording)
        path = os.path.join(work, "browser.krec")
        with open(path, "w") as f:
            f.write(recording)

        desktop = desktop_pictures(binary, path, [TITLE_FRAME, BATTLE_FRAME], work)
        differing = compare("title", title, desktop[TITLE_FRAME], title_texts)
        differing += compare(f"battle frame {BATTLE_FRAME}", battle, desktop[BATTLE_FRAME],
                             battle_texts)
        replayed = desktop_pictures(binary, desktop_krec, [REPLAY_FRAME], work)
        differing += compare(f"replay frame {REPLAY_FRAME}", replay, replayed[REPLAY_FRAME],
                             replay_texts)
        versus_desktop = desktop_pictures(binary, os.path.join(ROOT, VERSUS_GAME), VERSUS_FRAMES,
                                          work)
        for frame, (shot, texts) in versus.items():
            differing += compare(f"versus frame {frame}", shot, versus_desktop[frame], texts)
        if differing:
            fail(f"the pictures differ; they are kept in {work}")
        if not os.environ.get("KORVANTH_KEEP_PICTURES"):
            subprocess.run(["rm", "-rf", work])
        print(f"page_in_{TESTED[0]}: the page plays the desktop's game, picture for picture"
              + (f" (pictures in {work})" if os.environ.get("KORVANTH_KEEP_PICTURES") else ""))
        return 0
    except BROWSER_ERRORS as error:
        fail(f"{error}; pictures in {work}")
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
