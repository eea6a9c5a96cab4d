#!/usr/bin/env python3
"""The assist in the page, in a real Chromium: on a phone (DevTools touch emulation at 390 x 844)
a game played by taps only: a tap on the title's item starts the battle, a tap on a tile moves
the cursor there and a second one uses the tool, the tool panel's halves change the tool, and
each touch button (hand over, take back, build, pause, resign, keys) does what its key does; the
strip under the canvas says what the game's assist says, and the enemy's words reach the live
region. The recording of that game holds keys only, and replayed in the page it gives the same
canvas, pixel for pixel, at every frame compared. On a desktop size the mouse does the same
(a right click is Escape) and there are no touch buttons. With ?assist=0 there is no strip, no
button and no pointing, and the canvas is the same picture; a replay shows a strip only when
asked. Both ways of holding a phone keep the picture, the strip and the buttons on the screen,
apart. In Firefox (--browser firefox), which emulates no touch screen, the desktop's mouse.

Usage: tests/e2e/page_assist_in_chromium.py [--browser firefox] SITE   (from the repository root)
"""

import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import firefox  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}
PHONE_SIDEWAYS = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True}
DESKTOP = {"width": 1280, "height": 900, "deviceScaleFactor": 1, "mobile": False}
TITLE_ITEM = (425, 350)  # "Declare War!", the title's first item, on the game's picture
HOME = (100, 150)  # the cursor's first tile, player 1's missile site
PANEL_LEFT = (670, 100)  # the tool panel's left half: the tool before
RESIGN_QUESTION = "Resign? q again to confirm, any other key to go on"


def fail(message):
    print(f"page_assist_in_chromium: {message}", file=sys.stderr)
    sys.exit(1)


def say(message):
    print(f"page_assist_in_chromium: {message}")


def open_page(browser, url, metrics, touch):
    if isinstance(browser, firefox.Firefox):
        page = browser.open("about:blank")
        page.set_viewport(metrics["width"], metrics["height"])
        page.navigate(url)
        return page
    page = browser.open("about:blank")
    page.command("Emulation.setDeviceMetricsOverride", metrics)
    if touch:
        page.command("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    page.command("Page.navigate", {"url": url})
    page.wait_for("document.readyState === 'complete'", 30)
    return page


def run_to(page, frames):
    page.evaluate(f"korvanth.runTo({frames})")
    page.wait_for(f"korvanth.frames() === {frames}", 60)


def on_screen(page, x, y):
    """A point of the game's picture where the canvas shows it, in CSS pixels."""
    box = page.evaluate("(() => { const r = document.getElementById('screen')"
                        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
    return box[0] + (x + 0.5) * box[2] / 850, box[1] + (y + 0.5) * box[3] / 750


def touch(page, left, top):
    """A finger on the screen at (left, top) in CSS pixels, and lifted."""
    page.command("Input.dispatchTouchEvent", {"type": "touchStart",
                                              "touchPoints": [{"x": left, "y": top}]})
    page.command("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def tap(page, x, y):
    """A finger's tap on the game's picture at (x, y)."""
    touch(page, *on_screen(page, x, y))


def click(page, x, y, button="left"):
    left, top = on_screen(page, x, y)
    if isinstance(page, firefox.Page):
        page.click(left, top, 2 if button == "right" else 0)
        return
    for kind in ("mousePressed", "mouseReleased"):
        page.command("Input.dispatchMouseEvent", {"type": kind, "x": left, "y": top,
                                                  "button": button, "clickCount": 1})


def press_button(page, key):
    """A tap on the touch button that sends `key`, where the page shows it."""
    box = page.evaluate(f"(() => {{ const b = document.querySelector('#touch-keys "
                        f"button[data-key=\"{key}\"]'); if (!b || b.offsetParent === null) "
                        f"return null; const r = b.getBoundingClientRect();"
                        f"return [r.left + r.width / 2, r.top + r.height / 2]; }})()")
    if box is None:
        fail(f"no touch button for {key} is shown")
    touch(page, *box)


def strip_words(page):
    """The strip's text on the page, its parts as the page laid them out."""
    return page.evaluate("Array.from(document.querySelectorAll('#strip span'))"
                         ".map((s) => s.textContent)")


def expect_strip(page, what, test):
    parts = strip_words(page)
    if not test(parts):
        fail(f"{what}: the strip says {parts}")


def canvas(page):
    return page.evaluate("document.getElementById('screen').toDataURL('image/png')")


def apart(page, names):
    """Each element's box within the viewport, none over another."""
    boxes = page.evaluate("(() => { const out = {}; for (const name of " + json.dumps(names) +
                          ") { const r = document.querySelector(name).getBoundingClientRect();"
                          " out[name] = [r.left, r.top, r.right, r.bottom]; }"
                          " out.view = [0, 0, innerWidth, innerHeight]; return out; })()")
    view = boxes.pop("view")
    for name, (left, top, right, bottom) in boxes.items():
        if right - left < 1 or bottom - top < 1 or left < view[0] - 0.5 or top < view[1] - 0.5 \
                or right > view[2] + 0.5 or bottom > view[3] + 0.5:
            return f"{name} at {[left, top, right, bottom]} is not within {view}"
    items = list(boxes.items())
    for i, (a, box_a) in enumerate(items):
        for b, box_b in items[i + 1:]:
            if box_a[0] < box_b[2] - 0.5 and box_b[0] < box_a[2] - 0.5 and \
                    box_a[1] < box_b[3] - 0.5 and box_b[1] < box_a[3] - 0.5:
                return f"{a} {box_a} lies over {b} {box_b}"
    return None


def played_by_taps(browser, address):
    """A battle on the phone by taps and the touch buttons only; the canvas at each stop, the
    recording."""
    page = open_page(browser, f"{address}?seed=7&mute&record&stop=60", PHONE, touch=True)
    page.wait_for("window.korvanth && korvanth.frames() === 60", 60)
    if page.evaluate("document.getElementById('touch-keys').hidden"):
        fail("a touch screen shows no touch buttons")
    problem = apart(page, ["#screen", "#strip", "#touch-keys"])
    if problem:
        fail(f"phone upright: {problem}")
    page.command("Emulation.setDeviceMetricsOverride", PHONE_SIDEWAYS)
    time.sleep(0.3)
    problem = apart(page, ["#screen", "#strip", "#touch-keys"])
    if problem:
        fail(f"phone sideways: {problem}")
    page.command("Emulation.setDeviceMetricsOverride", PHONE)
    time.sleep(0.3)
    expect_strip(page, "the title", lambda p: "F1: keys" in p and any(
        'Click "Declare War!"' in s for s in p))
    shots = {60: canvas(page)}

    def step(frame, then, act=None):
        if act:
            act()
        run_to(page, then)
        shots[then] = canvas(page)

    step(60, 100, lambda: tap(page, *TITLE_ITEM))
    expect_strip(page, "the battle begun by a tap on the title",
                 lambda p: p[0].startswith("Your turn") and p[1].startswith("Round 1")
                 and p[3] == "F1: keys")
    target = (200, 200)  # two tiles right and one down of the cursor: land
    step(100, 110, lambda: tap(page, target[0] + 20, target[1] + 30))
    if page.evaluate("korvanth.cursor()") != list(target):
        fail(f"a tap on the tile at {target} left the cursor at "
             f"{page.evaluate('korvanth.cursor()')}")
    step(110, 120, lambda: tap(page, target[0] + 5, target[1] + 45))  # z: an AA site
    step(120, 130, lambda: press_button(page, "p"))
    expect_strip(page, "paused", lambda p: "paused" in p[0])
    step(130, 140, lambda: press_button(page, "p"))
    expect_strip(page, "playing on", lambda p: "paused" not in p[0])
    step(140, 150, lambda: press_button(page, "q"))
    expect_strip(page, "resign asked", lambda p: p[2] == RESIGN_QUESTION)
    step(150, 160, lambda: press_button(page, "b"))  # not q: the battle goes on
    expect_strip(page, "resign called off", lambda p: p[2] != RESIGN_QUESTION
                 and p[0].startswith("Your turn"))
    # Enemy messages on: the panel's left half once (the last tool), then the cursor's tile,
    # which b brought home.
    before = strip_words(page)[2]
    step(160, 170, lambda: tap(page, *PANEL_LEFT))
    expect_strip(page, "the tool before (the guide counts it)", lambda p: p[2] != before)
    step(170, 180, lambda: tap(page, HOME[0] + 25, HOME[1] + 25))
    # The first missile as the guide says: the attack tool, aim, the missile site under the
    # cursor, a target, fire.
    step(180, 190, lambda: tap(page, *PANEL_LEFT))
    step(190, 200, lambda: tap(page, HOME[0] + 25, HOME[1] + 25))
    step(200, 210, lambda: tap(page, HOME[0] + 25, HOME[1] + 25))
    aim = (650, 550)  # a tile of the computer's board
    step(210, 220, lambda: tap(page, aim[0] + 25, aim[1] + 25))
    if page.evaluate("korvanth.cursor()") != list(aim):
        fail(f"aiming, a tap on {aim} left the cursor at {page.evaluate('korvanth.cursor()')}")
    step(220, 230, lambda: tap(page, aim[0] + 25, aim[1] + 25))
    expect_strip(page, "the missile fired", lambda p: "missile in flight" in p[0])
    # The flight ends and the enemy's words play: in the strip and in the live region.
    page.evaluate("korvanth.runTo(Infinity)")
    page.wait_for("document.getElementById('captions').textContent !== ''", 60)
    caption = page.evaluate("document.getElementById('captions').textContent")
    live = page.evaluate("document.getElementById('captions').getAttribute('aria-live')")
    if live != "polite" or len(caption) < 3:
        fail(f"the live region ({live}) holds {caption!r}")
    expect_strip(page, "the enemy's message", lambda p: "enemy message" in p[0])
    say(f"the live region says the enemy's words: {caption!r}")
    # The keys card holds the battle while it shows; a tap on it goes on.
    press_button(page, "F1")
    page.wait_for("!document.getElementById('keys-card').hidden", 5)
    held = page.evaluate("korvanth.frames()")
    time.sleep(0.5)
    if page.evaluate("korvanth.frames()") != held:
        fail("the battle ran on while the keys card showed")
    press_button(page, "F1")  # the card covers the buttons' row too: a tap anywhere goes on
    page.wait_for("document.getElementById('keys-card').hidden", 5)
    # The turn handed over and taken back, each at a frame the game stops at.
    stop = page.evaluate("korvanth.runTo(korvanth.frames() + 60), korvanth.frames() + 60")
    page.wait_for(f"korvanth.frames() === {stop}", 30)
    if stop <= held:
        fail("the battle did not go on after the keys card")
    shots[stop] = canvas(page)
    step(stop, stop + 10, lambda: press_button(page, "Enter"))
    expect_strip(page, "handed over", lambda p: p[0].startswith("The computer's turn"))
    step(stop + 10, stop + 20, lambda: press_button(page, "1"))
    expect_strip(page, "taken back", lambda p: p[0].startswith("Your turn"))
    page.evaluate("document.getElementById('end').click(); korvanth.runTo(Infinity)")
    page.wait_for("korvanth.ended() === '1'", 30)
    return shots, page.evaluate("korvanth.recording()")


def replayed(browser, address, served, recording, shots):
    """The recording of the tapped game, replayed in the page (no strip without ?assist=1), and
    its canvas at each frame compared."""
    with open(os.path.join(served, "taps.krec"), "w") as f:
        f.write(recording)
    last = max(shots)
    page = open_page(browser, f"{address}?replay=taps.krec&mute&stop={min(shots)}", DESKTOP,
                     touch=False)
    page.wait_for(f"window.korvanth && korvanth.frames() === {min(shots)}", 60)
    if not page.evaluate("document.getElementById('strip').hidden"):
        fail("a replay shows the strip without ?assist=1")
    differing = []
    for frame in sorted(shots):
        run_to(page, frame)
        if canvas(page) != shots[frame]:
            differing.append(frame)
    if differing:
        fail(f"the replay's canvas differs from the tapped game's at frames {differing}")
    say(f"the tapped game's recording replays to the same canvas at {len(shots)} frames, "
        f"up to frame {last}")
    page = open_page(browser, f"{address}?replay=taps.krec&mute&assist=1&stop=120", DESKTOP,
                     touch=False)
    page.wait_for("window.korvanth && korvanth.frames() === 120", 60)
    expect_strip(page, "a replay asked for with the assist", lambda p: p[1].startswith("Round 1"))


def without_assist(browser, address, title):
    """?assist=0 on a phone: no strip, no buttons, a tap is no key; the same canvas."""
    page = open_page(browser, f"{address}?seed=7&mute&record&assist=0&stop=60", PHONE,
                     touch=True)
    page.wait_for("window.korvanth && korvanth.frames() === 60", 60)
    hidden = page.evaluate("['strip', 'touch-keys'].map((id) => document.getElementById(id)"
                           ".hidden)")
    if hidden != [True, True]:
        fail(f"with ?assist=0 the strip and the buttons are hidden: {hidden}")
    if canvas(page) != title:
        fail("with ?assist=0 the title's canvas is not the assisted game's")
    tap(page, *TITLE_ITEM)
    run_to(page, 100)
    page.evaluate("document.getElementById('end').click(); korvanth.runTo(Infinity)")
    page.wait_for("korvanth.ended() === '1'", 30)
    keys = page.evaluate("korvanth.recording()").splitlines()[3:-1]
    if keys != ["100 quit"]:
        fail(f"with ?assist=0 a tap became keys: {keys}")
    say("?assist=0: no strip, no buttons, a tap is no key, the same canvas")


def on_the_desktop(browser, address):
    """A mouse at a desktop size: no touch buttons; a click starts, moves, and a right click is
    Escape."""
    page = open_page(browser, f"{address}?seed=7&mute&record&stop=60", DESKTOP, touch=False)
    page.wait_for("window.korvanth && korvanth.frames() === 60", 60)
    if not page.evaluate("document.getElementById('touch-keys').hidden"):
        fail("a desktop without a touch screen shows the touch buttons")
    problem = apart(page, ["#screen", "#strip"])
    if problem:
        fail(f"desktop: {problem}")
    click(page, *TITLE_ITEM)
    run_to(page, 100)
    click(page, 325, 275)
    run_to(page, 110)
    if page.evaluate("korvanth.cursor()") != [300, 250]:
        fail(f"a click on the tile at (300, 250) left the cursor at "
             f"{page.evaluate('korvanth.cursor()')}")
    click(page, 325, 275, "right")
    run_to(page, 120)
    # F1 shows the keys card and holds the battle; the next key only puts it away.
    page.press("F1")
    page.evaluate("korvanth.runTo(200)")
    time.sleep(0.5)
    if page.evaluate("[document.getElementById('keys-card').hidden, korvanth.frames()]") != \
            [False, 120]:
        fail("F1 did not show the keys card, or the battle ran on under it")
    # The card's own words follow the battle as it stands: the first tool, 20 s on the clock.
    words = page.evaluate("document.getElementById('card-now').innerText")
    for said in ("Your next missile", "1. The Attack tool: , twice",
                 "The computer takes the turn in 20 s"):
        if said not in words:
            fail(f"the keys card does not say {said!r}: {words!r}")
    page.press("z")
    page.wait_for("document.getElementById('keys-card').hidden && korvanth.frames() === 200", 10)
    page.evaluate("document.getElementById('end').click(); korvanth.runTo(Infinity)")
    page.wait_for("korvanth.ended() === '1'", 30)
    keys = page.evaluate("korvanth.recording()").splitlines()[3:-1]
    if keys != ["60 return", "100 right right right right down down", "110 escape", "200 quit"]:
        fail(f"the mouse's recording holds {keys}")
    say("a desktop's mouse: clicks as keys, a right click Escape, no touch buttons; F1's card "
        "holds the battle and is no key")


def main():
    words = sys.argv[1:]
    in_firefox = words[:1] == ["--browser"] and words[1:2] == ["firefox"]
    if in_firefox:
        words = words[2:]
    if len(words) != 1:
        fail("usage: page_assist_in_chromium.py [--browser firefox] SITE")
    site = words[0]
    if not os.path.isfile(os.path.join(site, "index.html")):
        fail(f"no page in {site}: build the web version first")
    work = tempfile.mkdtemp(prefix="korvanth-assist.")
    served = os.path.join(work, "site")
    shutil.copytree(site, served)
    server = chromium.SiteServer(served, 3571)
    try:
        address = server.address
        if in_firefox:
            with firefox.Firefox() as browser:
                on_the_desktop(browser, address)
            return 0
        with chromium.Chromium() as browser:
            shots, recording = played_by_taps(browser, address)
            say("a game by taps and buttons, its recording: " +
                " | ".join(recording.splitlines()[3:]))
            replayed(browser, address, served, recording, shots)
            without_assist(browser, address, shots[60])
            on_the_desktop(browser, address)
        return 0
    except (chromium.BrowserError, firefox.BrowserError) as error:
        fail(f"{error}")
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
