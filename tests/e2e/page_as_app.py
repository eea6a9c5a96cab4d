#!/usr/bin/env python3
"""The page as an app, in a real Chromium: DevTools reads its manifest without an error and finds
it installable; its sounds decode in the browser to the desktop's WAV files' length and sound;
after one visit it reloads to the title and plays with the network off and its server gone; a
new version of the site is served at the next visit and kept offline in place of the old one; a
controller (the Gamepad API played by a script) moves the title menu and the battle cursor and
fires, to the same pictures and the same recording as the keys; and the canvas stands on whole
screen pixels at every size.

Usage: tests/e2e/page_as_app.py SITE   (from the repository root)
"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LONGEST_GAP_MS = 10  # a sound's length in the page against its WAV's
LEAST_SNR_DB = 10  # the page's sound against the WAV, sample for sample
TITLE = 70  # a frame of the title screen, the game stopped there

# The same moves by keys and by the controller, each at the frame it is taken: the title menu
# down and up, the battle begun, the attack tool (two tools back), the attack and its launcher,
# the cursor down and right on the computer's board (the D-pad, then the left stick), and fire.
# A picture is compared after each step.
MOVES = [
    (60, ["ArrowDown"], [("button", 13)]),
    (80, ["ArrowUp"], [("button", 12)]),
    (100, ["Enter"], [("button", 8)]),
    (140, [",", ","], [("button", 4), ("button", 4)]),
    (160, ["z", "z"], [("button", 0), ("button", 0)]),
    (180, ["ArrowDown", "ArrowRight"], [("button", 13), ("stick", 1, 0)]),
    (200, ["z"], [("button", 0)]),
]
LAST_FRAME = 320  # the missile in flight

# A controller in the standard layout whose buttons and stick the test sets; every reading the
# page takes is counted.
SCRIPTED_PAD = """
window.scriptedPad = { index: 0, id: 'KORVANTH scripted pad', mapping: 'standard',
  connected: true, timestamp: 0, axes: [0, 0, 0, 0],
  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
window.padReadings = 0;
Object.defineProperty(navigator, 'getGamepads', { value: () => {
  window.padReadings += 1;
  return [window.scriptedPad, null, null, null];
} });
"""


def fail(message):
    print(f"page_as_app: {message}", file=sys.stderr)
    sys.exit(1)


def say(message):
    print(f"page_as_app: {message}")


def shot(page):
    """The canvas's pixels, as PNG bytes."""
    data = page.evaluate("document.getElementById('screen').toDataURL('image/png')")
    return base64.b64decode(data.split(",", 1)[1])


def run_to(page, frames):
    page.evaluate(f"korvanth.runTo({frames})")
    page.wait_for(f"korvanth.frames() === {frames}", 60)


def game_version():
    """The game's version, as CMakeLists.txt's project() gives it to the build."""
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(korvanth VERSION ([0-9.]+)", f.read(), re.MULTILINE)
    if not found:
        fail("CMakeLists.txt names no version of the game")
    return found.group(1)


def site_version(page):
    return page.evaluate("document.querySelector('meta[name=\"korvanth-version\"]').content")


def offline_ready(page):
    """Waits until the service worker has kept the site and took the page over."""
    page.evaluate("navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||"
                  " new Promise((done) => navigator.serviceWorker.addEventListener("
                  "'controllerchange', done))).then(() => true)", timeout=60)


def wait_until(condition, seconds, what):
    start = time.monotonic()
    while not condition():
        if time.monotonic() - start > seconds:
            fail(f"waited {seconds} s for {what}")
        time.sleep(0.1)


def caches_kept(page):
    return sorted(page.evaluate("caches.keys()"))


def check_manifest(page):
    answer = page.command("Page.getAppManifest")
    if answer.get("errors"):
        fail(f"the manifest has errors: {answer['errors']}")
    manifest = json.loads(answer.get("data") or "{}")
    sizes = sorted(icon.get("sizes") for icon in manifest.get("icons", []))
    if manifest.get("name") != "KORVANTH" or manifest.get("short_name") != "KORVANTH" or \
            manifest.get("display") != "standalone" or not manifest.get("theme_color") or \
            sizes != ["192x192", "512x512"]:
        fail(f"the manifest lacks what an installed app needs: {manifest}")
    installable = page.command("Page.getInstallabilityErrors")
    if installable.get("installabilityErrors"):
        fail(f"the page cannot be installed: {installable['installabilityErrors']}")
    icon = page.evaluate("fetch(document.querySelector('link[rel=icon]').href).then(async (r) =>"
                         " [r.headers.get('Content-Type'), (await r.arrayBuffer()).byteLength])")
    if icon[0] != "image/png" or icon[1] < 1000:
        fail(f"the page's icon is not the game's: {icon}")
    say(f"the manifest reads without errors and the page is installable ({answer['url']})")


def check_sounds(page):
    """Each sound in the page's data, decoded by the browser, against the desktop's WAV."""
    names = page.evaluate("Module.FS.readdir('/assets/audio').filter(n => n.endsWith('.mp3'))")
    wavs = sorted(n for n in os.listdir(os.path.join(ROOT, "assets/audio")) if n.endswith(".wav"))
    if sorted(n[:-4] for n in names) != [n[:-4] for n in wavs]:
        fail(f"the page's sounds {names} are not the desktop's {wavs}")
    for name in wavs:
        found = page.evaluate(f"""(async () => {{
            const context = new OfflineAudioContext(1, 1, 44100);
            const mp3 = Module.FS.readFile('/assets/audio/' + {json.dumps(name[:-4] + '.mp3')});
            const page = await context.decodeAudioData(mp3.slice().buffer);
            const wav = await fetch('wav/' + encodeURIComponent({json.dumps(name)}))
                .then((r) => r.arrayBuffer()).then((b) => context.decodeAudioData(b));
            const a = wav.getChannelData(0), b = page.getChannelData(0);
            let signal = 0, noise = 0;
            for (let i = 0; i < Math.min(a.length, b.length); i++) {{
              signal += a[i] * a[i]; noise += (a[i] - b[i]) * (a[i] - b[i]);
            }}
            return [wav.duration, page.duration, 10 * Math.log10(signal / noise),
                    mp3.length];
        }})()""")
        wav_s, page_s, snr, size = found
        gap_ms = abs(wav_s - page_s) * 1000
        say(f"{name}: {page_s:.4f} s against {wav_s:.4f} s, {snr:.1f} dB, "
            f"{size} bytes against {os.path.getsize(os.path.join(ROOT, 'assets/audio', name))}")
        if gap_ms > LONGEST_GAP_MS or not snr >= LEAST_SNR_DB:
            fail(f"{name} in the page is not the desktop's sound")


def check_whole_pixels(browser, address):
    """At every size the canvas keeps its proportions on whole screen pixels."""
    page = browser.open(f"{address}?mute&stop=1")
    for width, height, ratio in [(1000, 1000, 1), (1280, 720, 1), (1366, 768, 1.25),
                                 (1920, 1080, 1), (2560, 1600, 2), (390, 844, 3), (911, 917, 1.5)]:
        page.command("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
        time.sleep(0.3)
        box = page.evaluate("(() => { const r = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height,"
                            " devicePixelRatio, document.getElementById('screen').className]; })()")
        left, top, w, h = (v * box[4] for v in box[:4])
        # The browser lays out in 64ths of a CSS pixel.
        whole = all(abs(v - round(v)) < 0.05 for v in (left, top, w, h))
        crisp = "crisp" in box[5]
        if not whole or abs(w / h - 850 / 750) > 0.01 or (crisp and round(w) % 850 != 0):
            fail(f"at {width} x {height} ({ratio}) the canvas stands at {left}, {top}, "
                 f"{w} x {h} screen pixels{' (crisp)' if crisp else ''}")
    page.command("Emulation.clearDeviceMetricsOverride")
    say("the canvas stands on whole screen pixels at every size")


def offline_and_versions(work, site_copy):
    """One visit, then the page reloaded with no network to the title and played; then a new
    version of the site served, and kept offline in place of the old one."""
    server = chromium.SiteServer(site_copy, 7919)
    try:
        with chromium.Chromium() as browser:
            url = f"{server.address}?seed=7&mute&stop={TITLE}"
            page = browser.open(url)
            page.wait_for(f"korvanth.frames() === {TITLE}", 60)
            title = shot(page)
            check_manifest(page)
            check_sounds(page)
            offline_ready(page)
            first = site_version(page)
            if caches_kept(page) != [f"korvanth-{first}"]:
                fail(f"after one visit the kept caches are {caches_kept(page)}")

            server.stop()
            page.command("Network.enable")
            page.command("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.command("Page.reload")
            page.wait_for("document.readyState === 'complete' && window.korvanth && "
                          f"korvanth.frames() === {TITLE}", 60)
            if shot(page) != title:
                fail("offline, the page reloads to another picture than the title")
            page.press("Enter")
            run_to(page, 400)
            if page.evaluate("korvanth.ended()") or page.evaluate("korvanth.time()") < 1:
                fail("offline, the battle does not run")
            say("offline, with the server gone, the page reloads to the title and plays")

            # A new version: one file changed, the site stamped again as the build does.
            with open(os.path.join(site_copy, "page.js"), "a") as f:
                f.write("\nwindow.korvanthSecondVersion = true;\n")
            subprocess.run([os.path.join(ROOT, "tools/stamp-site"), site_copy, game_version()],
                           check=True, stdout=subprocess.DEVNULL)
            server.start()
            page.command("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.command("Page.reload")
            page.wait_for(f"window.korvanth && korvanth.frames() === {TITLE}", 60)
            second = site_version(page)
            if second == first or not page.evaluate("window.korvanthSecondVersion === true"):
                fail(f"after a version change the page runs version {second}, not the new one")
            wait_until(lambda: caches_kept(page) == [f"korvanth-{second}"], 60,
                       "the new version's files kept in place of the old")
            time.sleep(1)
            if caches_kept(page) != [f"korvanth-{second}"]:
                fail(f"the old version's files are kept beside the new: {caches_kept(page)}")
            server.stop()
            page.command("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
            page.command("Page.reload")
            page.wait_for(f"window.korvanth && korvanth.frames() === {TITLE}", 60)
            if site_version(page) != second or \
                    not page.evaluate("window.korvanthSecondVersion === true"):
                fail("offline after a version change the old version is served")
            say(f"a new version ({first} to {second}) is served at once and kept offline alone")
    finally:
        server.stop()


def play_moves(browser, address, by_controller):
    """The moves by keys or by the scripted controller: a picture after each, and the
    recording."""
    page_url = f"{address}?seed=7&mute&record&stop={MOVES[0][0]}"
    if by_controller:
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})
        page = chromium.Page(browser, session["sessionId"])
        page.command("Page.enable")
        page.command("Runtime.enable")
        page.command("Page.addScriptToEvaluateOnNewDocument", {"source": SCRIPTED_PAD})
        page.command("Page.navigate", {"url": page_url})
        page.wait_for("document.readyState === 'complete'", 30)
    else:
        page = browser.open(page_url)
    pictures = []
    for frame, keys, pad_moves in MOVES:
        run_to(page, frame)
        if by_controller:
            if not page.evaluate("!document.getElementById('pad-strip').hidden"):
                fail("the key strip does not show the controller's keys")
            for move in pad_moves:
                pad_move(page, move)
        else:
            for key in keys:
                page.press(key)
        run_to(page, frame + 10)
        pictures.append(shot(page))
    run_to(page, LAST_FRAME)
    pictures.append(shot(page))
    page.evaluate("document.getElementById('end').click(); korvanth.runTo(Infinity)")
    page.wait_for("korvanth.ended() === '1'", 30)
    recording = page.evaluate("korvanth.recording()")
    if by_controller:
        # Pulled out: the strip goes.
        page.evaluate("window.scriptedPad.connected = false;"
                      "dispatchEvent(new Event('gamepaddisconnected'))")
        if not page.evaluate("document.getElementById('pad-strip').hidden"):
            fail("the controller's keys stay on the strip after it is pulled out")
    return pictures, recording


def pad_move(page, move):
    """A button pressed and let go, or the stick pushed and let go, each seen by the page."""
    def read():
        seen = page.evaluate("padReadings")
        page.wait_for(f"padReadings > {seen}", 5)

    if move[0] == "button":
        page.evaluate(f"scriptedPad.buttons[{move[1]}].pressed = true")
        read()
        page.evaluate(f"scriptedPad.buttons[{move[1]}].pressed = false")
    else:
        page.evaluate(f"scriptedPad.axes[0] = {move[1]}; scriptedPad.axes[1] = {move[2]}")
        read()
        page.evaluate("scriptedPad.axes[0] = 0; scriptedPad.axes[1] = 0")
    read()


def controller_as_keys(browser, address, work):
    keys_pictures, keys_recording = play_moves(browser, address, by_controller=False)
    pad_pictures, pad_recording = play_moves(browser, address, by_controller=True)
    if len(set(keys_pictures)) != len(keys_pictures):
        fail("the keys left a picture unchanged: the moves prove nothing")
    for step, (a, b) in enumerate(zip(keys_pictures, pad_pictures)):
        for who, data in (("keys", a), ("controller", b)):
            with open(os.path.join(work, f"{who}-{step}.png"), "wb") as f:
                f.write(data)
        if a != b:
            fail(f"after move {step} the controller's picture is not the keys' (in {work})")
    strip = lambda text: [line for line in text.splitlines()[3:] if not line.startswith("end ")]
    if strip(keys_recording) != strip(pad_recording):
        fail(f"the controller's recording is not the keys':\n{pad_recording}\n{keys_recording}")
    say(f"a controller plays {len(MOVES)} moves to the keys' {len(pad_pictures)} pictures and "
        "recording")


def main():
    if len(sys.argv) != 2:
        fail("usage: page_as_app.py SITE")
    site = sys.argv[1]
    if not os.path.isfile(os.path.join(site, "sw.js")):
        fail(f"no page in {site}: build the web version first")
    work = tempfile.mkdtemp(prefix="korvanth-app.")
    site_copy = os.path.join(work, "site")
    shutil.copytree(site, site_copy)
    # The desktop's sounds beside the page, to hear the page's against.
    shutil.copytree(os.path.join(ROOT, "assets/audio"), os.path.join(site_copy, "wav"))
    try:
        offline_and_versions(work, site_copy)
        server = chromium.SiteServer(site, 7919)
        try:
            with chromium.Chromium() as browser:
                controller_as_keys(browser, server.address, work)
                check_whole_pixels(browser, server.address)
        finally:
            server.stop()
    except chromium.BrowserError as error:
        fail(f"{error} (pictures in {work})")
    shutil.rmtree(work)
    say("the page installs, plays offline, takes a controller and stands on whole pixels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
