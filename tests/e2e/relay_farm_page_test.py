#!/usr/bin/env python3
"""The page served over https through HAProxy (tools/relay-farm 3 --site) plays a match over
wss:// in Debian's chromium, which trusts the farm's certificate by its key's digest and by
nothing else. "Play a friend" there makes a wss:// address on the balancer; a desktop game joins
the same code over plain ws:// on the balancer's other port, reaches the same relay, and plays
the match to its end: the page says the other player left, and the page's, the desktop game's
and the relay's recordings are equal.

Usage: tests/e2e/relay_farm_page_test.py SITE DESKTOP_BINARY RELAY_BINARY (from the repository root)
"""

import base64
import glob
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import net_page_test as net  # noqa: E402

QUIT_FRAME = 400


def fail(message):
    print(f"relay_farm_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def key_digest(certificate):
    """The base64 SHA-256 of the certificate's public key, as chromium's
    --ignore-certificate-errors-spki-list takes it: this key is trusted, no other."""
    key = subprocess.run(["openssl", "x509", "-in", certificate, "-noout", "-pubkey"],
                         check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=key,
                         check=True, capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, binary, relay_binary = (os.path.abspath(a) for a in sys.argv[1:])
    work = tempfile.mkdtemp(prefix="korvanth-farm-page.")
    farm_folder = os.path.join(work, "farm")
    with open(os.path.join(work, "farm.err"), "w") as err:
        farm = subprocess.Popen([os.path.join(net.ROOT, "tools", "relay-farm"), "3", "--site", site,
                                 "--relay", relay_binary, "--keep", farm_folder],
                                stdout=subprocess.PIPE, stderr=err, text=True)
    try:
        said = [farm.stdout.readline() for _ in range(6)]
        farm.stdout.close()
        ws = re.match(r"(ws://127\.0\.0\.1:\d+/) ", said[0])
        certificate = re.search(r"its certificate: (\S+)\)", said[1])
        page_address = next((line.split()[2] for line in said if line.startswith("the page: ")),
                            None)
        if not (ws and certificate and page_address):
            fail(f"relay-farm said: {said}")
        spy = net.spy_library(work)
        flags = [f"--ignore-certificate-errors-spki-list={key_digest(certificate.group(1))}"]
        with chromium.Chromium(flags) as browser:
            page = browser.open(f"{page_address}?mute")
            page.wait_for("document.getElementById('friend') &&"
                          " !document.getElementById('friend').hidden", 60)
            page.evaluate("document.getElementById('friend').click()")
            deadline = time.monotonic() + 60
            while True:  # the page goes to its new address meanwhile
                try:
                    page.wait_for("location.search.includes('join=') && window.korvanth &&"
                                  " korvanth.matchState() === 'waiting to be joined'", 60)
                    break
                except chromium.BrowserError:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.1)
            join = urllib.parse.parse_qs(urllib.parse.urlparse(
                page.evaluate("location.href")).query)["join"][0]
            wss_port = urllib.parse.urlparse(page_address).port
            if not re.fullmatch(rf"wss://127\.0\.0\.1:{wss_port}/[a-z2-9]{{10}}", join):
                fail(f"the https page's match is at {join!r}, not wss:// on the balancer")
            if not page.evaluate("document.getElementById('share-code').hidden"):
                fail("the page shows a QR code of a loopback address, which no phone opens")
            code = join.rsplit("/", 1)[1]
            game = net.desktop_game(binary, spy, work, ws.group(1) + code,
                                    {30: ["Enter"], 60: [".", "ArrowRight", "z"]}, QUIT_FRAME)
            page.wait_for("korvanth.matchState() === 'playing 1' ||"
                          " korvanth.matchState() === 'waiting 1'", 60)
            page.wait_for("korvanth.ended() === '1'", 120)
            try:
                status = game.wait(30)
            except subprocess.TimeoutExpired:
                fail("the desktop game did not end with the match")
            if status != 0:
                fail(f"the desktop game ended with {status}: {net.said_by(game)}")
            if net.cover_text(page) != "The match has ended: the other player left the match.":
                fail(f"at the end the page says {net.cover_text(page)!r}")
            kept = glob.glob(os.path.join(farm_folder, "relay*", code + ".krec"))
            if len(kept) != 1:
                fail(f"the match's recording is in {len(kept)} relays' folders")
            recordings = {"the page's": page.evaluate("korvanth.recording()")}
            for name, path in (("the desktop's", os.path.join(work, "desktop.krec")),
                               ("the relay's", kept[0])):
                with open(path) as f:
                    recordings[name] = f.read()
            first = recordings["the page's"]
            if not first.splitlines() or not first.splitlines()[-1].startswith("end "):
                fail(f"the page's recording is not a whole one:\n{first[:300]}")
            for name, text in recordings.items():
                if text != first:
                    fail(f"{name} recording differs from the page's")
            print(f"relay_farm_page_test: the page over https and wss:// through HAProxy and "
                  f"the desktop game over ws:// played match {code} on "
                  f"{os.path.basename(os.path.dirname(kept[0]))}; the three recordings are "
                  f"equal, {first.splitlines()[-1]}")
    finally:
        farm.terminate()
        farm.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
