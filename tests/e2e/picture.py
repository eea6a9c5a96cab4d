"""Pixel checks on screenshots of the game window, for the end-to-end tests.

Pictures are read through ImageMagick's convert (PAM), so only the Python standard library is
needed. Colours are compared channel by channel with a small tolerance: what the renderer
blends may differ from exact arithmetic by a step or two.

Commands (each prints its result on one line or more; exit status 2 on bad use):
  tile SHOT X Y ASSET          the share (0..1) of the 50 x 50 pixels at (X, Y) that show ASSET
  find SHOT ASSET...           every place "ASSET X Y SHARE" where an ASSET shows whole: at least
                               90 % of its fully opaque pixels match there. Opaque pixels cover
                               whatever lies beneath, so this works over tiles as over the sky.
  text SHOT MASK X Y R G B [X0 Y0 X1 Y1]
                               "INK CLEAR" for a text drawn at (X, Y) in colour R G B, MASK being
                               its coverage (tests/e2e/text_mask.c): INK is the share of fully
                               inked pixels that show the colour, CLEAR the share of uninked
                               pixels of its box that do not. A text that stands there scores
                               near 1 on both; another text in its place falls short on both.
                               Only window pixels inside X0 <= x < X1, Y0 <= y < Y1 count when
                               given: a plain backdrop keeps CLEAR meaningful.
  which SHOT X Y R G B MASK...  the MASK whose text stands at (X, Y) in colour R G B: of those
                               whose INK and CLEAR (as for text) are both at least 0.99, the one
                               with the highest sum, the widest of equals. Texts alike miss only
                               a little ("Time: 13" drawn over "Time: 18"), and a text that
                               begins another ("Time: 2" in "Time: 20") can score as high.
                               Prints nothing when none stands there.
  watch WINDOW SECS OUT ASSET... [--until ASSET...]
                               grab the X window WINDOW (needs DISPLAY) over and over, for up
                               to SECS seconds, and print every place "MS ASSET X Y SHARE" where
                               an ASSET shows whole, MS counted from the start; stop after the
                               first grab that shows an --until ASSET, and leave that last grab
                               in OUT (a PPM). Grabbing through Xlib in one process keeps up
                               with short sights that a screenshot tool started anew would miss.
"""

import subprocess
import sys
import time

TOLERANCE = 8  # per channel, for pixels that must show an exact colour
TEXT_STANDS = 0.99  # INK and CLEAR of a text that stands there
TEXT_TOLERANCE = 48  # for text pixels: "shows the colour" against "clearly another colour"
FIND_SHARE = 0.9  # a moving interceptor may cover a little of a sought image


class Picture:
    def __init__(self, width, height, depth, data):
        self.width, self.height, self.depth, self.data = width, height, depth, data

    def pixel(self, x, y):
        at = (y * self.width + x) * self.depth
        return self.data[at : at + self.depth]

    def row_rgb(self, y):
        """One row as RGB bytes (the alpha channel dropped)."""
        at = y * self.width * self.depth
        row = self.data[at : at + self.width * self.depth]
        if self.depth == 3:
            return bytes(row)
        return bytes(b for i, b in enumerate(row) if i % 4 != 3)


def load(path):
    """An image as RGB (screenshots) or RGBA (assets with transparency), 8 bits a channel.
    PGM, PPM and PAM files are read directly (the tests keep screenshots and converted assets
    in these formats, which is quicker); anything else goes through convert."""
    if path.endswith((".pgm", ".ppm")):  # binary P5 or P6, as text_mask and import write them
        with open(path, "rb") as f:
            raw = f.read()
        header = raw.split(maxsplit=4)  # magic, width, height, maxval, data
        width, height = int(header[1]), int(header[2])
        depth = 1 if header[0] == b"P5" else 3
        size = width * height * depth
        if int(header[3]) > 255:  # import writes 16 bits a channel: keep the high bytes
            return Picture(width, height, depth, raw[len(raw) - 2 * size :: 2])
        return Picture(width, height, depth, raw[len(raw) - size :])
    if path.endswith(".pam"):
        with open(path, "rb") as f:
            raw = f.read()
    else:
        raw = subprocess.run(["convert", path, "-depth", "8", "pam:-"], check=True,
                             capture_output=True).stdout
    end = raw.index(b"ENDHDR\n") + len(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in raw[:end].split(b"\n")[1:-2])
    width, height, depth = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    if depth not in (3, 4):
        sys.exit(f"picture: {path} has {depth} channels, expected RGB or RGBA")
    return Picture(width, height, depth, raw[end:])


def close(a, b, tolerance):
    return all(abs(a[i] - b[i]) <= tolerance for i in range(3))


def tile(shot, x, y, asset):
    hits = 0
    for j in range(asset.height):
        for i in range(asset.width):
            hits += close(shot.pixel(x + i, y + j), asset.pixel(i, j), TOLERANCE)
    return hits / (asset.width * asset.height)


def opaque(asset):
    return [(i, j, asset.pixel(i, j)[:3]) for j in range(asset.height) for i in range(asset.width)
            if asset.depth == 3 or asset.pixel(i, j)[3] == 255]


def anchor(asset):
    """The longest run of opaque pixels in one row (at most 16 wide): (x, y, RGB bytes)."""
    best = (0, 0, 0)
    for j in range(asset.height):
        run = 0
        for i in range(asset.width + 1):
            if i < asset.width and (asset.depth == 3 or asset.pixel(i, j)[3] == 255):
                run += 1
                continue
            if run > best[2]:
                best = (i - run, j, run)
            run = 0
    x, y, run = best
    run = min(run, 16)
    return x, y, b"".join(bytes(asset.pixel(x + i, y)[:3]) for i in range(run))


def find(shot, asset):
    ax, ay, needle = anchor(asset)
    solid = opaque(asset)
    found = []
    for row in range(ay, shot.height - (asset.height - ay) + 1):
        line = shot.row_rgb(row)
        at = line.find(needle)
        while at >= 0:
            if at % 3 == 0:
                x, y = at // 3 - ax, row - ay
                if 0 <= x <= shot.width - asset.width:
                    share = sum(close(shot.pixel(x + i, y + j), c, TOLERANCE)
                                for i, j, c in solid) / len(solid)
                    if share >= FIND_SHARE:
                        found.append((x, y, share))
            at = line.find(needle, at + 1)
    return found


def text(shot, mask, x, y, colour, clip=None):
    x0, y0, x1, y1 = clip or (0, 0, shot.width, shot.height)
    ink = [0, 0]
    clear = [0, 0]
    for j in range(mask.height):
        for i in range(mask.width):
            if not (x0 <= x + i < x1 and y0 <= y + j < y1):
                continue
            cover = mask.pixel(i, j)[0]
            if cover not in (0, 255):
                continue  # antialiased edge: a blend, neither colour
            shows = close(shot.pixel(x + i, y + j), colour, TEXT_TOLERANCE)
            if cover == 255:
                ink[0] += shows
                ink[1] += 1
            else:
                clear[0] += not shows
                clear[1] += 1
    return ink[0] / max(ink[1], 1), clear[0] / max(clear[1], 1)


def which(shot, x, y, colour, masks):
    best, best_score = None, None
    for path, mask in masks:
        ink, clear = text(shot, mask, x, y, colour)
        score = (ink + clear, mask.width)
        if ink >= TEXT_STANDS and clear >= TEXT_STANDS and (best is None or score > best_score):
            best, best_score = path, score
    return best


def grab(window):
    """The window's pixels as an RGB Picture (24-bit visual: the server hands out BGRX)."""
    from Xlib import X  # only this command needs python3-xlib

    geometry = window.get_geometry()
    width, height = geometry.width, geometry.height
    raw = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    rgb = bytearray(width * height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]
    return Picture(width, height, 3, bytes(rgb))


def watch(window_id, seconds, out, assets, until):
    from Xlib import display

    window = display.Display().create_resource_object("window", window_id)
    images = [(path, load(path)) for path in assets + until]
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        shot = grab(window)
        ms = int(1000 * (time.monotonic() - start))
        done = False
        for path, image in images:
            for x, y, share in find(shot, image):
                print(f"{ms} {path} {x} {y} {share:.4f}", flush=True)
                done = done or path in until
        if done:
            with open(out, "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % (shot.width, shot.height) + shot.data)
            return


def main(argv):
    if len(argv) == 6 and argv[1] == "tile":
        print(f"{tile(load(argv[2]), int(argv[3]), int(argv[4]), load(argv[5])):.4f}")
    elif len(argv) >= 4 and argv[1] == "find":
        shot = load(argv[2])
        for path in argv[3:]:
            for x, y, share in find(shot, load(path)):
                print(f"{path} {x} {y} {share:.4f}")
    elif len(argv) in (9, 13) and argv[1] == "text":
        clip = tuple(int(c) for c in argv[9:13]) or None
        ink, clear = text(load(argv[2]), load(argv[3]), int(argv[4]), int(argv[5]),
                          tuple(int(c) for c in argv[6:9]), clip)
        print(f"{ink:.4f} {clear:.4f}")
    elif len(argv) >= 9 and argv[1] == "which":
        found = which(load(argv[2]), int(argv[3]), int(argv[4]), tuple(int(c) for c in argv[5:8]),
                      [(path, load(path)) for path in argv[8:]])
        if found:
            print(found)
    elif len(argv) >= 6 and argv[1] == "watch":
        rest = argv[5:]
        assets, until = (rest[: rest.index("--until")], rest[rest.index("--until") + 1 :]) \
            if "--until" in rest else (rest, [])
        watch(int(argv[2], 0), float(argv[3]), argv[4], assets, until)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
