#!/usr/bin/python3
"""The page in a real browser: headless Chromium over WebDriver, the page
served from build-web/ on 127.0.0.1.

    tests/web/PageTest.py BUILD_WEB VZT

BUILD_WEB is the folder scripts/web builds, VZT the desktop program, whose
frames and F2 files the page must give byte for byte (scripts/test runs it
when emscripten, Chromium, its driver and Selenium are there; about two and
a half minutes, most of it every entry in a fresh page).  Every wait is bounded;
the screenshots go to BUILD_WEB/screenshots/ and the figures (download size,
time to the notice, idle CPU, frame rates) to standard output.
"""
import functools
import gzip
import http.server
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.keys import Keys

WEB, VZT = (os.path.abspath(a) for a in sys.argv[1:3])
SHOTS = os.path.join(WEB, "screenshots")
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(what, probe, timeout=10.0):
    """probe() until it gives something true, at most timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        got = probe()
        if got or time.monotonic() > end:
            return got
        time.sleep(0.02)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=WEB))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(downloads):
    o = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--window-size=1024,820", "--disable-gpu",
              "--disable-background-networking", "--disable-extensions"):
        o.add_argument(a)
    o.add_experimental_option("prefs", {"download.default_directory": downloads,
                                        "download.prompt_for_download": False})
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
    d.set_page_load_timeout(30)
    d.set_script_timeout(30)
    return d


def tree_cpu_seconds(root):
    """CPU time (user + system) of root and every process below it."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append((int(pid), int(fields[11]) + int(fields[12])))
    total, todo = 0, [root]
    while todo:
        for pid, ticks in children.get(todo.pop(), []):
            total += ticks
            todo.append(pid)
    return total / os.sysconf("SC_CLK_TCK")


def screen_text(d):
    return d.execute_script("return document.getElementById('text').textContent")


def overlay(d):
    return d.execute_script("return document.getElementById('overlay').textContent")


def keys(d, *ks):
    for k in ks:
        ActionChains(d).send_keys(k).perform()
        time.sleep(0.15)


def canvas(d):
    """The canvas's size and its pixels as RGB bytes."""
    w, h, data = d.execute_script("""
        const c = document.getElementById('screen');
        const p = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < p.length; i += 4) s += String.fromCharCode(p[i], p[i + 1], p[i + 2]);
        return [c.width, c.height, btoa(s)];""")
    import base64
    return w, h, base64.b64decode(data)


def rendered(name, frame):
    """vzt --render's frame as RGB bytes, each DAC level as round(v * 255 / 63)."""
    with tempfile.TemporaryDirectory() as t:
        raw = os.path.join(t, "f.raw")
        subprocess.run([VZT, "--render", name, "--frame", str(frame), "--raw", raw], check=True, timeout=120)
        data = open(raw, "rb").read()
    pixels, dac = data[:64000], data[64000:]
    level = [(v * 255 + 31) // 63 for v in range(64)]
    rgb = [bytes(level[dac[3 * i + k]] for k in range(3)) for i in range(256)]
    return b"".join(rgb[p] for p in pixels)


def frame_of(d):
    m = re.search(r"frame (\d+)", overlay(d))
    return int(m.group(1)) if m else None


def fps_of(d):
    m = re.search(r"([\d.]+) fps", overlay(d))
    return float(m.group(1)) if m else None


def shot(d, name):
    os.makedirs(SHOTS, exist_ok=True)
    d.save_screenshot(os.path.join(SHOTS, name + ".png"))


def run_effect(d, name, menu_downs, list_downs):
    """From the group menu: open the group, run the entry, let it run."""
    keys(d, *([Keys.DOWN] * menu_downs), Keys.RETURN)
    check(wait_for("dialog", lambda: "Список эффектов" in screen_text(d)), f"{name}: its group's dialog opens")
    keys(d, *([Keys.DOWN] * list_downs), Keys.RETURN)
    started = wait_for("mode 13h", lambda: d.execute_script("return document.getElementById('screen').width") == 320)
    check(started, f"{name} runs (the canvas shows mode 13h)")
    check(wait_for("name", lambda: name in overlay(d)), f"{name}: the overlay names it")
    time.sleep(2.5)  # two measures of the rate
    fps = fps_of(d)
    print(f"figure {name} keeps {fps} frames a second at pace 70", flush=True)
    # As fast as possible (Alt-= from 70: 140, 280, 560, max), then back.
    alt = lambda k: ActionChains(d).key_down(Keys.ALT).send_keys(k).key_up(Keys.ALT).perform()
    for _ in range(4):
        alt("=")
    check(wait_for("max", lambda: "pace max" in overlay(d)), f"{name}: Alt-= reaches as fast as possible")
    time.sleep(2.5)
    print(f"figure {name} runs {fps_of(d)} frames a second as fast as possible", flush=True)
    for _ in range(4):
        alt("-")
    check(wait_for("70", lambda: "pace 70" in overlay(d)), f"{name}: Alt-- brings the pacing back to 70")
    return fps


def is_mode13(d):
    return d.execute_script("return document.getElementById('screen').width") == 320


def click_cell(d, col, row, double):
    """A click (or a double click) on a text cell of the canvas."""
    c = d.find_element("id", "screen")
    w, h = c.size["width"], c.size["height"]
    x, y = int((col + 0.5) * w / 80 - w / 2), int((row + 0.5) * h / 25 - h / 2)
    chain = ActionChains(d).move_to_element_with_offset(c, x, y)
    (chain.double_click() if double else chain.click()).perform()


def shoot_and_compare(d, downloads, name, n):
    """Alt-S downloads NAME-N.png, the indexed picture of the frame shown."""
    from PIL import Image
    ActionChains(d).key_down(Keys.ALT).send_keys("s").key_up(Keys.ALT).perform()
    png = os.path.join(downloads, f"{name}-{n}.png")
    check(wait_for("png", lambda: os.path.exists(png) and os.path.getsize(png) > 0, 10),
          f"{name}: Alt-S downloads {name}-{n}.png")
    if os.path.exists(png):
        image = Image.open(png)
        check(image.mode == "P" and image.size == (320, 200) and image.convert("RGB").tobytes() == rendered(name, n),
              f"{name}: the screenshot is the indexed picture of frame {n}")


def pause_and_compare(d, name, downloads=None):
    """Pause; the held frame is vzt --render's frame of the number the overlay names; one step on, too."""
    keys(d, Keys.PAUSE)
    check(wait_for("held", lambda: "PAUSED" in overlay(d)), f"{name}: Pause holds the machine")
    n = frame_of(d)
    w, h, pixels = canvas(d)
    check((w, h) == (320, 200) and n is not None and pixels == rendered(name, n),
          f"{name}: the paused canvas is vzt --render {name} --frame {n}")
    time.sleep(0.5)
    check(canvas(d)[2] == pixels and frame_of(d) == n, f"{name}: the frame holds while paused")
    if downloads:
        shoot_and_compare(d, downloads, name, n)
        before = tree_cpu_seconds(d.service.process.pid)
        time.sleep(3)
        paused = tree_cpu_seconds(d.service.process.pid) - before
        print(f"figure browser CPU with {name} paused: {paused:.2f} s over 3 s", flush=True)
        check(paused < 0.3, f"{name}: a paused effect uses (next to) no CPU")
    keys(d, ".")
    check(wait_for("step", lambda: frame_of(d) == n + 1), f"{name}: '.' steps one frame")
    check(canvas(d)[2] == rendered(name, n + 1), f"{name}: the stepped canvas is frame {n + 1}")
    keys(d, Keys.PAUSE)
    check(wait_for("resumed", lambda: "PAUSED" not in overlay(d)), f"{name}: Pause resumes")


def inspect_paused(d, name):
    """F9 on a paused frame: the probe reads the pixel under the mouse as
    vzt --render's --raw holds it, the palette page shows that frame's DAC,
    the blocks follow; F9 past the last block turns it off, and none of its
    keys ends the effect."""
    with tempfile.TemporaryDirectory() as t:
        keys(d, Keys.PAUSE)
        check(wait_for("held", lambda: "PAUSED" in overlay(d)), f"{name}: Pause holds the machine")
        n = frame_of(d)
        raw = os.path.join(t, "f.raw")
        subprocess.run([VZT, "--render", name, "--frame", str(n), "--raw", raw], check=True, timeout=120)
        data = open(raw, "rb").read()
    level = [(v * 255 + 31) // 63 for v in range(64)]
    rgb = lambda e: bytes(level[data[64000 + 3 * e + k]] for k in range(3))
    keys(d, Keys.F9)
    c = d.find_element("id", "screen")
    w, h = c.size["width"], c.size["height"]
    ActionChains(d).move_to_element_with_offset(c, int(160.5 * w / 320 - w / 2), int(190.5 * h / 200 - h / 2)).perform()
    i = data[320 * 190 + 160]
    want = "x 160 y 190  offset 60960  index %d  DAC %d,%d,%d = #%s" % (
        i, data[64000 + 3 * i], data[64000 + 3 * i + 1], data[64000 + 3 * i + 2], rgb(i).hex().upper())
    check(wait_for("probe", lambda: want in overlay(d)), f"{name}: the probe reads frame {n}: {want}")
    shot(d, "probe")
    keys(d, Keys.F9)
    check(wait_for("palette", lambda: " entry " in overlay(d)), f"{name}: F9 again shows the palette")
    cw, ch, pixels = canvas(d)
    # Swatches of 20 x 12; the read-out covers the first two rows of them.
    centre = lambda e: ((e // 16 * 12 + 6) * cw + e % 16 * 20 + 10) * 3
    check((cw, ch) == (320, 192) and all(pixels[centre(e):centre(e) + 3] == rgb(e) for e in range(32, 256)),
          f"{name}: the palette's swatches are the DAC of frame {n}")
    keys(d, Keys.F9, Keys.F9)
    check(wait_for("block", lambda: "FireBuf" in overlay(d)), f"{name}: the heat field is a page of its own")
    shot(d, "firebuf")
    keys(d, Keys.F9)
    check(wait_for("off", lambda: "offset" not in overlay(d) and canvas(d)[:2] == (320, 200)),
          f"{name}: F9 after the last block turns the inspector off")
    keys(d, Keys.PAUSE)
    check(wait_for("resumed", lambda: "PAUSED" not in overlay(d)), f"{name}: Pause resumes")
    alt = lambda k: ActionChains(d).key_down(Keys.ALT).send_keys(k).key_up(Keys.ALT).perform()
    for k in ("i", "c", "w", "c", "w"):
        alt(k)
    keys(d, Keys.F9, Keys.F9, Keys.F9, Keys.F9)
    time.sleep(0.5)
    check(is_mode13(d) and name in overlay(d) and frame_of(d) > n + 1 and "offset" not in overlay(d),
          f"{name}: the inspector's keys end nothing, and it is off again")


def every_entry(d, url):
    """Every entry of the catalogue, each in a fresh page (the random
    generator and the modules' state carry over from run to run, as in the catalogue), paused
    after a second, against vzt --render."""
    listing = subprocess.run([VZT, "--list"], check=True, capture_output=True, text=True, timeout=60).stdout
    groups = {}
    for line in listing.splitlines():
        group, name = line.split("\t")[:2]
        groups.setdefault(int(group), []).append(name)
    with tempfile.TemporaryDirectory() as t:
        subprocess.run([VZT, "--save-all", t], check=True, timeout=60)
        # Its frames depend on the time of day it started at, which the page does not tell.
        clocked = {n for n in os.listdir(t) if b"Randomize()" in open(os.path.join(t, n), "rb").read()}
    for group, names in sorted(groups.items()):
        for index, name in enumerate(names):
            if name in clocked:
                print(f"skip  {name}: seeds its generator from the clock", flush=True)
                continue
            d.get(url)
            wait_for("notice", lambda: "Внимание" in screen_text(d))
            keys(d, Keys.F12, Keys.RETURN)
            keys(d, Keys.HOME, *([Keys.DOWN] * (group - 1)), Keys.RETURN)
            wait_for("dialog", lambda: "Список эффектов" in screen_text(d))
            keys(d, Keys.HOME, *([Keys.DOWN] * index), Keys.RETURN)
            check(wait_for("run", lambda: is_mode13(d) and name in overlay(d), 20), f"{name} runs")
            time.sleep(1)
            keys(d, Keys.PAUSE)
            check(wait_for("held", lambda: "PAUSED" in overlay(d)), f"{name}: Pause holds the machine")
            n = frame_of(d)
            check(n is not None and canvas(d)[2] == rendered(name, n), f"{name}: the paused canvas is frame {n}")


def main():
    size = sum(len(gzip.compress(open(os.path.join(WEB, f), "rb").read(), 9))
               for f in ("index.html", "vzt.js", "vzt.wasm", "ZYVATROV.DAT"))
    print(f"figure download size, gzip -9: {size} bytes", flush=True)
    server = serve()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    downloads = tempfile.mkdtemp(prefix="vzt-page-")
    d = browser(downloads)
    try:
        d.get(url)
        check(wait_for("notice", lambda: "Внимание" in screen_text(d)), "the notice appears")
        print(f"figure time to the notice: {d.execute_script('return Module.vztFirstText'):.0f} ms", flush=True)
        shot(d, "notice")

        # Idle: the catalogue waits for input, and the browser with it.
        chrome = d.service.process.pid
        time.sleep(1)
        before = tree_cpu_seconds(chrome)
        time.sleep(4)
        idle = tree_cpu_seconds(chrome) - before
        print(f"figure browser CPU at the notice: {idle:.2f} s over 4 s", flush=True)
        check(idle < 0.4, "the page uses (next to) no CPU while the catalogue waits")

        keys(d, Keys.F12)  # the overlay: entry, frame, measured rate
        keys(d, Keys.RETURN)
        check(wait_for("menu", lambda: "Выход" in screen_text(d) and "Внимание" not in screen_text(d)),
              "Enter goes on to the group menu")
        keys(d, Keys.RETURN)
        check(wait_for("dialog", lambda: "Алгоритм пламени" in screen_text(d)), "Enter opens group 1")
        shot(d, "group")
        keys(d, Keys.ESCAPE)

        run_effect(d, "FIRE", 0, 1)
        shot(d, "fire")
        pause_and_compare(d, "FIRE", downloads)
        inspect_paused(d, "FIRE")
        keys(d, Keys.ESCAPE)
        check(wait_for("back", lambda: "Список эффектов" in screen_text(d)), "a key ends FIRE: back in its group")

        # The source window of FIRE, and F2 as a download.
        keys(d, Keys.TAB, Keys.TAB, Keys.RETURN)
        check(wait_for("source", lambda: "Сохранить" in screen_text(d)), "the source window opens")
        # A notch of the wheel scrolls the text three lines.
        lines = lambda: [line[:78] for line in screen_text(d).split("\n")]  # the text, not its scroll bar
        before = lines()
        c = d.find_element("id", "screen")
        ActionChains(d).scroll_from_origin(ScrollOrigin.from_element(c), 0, 100).perform()
        check(wait_for("scrolled", lambda: lines()[3:20] == before[6:23]), "the wheel scrolls the source three lines")
        keys(d, Keys.PAGE_DOWN)
        shot(d, "source")
        keys(d, Keys.F2)
        saved = os.path.join(downloads, "FIRE")
        check(wait_for("download", lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 10),
              "F2 downloads FIRE")
        with tempfile.TemporaryDirectory() as t:
            subprocess.run([VZT, "--save", "FIRE", t], check=True, timeout=60)
            desktop = open(os.path.join(t, "FIRE"), "rb").read()
        check(os.path.exists(saved) and open(saved, "rb").read() == desktop,
              "the download is byte for byte the desktop's F2 file")
        keys(d, Keys.ESCAPE)
        check(wait_for("dialog", lambda: "Список эффектов" in screen_text(d)), "Esc closes the source window")

        # The mouse: a double click on an entry runs it.
        click_cell(d, 10, 5, True)
        check(wait_for("run", lambda: is_mode13(d)), "a double click on an entry runs it")
        keys(d, Keys.ESCAPE)
        check(wait_for("back", lambda: not is_mode13(d)), "a key ends it")
        keys(d, Keys.ESCAPE)

        for name, group, entry in (("PHONG", 2, 2), ("TORE", 2, 0)):
            run_effect(d, name, group, entry)
            if name == "PHONG":
                shot(d, "phong")
            pause_and_compare(d, name)
            keys(d, Keys.ESCAPE, Keys.ESCAPE)
            # Back in the group menu with its first group focused.
            keys(d, Keys.HOME)
        keys(d, Keys.ESCAPE)
        check(wait_for("ended", lambda: "has ended" in overlay(d)), "Esc in the group menu ends the program, and the page says so")
        every_entry(d, url)
    finally:
        d.quit()
        server.shutdown()
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


main()
