#!/usr/bin/env python3
"""A match between two machines: two network namespaces made here, joined by a veth pair with
addresses of their own (10.71.17.1 and 10.71.17.2, inside the namespaces only), and 80 ms
+- 20 ms on the link each way (tc netem; where the kernel has no netem, a forwarder on the
second host holds every chunk of the match's connection as long, each way, and says so). On
the first host a relay, the site and a desktop game (player 1, the dummy drivers); on the
second Debian's chromium opens the page from the first and joins as player 2. The scripted
match of net_page_test.py is played to its end: the same pictures, the three recordings equal,
and the input delay printed. The namespaces go on every exit. Needs root; without namespaces
it says so and is skipped.

Usage: tests/e2e/two_hosts_test.py SITE DESKTOP_BINARY RELAY_BINARY   (from the repository root)
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import net_page_test as net  # noqa: E402

ROOT = net.ROOT
HOST_ONE, HOST_TWO = "10.71.17.1", "10.71.17.2"
LINK_DELAY = ["delay", "80ms", "20ms"]  # each way
FORWARDER_PORT = 8270

# Where tc has no netem: on the second host, a port that forwards to the relay on the first,
# each chunk held 80 ms +- 20 ms each way, in order (a later chunk never overtakes).
FORWARDER = """
import asyncio, random, sys
here, there, port = sys.argv[1], sys.argv[2], int(sys.argv[3])

async def pump(reader, writer):
    loop = asyncio.get_running_loop()
    held = asyncio.Queue()
    async def deliver():
        while True:
            due, data = await held.get()
            await asyncio.sleep(max(0, due - loop.time()))
            if not data:
                writer.close()
                return
            writer.write(data)
            await writer.drain()
    delivering = asyncio.create_task(deliver())
    last = 0
    while True:
        try:
            data = await reader.read(65536)
        except ConnectionError:
            data = b""
        last = max(last, loop.time() + random.uniform(0.06, 0.10))
        held.put_nowait((last, data))
        if not data:
            break
    await delivering

async def joined(reader, writer):
    far_reader, far_writer = await asyncio.open_connection(there, port)
    await asyncio.gather(pump(reader, far_writer), pump(far_reader, writer),
                         return_exceptions=True)

async def main():
    server = await asyncio.start_server(joined, here, %d)
    print("listening", flush=True)
    await server.serve_forever()

asyncio.run(main())
""" % FORWARDER_PORT

# The site's own server (tools/serve-site), on the first host's address rather than loopback.
SERVER = """
import functools, http.server, importlib.machinery, importlib.util, json, sys
loader = importlib.machinery.SourceFileLoader("serve_site", sys.argv[1])
site = importlib.util.module_from_spec(importlib.util.spec_from_loader("serve_site", loader))
loader.exec_module(site)
relay = json.dumps({"port": int(sys.argv[4])}).encode()
handler = functools.partial(type("SiteHandler", (site.Handler,), {"relay": relay}),
                            directory=sys.argv[2])
server = http.server.ThreadingHTTPServer((sys.argv[3], 8080), handler)
print("listening", flush=True)
server.serve_forever()
"""


def say(message):
    print(f"two_hosts_test: {message}", flush=True)


def ip(*words, check=True):
    return subprocess.run(["ip", *words], capture_output=True, text=True, check=check)


class Hosts:
    """The two namespaces and their link; gone when closed, whatever happened."""

    def __init__(self):
        tag = str(os.getpid() % 100000)
        self.one, self.two = f"korvanth-one-{tag}", f"korvanth-two-{tag}"
        self.made = []
        self.processes = []

    def make(self):
        ip("netns", "add", self.one)
        self.made.append(self.one)
        ip("netns", "add", self.two)
        self.made.append(self.two)
        ends = (f"kv1-{os.getpid() % 100000}", f"kv2-{os.getpid() % 100000}")
        ip("link", "add", ends[0], "netns", self.one, "type", "veth", "peer", "name", ends[1],
           "netns", self.two)
        for host, end, address in ((self.one, ends[0], HOST_ONE), (self.two, ends[1], HOST_TWO)):
            ip("-n", host, "link", "set", "lo", "up")
            ip("-n", host, "addr", "add", f"{address}/24", "dev", end)
            ip("-n", host, "link", "set", end, "up")
        self.netem = ""
        for host, end in ((self.one, ends[0]), (self.two, ends[1])):
            added = subprocess.run(["tc", "-n", host, "qdisc", "add", "dev", end, "root", "netem",
                                    *LINK_DELAY], capture_output=True, text=True)
            if added.returncode != 0:
                self.netem = added.stderr.strip() or "tc failed"

    def on(self, host):
        return ["ip", "netns", "exec", host]

    def start(self, command, **options):
        process = subprocess.Popen(command, **options)
        self.processes.append(process)
        return process

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for host in self.made:
            # Whatever still runs in it was started from here: it goes with the host.
            for pid in ip("netns", "pids", host, check=False).stdout.split():
                try:
                    os.kill(int(pid), signal.SIGKILL)
                except (ProcessLookupError, ValueError):
                    pass
            ip("netns", "del", host, check=False)
        self.made = []


def round_trip(hosts, host, port):
    """How long the relay at host:port takes to answer a request from the second host (it
    refuses a plain one at once): the link's round trip, five times."""
    timed = subprocess.run(
        [*hosts.on(hosts.two), sys.executable, "-c",
         "import socket, sys, time\n"
         "times = []\n"
         "for _ in range(5):\n"
         "    with socket.create_connection((sys.argv[1], int(sys.argv[2])), 5) as s:\n"
         "        start = time.monotonic()\n"
         "        s.sendall(b'GET / HTTP/1.1\\r\\nHost: relay\\r\\n\\r\\n')\n"
         "        s.recv(1)\n"
         "        times.append((time.monotonic() - start) * 1000)\n"
         "print(f'{min(times):.0f} to {max(times):.0f} ms')\n", host, str(port)],
        capture_output=True, text=True, timeout=60)
    return timed.stdout.strip() or "(not measured: " + timed.stderr.strip()[-200:] + ")"


def main():
    if len(sys.argv) != 4:
        net.fail("usage: two_hosts_test.py SITE DESKTOP_BINARY RELAY_BINARY")
    site, binary, relay_binary = (os.path.abspath(p) for p in sys.argv[1:])
    if not os.path.isfile(os.path.join(site, "index.html")):
        net.fail(f"no page in {site}: build the web version first")
    hosts = Hosts()
    # A stop from outside ends here too, through the same clean-up.
    for stop in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(stop, lambda number, _: sys.exit(128 + number))
    try:
        try:
            hosts.make()
        except (subprocess.CalledProcessError, FileNotFoundError) as cannot:
            detail = getattr(cannot, "stderr", "") or str(cannot)
            say(f"skipped: network namespaces cannot be made here ({detail.strip()})")
            return 0
        work = tempfile.mkdtemp(prefix="korvanth-two-hosts.")
        relay = net.Relay(relay_binary, os.path.join(work, "relay"), HOST_ONE,
                          hosts.on(hosts.one))
        hosts.processes.append(relay.process)
        if hosts.netem:
            # The page joins the relay through the forwarder on its own host.
            say(f"tc netem cannot delay the link here ({hosts.netem}): the match's connection "
                f"goes through a forwarder on {HOST_TWO} that holds it 80 ms +- 20 ms each way")
            forwarder = hosts.start([*hosts.on(hosts.two), sys.executable, "-c", FORWARDER,
                                     HOST_TWO, HOST_ONE, str(relay.port)],
                                    stdout=subprocess.PIPE, text=True)
            if forwarder.stdout.readline().strip() != "listening":
                net.fail("the forwarder did not start on the second host")
            forwarder.stdout.close()
            page_joins = (HOST_TWO, FORWARDER_PORT)
        else:
            say(f"hosts {HOST_ONE} and {HOST_TWO}, tc netem 80 ms +- 20 ms each way")
            page_joins = (HOST_ONE, relay.port)
        say(f"from the page's host a request to the relay is answered in "
            f"{round_trip(hosts, *page_joins)}")
        server = hosts.start([*hosts.on(hosts.one), sys.executable, "-c", SERVER,
                              os.path.join(ROOT, "tools/serve-site"), site, HOST_ONE,
                              str(relay.port)], stdout=subprocess.PIPE, text=True)
        if server.stdout.readline().strip() != "listening":
            net.fail("the site's server did not start on the first host")
        server.stdout.close()
        spy = net.spy_library(work)
        with chromium.Chromium(prefix=hosts.on(hosts.two)) as browser:
            delay = net.desktop_against_page(
                browser, f"http://{HOST_ONE}:8080/", relay, binary, spy, work,
                hosts.on(hosts.one), f"ws://{page_joins[0]}:{page_joins[1]}/deskpage")
        with open(os.path.join(work, "relay", "log")) as log:
            ended = [line.strip() for line in log if "input delay" in line]
        say(f"the desktop game on {HOST_ONE} and the page on {HOST_TWO}: the same pictures and "
            f"recordings, input delay {delay} frames ({delay / 270 * 1000:.0f} ms); the relay: "
            f"{ended[0] if ended else 'no line'}")
        shutil.rmtree(work, ignore_errors=True)
    finally:
        hosts.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
