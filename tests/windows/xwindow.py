"""The window as a user meets it on an X server: found by its title, typed into and clicked with xdotool, looked at
through a screenshot (xwd). Used for both the Linux build and the Windows build under wine, so that both are driven
by the same keystrokes."""

import os
import struct
import subprocess
import time


class Timeout(AssertionError):
    pass


def wait_for(what, predicate, timeout=60.0, interval=0.2):
    """Polls predicate until it gives something true; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"waited {timeout:.0f} s for {what}")
        time.sleep(interval)


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout.strip()


def windows_named(title):
    out = xdotool("search", "--onlyvisible", "--name", f"^{title}$", check=False)
    return [int(w) for w in out.split()] if out else []


def top_windows():
    """The visible top-level windows, titled or not (wine leaves its dialogs untitled on a server without a window
    manager), apart from the screen-sized root and one-pixel helpers."""
    out = xdotool("search", "--onlyvisible", "--maxdepth", "1", "--name", "", check=False)
    found = set()
    for window in (int(w) for w in out.split()) if out else []:
        try:
            _, _, width, height = geometry(window)
        except AssertionError:
            continue  # gone meanwhile
        if 50 < width < 1280 and 50 < height < 1024:
            found.add(window)
    return found


def wait_new_window(before, what, timeout=60.0):
    return wait_for(what, lambda: next(iter(top_windows() - before), None), timeout)


def wait_window(title, timeout=60.0):
    return wait_for(f"a window titled {title!r}", lambda: (windows_named(title) or [None])[0], timeout)


def focused_window():
    out = xdotool("getwindowfocus", "-f", check=False)
    return int(out) if out.isdigit() else None


def window_name(window):
    return xdotool("getwindowname", window, check=False)


def geometry(window):
    """(x, y, width, height) of the window on the screen."""
    out = xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def keys(*names, delay_ms=30):
    for name in names:
        xdotool("key", "--delay", delay_ms, name)
        time.sleep(delay_ms / 1000)


def type_text(text, delay_ms=40):
    xdotool("type", "--delay", delay_ms, text)


def click(window, x, y):
    """A left click at (x, y) inside the window."""
    xdotool("mousemove", "--window", window, x, y)
    time.sleep(0.1)
    xdotool("click", 1)


def screenshot(display=None):
    """The whole screen as (width, height, pixel(x, y) -> (r, g, b))."""
    env = dict(os.environ)
    if display:
        env["DISPLAY"] = display
    data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, env=env).stdout
    header = struct.unpack(">25I", data[:100])
    header_size, pixmap_width, pixmap_height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask, ncolors = header[14], header[15], header[16], header[19]
    if bits_per_pixel not in (24, 32):
        raise AssertionError(f"screenshot: {bits_per_pixel} bits per pixel are not read here")
    step = bits_per_pixel // 8
    pixels = data[header_size + 12 * ncolors:] + b"\0"
    order = "<I" if byte_order == 0 else ">I"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [(mask, shift(mask)) for mask in (red_mask, green_mask, blue_mask)]

    def pixel(x, y):
        (value,) = struct.unpack_from(order, pixels, y * bytes_per_line + step * x)
        if step == 3:
            value = value & 0xFFFFFF if order == "<I" else value >> 8
        return tuple((value & mask) >> s for mask, s in shifts)

    return pixmap_width, pixmap_height, pixel


def count_colour(window, colour, right=None, bottom=None):
    """How many pixels of exactly this colour the window shows (only in its top-right corner of that size)."""
    x0, y0, width, height = geometry(window)
    if right is not None:
        x0, width = x0 + width - right, right
    if bottom is not None:
        height = min(height, bottom)
    screen_width, screen_height, pixel = screenshot()
    count = 0
    for y in range(max(0, y0), min(screen_height, y0 + height)):
        for x in range(max(0, x0), min(screen_width, x0 + width)):
            if pixel(x, y) == colour:
                count += 1
    return count


def save_png(path, window=None):
    """The screen, or one window of it, as a PNG file (for a person to look at)."""
    import zlib

    screen_width, screen_height, pixel = screenshot()
    x0, y0, width, height = geometry(window) if window else (0, 0, screen_width, screen_height)
    rows = bytearray()
    for y in range(max(0, y0), min(screen_height, y0 + height)):
        rows.append(0)
        for x in range(max(0, x0), min(screen_width, x0 + width)):
            rows.extend(pixel(x, y))
    width = min(screen_width, x0 + width) - max(0, x0)
    height = min(screen_height, y0 + height) - max(0, y0)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        file.write(chunk(b"IEND", b""))
