#!/usr/bin/python3
"""The page in a real browser: headless Chromium over WebDriver, the page
served from build-web/ on 127.0.0.1.

    tests/web/PageTest.py BUILD_WEB VZT

BUILD_WEB is the folder scripts/web builds, VZT the desktop program, whose
frames and F2 files the page must give byte for byte (scripts/test runs it
when emscripten, Chromium, its driver and Selenium are there; about two
minutes, most of it every entry opened by its link).  Every wait is bounded;
the screenshots (the desktop width with the source beside FIRE, the gallery,
a phone at 390 x 844) go to BUILD_WEB/screenshots/ and the figures (the
page's size, time to the notice, idle CPU, frame rates) to standard output.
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
    for a in ("--headless=new", "--no-sandbox", "--window-size=1400,900", "--disable-gpu",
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


def rendered(name, frame, clock=()):
    """vzt --render's frame as RGB bytes, each DAC level as round(v * 255 / 63)."""
    with tempfile.TemporaryDirectory() as t:
        raw = os.path.join(t, "f.raw")
        subprocess.run([VZT, "--render", name, "--frame", str(frame), *clock, "--raw", raw], check=True, timeout=120)
        data = open(raw, "rb").read()
    pixels, dac = data[:64000], data[64000:]
    level = [(v * 255 + 31) // 63 for v in range(64)]
    rgb = [bytes(level[dac[3 * i + k]] for k in range(3)) for i in range(256)]
    return b"".join(rgb[p] for p in pixels)


def screen_of(d):
    """What the page says shows (notice, menu, group, source, question, effect, paused, ended) and its address."""
    return d.execute_script("return [Module.vztScreen ? Module.vztScreen.screen : '', location.hash]")


def held_frame(d, name):
    """The frame the address names while NAME is held (#NAME/N), else None."""
    m = re.fullmatch(rf"#{name}/(\d+)", screen_of(d)[1])
    return int(m.group(1)) if m and screen_of(d)[0] == "paused" else None


def new_download(downloads, before, timeout=10):
    """The one file that came into downloads since the listing before."""
    got = wait_for("download", lambda: [f for f in set(os.listdir(downloads)) - before
                                         if not f.endswith(".crdownload") and os.path.getsize(os.path.join(downloads, f)) > 0],
                   timeout)
    return os.path.join(downloads, got[0]) if got else None


def desktop_f2(name):
    with tempfile.TemporaryDirectory() as t:
        subprocess.run([VZT, "--save", name, t], check=True, timeout=60)
        return open(os.path.join(t, name), "rb").read()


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


def pause_and_compare(d, name, downloads=None, variant=()):
    """Pause; the held frame is vzt --render's frame (with variant: --try N) of the number the overlay names; one step on, too."""
    keys(d, Keys.PAUSE)
    check(wait_for("held", lambda: "PAUSED" in overlay(d)), f"{name}: Pause holds the machine")
    n = frame_of(d)
    w, h, pixels = canvas(d)
    check((w, h) == (320, 200) and n is not None and pixels == rendered(name, n, variant),
          f"{name}: the paused canvas is vzt --render {name} {' '.join(variant)} --frame {n}")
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
    check(canvas(d)[2] == rendered(name, n + 1, variant), f"{name}: the stepped canvas is frame {n + 1}")
    keys(d, Keys.PAUSE)
    check(wait_for("resumed", lambda: "PAUSED" not in overlay(d)), f"{name}: Pause resumes")


def try_buttons(d):
    """TORE's Try items beside its source: a button runs the variant, as its digit does on the desktop."""
    keys(d, Keys.ESCAPE)
    check(wait_for("group", lambda: screen_of(d)[0] == "group"), "a key ends TORE: back in its group")
    buttons = lambda: d.execute_script(
        "return [...document.querySelectorAll('#source-actions button')].map(b => [b.dataset.try, b.textContent, b.disabled])")
    check(wait_for("buttons", lambda: [b[0] for b in buttons()] == ["1", "2", "3"] and not any(b[2] for b in buttons())),
          f"TORE's source has a button for each Try item: {buttons()}")
    check(buttons()[0][1] == "Try 1 SetPal(i, 0, i, i)", "a button names its change")
    # TORE draws no random numbers: the frames of a variant run after the
    # entry are a fresh program's.
    d.execute_script("document.querySelector('#source-actions button[data-try=\"1\"]').click()")
    check(wait_for("variant", lambda: is_mode13(d)), "the button Try 1 runs TORE's Try item 1")
    check(wait_for("named", lambda: "TORE, try 1: SetPal(i, 0, i, i)" in overlay(d)), "the overlay names the variant")
    check(all(b[2] for b in buttons()), "while it runs the buttons wait")
    time.sleep(1)
    pause_and_compare(d, "TORE", variant=("--try", "1"))
    keys(d, Keys.ESCAPE)
    check(wait_for("back", lambda: screen_of(d)[0] == "group"), "a key ends the variant: back in the group dialog")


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
    # The first F9 from the strip of keys, which offers it while paused.
    tapped = d.execute_script("const b = [...document.querySelectorAll('#keys button')].find(b => b.dataset.key === 'F9');"
                              "if (b) b.click(); return !!b;")
    check(tapped, f"{name}: the paused strip offers F9 inspect")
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
    """Every entry of the catalogue, each opened by its link (#NAME: a fresh
    program, as vzt --render's), paused after a second, against vzt --render."""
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
        for name in names:
            if name in clocked:
                print(f"skip  {name}: seeds its generator from the clock", flush=True)
                continue
            d.get("about:blank")
            d.get(f"{url}#{name}")
            check(wait_for("run", lambda: is_mode13(d) and screen_of(d) == ["effect", f"#{name}"], 20),
                  f"#{name} runs {name}")
            time.sleep(1)
            keys(d, Keys.PAUSE)
            n = wait_for("held", lambda: held_frame(d, name))
            check(n is not None and canvas(d)[2] == rendered(name, n), f"{name}: the paused canvas is frame {n}")


def links_and_source(d, url, downloads):
    """Links to entries, the address following the learner, and the source beside the picture."""
    # #FIRE: FIRE runs in a fresh program, so its frames are vzt --render's.
    d.get("about:blank")
    d.get(url + "#FIRE")
    check(wait_for("run", lambda: is_mode13(d) and screen_of(d) == ["effect", "#FIRE"]), "#FIRE opens with FIRE running")
    time.sleep(0.7)
    keys(d, Keys.PAUSE)
    n = wait_for("held", lambda: held_frame(d, "FIRE"))
    check(n is not None and canvas(d)[2] == rendered("FIRE", n), f"#FIRE: the paused canvas is frame {n}, the address #FIRE/{n}")
    # #FIRE/120 (opened from the address bar: a fresh program again), then
    # a step with '.' and one with the keypad's decimal key.
    d.get(url + "#FIRE/120")
    check(wait_for("held", lambda: held_frame(d, "FIRE") == 120, 20) and canvas(d)[2] == rendered("FIRE", 120),
          "#FIRE/120 holds FIRE at frame 120")
    history = d.execute_script("return history.length")
    for key, want in ((".", 121), (Keys.DECIMAL, 122)):
        keys(d, key)
        check(wait_for("step", lambda: held_frame(d, "FIRE") == want) and canvas(d)[2] == rendered("FIRE", want),
              f"{'the keypad decimal key' if key == Keys.DECIMAL else repr(key)} steps to frame {want}, the address follows")
    # The run ends: FIRE's group dialog with FIRE focused, and its source beside it.
    keys(d, Keys.PAUSE, Keys.ESCAPE)
    check(wait_for("dialog", lambda: screen_of(d) == ["group", "#FIRE"] and "Алгоритм пламени" in screen_text(d)),
          "a key ends FIRE: its group's dialog, the address #FIRE")
    desktop = desktop_f2("FIRE")
    pane = lambda: d.execute_script("return [document.getElementById('source-name').textContent, "
                                    "document.getElementById('source-text').textContent]")
    check(wait_for("pane", lambda: pane() == ["FIRE", desktop.decode("cp866").replace("\r\n", "\n")]),
          "the source pane shows FIRE's text as the archive holds it, decoded")
    before = set(os.listdir(downloads))
    d.find_element("id", "download").click()
    got = new_download(downloads, before)
    check(got is not None and open(got, "rb").read() == desktop, "the pane's Download gives F2's bytes")
    keys(d, Keys.DOWN)
    check(wait_for("follows", lambda: screen_of(d) == ["group", "#GLASS"]), "the address follows the list's focus (#GLASS)")
    check(d.execute_script("return history.length") == history, "the address follows without adding to the history")
    check(wait_for("pane", lambda: pane()[0] == "GLASS"), "so does the source pane")
    keys(d, Keys.ESCAPE)
    check(wait_for("menu", lambda: screen_of(d) == ["menu", ""]), "in the group menu the address names no entry")
    # A name in any case is the entry's; a name that is no entry opens the notice and says so.
    d.get(url + "#phong")
    check(wait_for("run", lambda: screen_of(d) == ["effect", "#PHONG"]), "#phong runs PHONG")
    d.get(url + "#NOSUCH/12")
    message = lambda: d.execute_script("return document.getElementById('message').textContent")
    check(wait_for("notice", lambda: "Внимание" in screen_text(d) and "no catalogue entry named 'NOSUCH'" in message()),
          "#NOSUCH/12 opens the notice with a line saying there is no such entry")
    shot(d, "link-to-no-entry")


def gallery(d, url):
    """Every entry's thumbnail is every second pixel of its frame 120, in
    catalogue order with its two descriptions, and a link that runs it."""
    from PIL import Image
    import io
    import urllib.request
    listing = subprocess.run([VZT, "--list"], check=True, capture_output=True, text=True, timeout=60).stdout
    names = [line.split("\t")[1] for line in listing.splitlines()]
    d.get("about:blank")
    d.get(url)
    wait_for("notice", lambda: "Внимание" in screen_text(d))
    items = d.execute_script("""return [...document.querySelectorAll('#thumbs a')].map(a =>
        [a.getAttribute('href'), a.querySelector('img').getAttribute('src'), a.textContent])""")
    check([i[0] for i in items] == ["#" + n for n in names], "the gallery links every entry, in catalogue order")
    check(all(len(i[2]) > len(n) + 20 for i, n in zip(items, names)), "each with its descriptions")
    base = url.rsplit("/", 1)[0]
    wrong = []
    for name, (href, src, _) in zip(names, items):
        with urllib.request.urlopen(f"{base}/{src}") as r:
            png = r.read()
        image = Image.open(io.BytesIO(png)).convert("RGB")
        frame = rendered(name, 120, ("--time", "12:00:00.00"))  # the build's time of day, for RAIN
        want = b"".join(frame[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3] for y in range(0, 200, 2) for x in range(0, 320, 2))
        if image.size != (160, 100) or image.tobytes() != want:
            wrong.append(name)
    check(len(items) == len(names) and not wrong, f"every thumbnail is its frame 120, every second pixel (not: {wrong})")
    d.execute_script("window.scrollTo(0, document.getElementById('gallery').offsetTop - 10)")
    time.sleep(0.3)
    shot(d, "gallery")
    d.execute_script("document.querySelector('#thumbs a[href=\"#TORE\"]').click()")
    check(wait_for("run", lambda: is_mode13(d) and screen_of(d) == ["effect", "#TORE"], 20), "a thumbnail's click runs its entry")


def key_strip(d, url, downloads):
    """The strip's buttons send the keys of the screen that shows, the way
    from the notice to the end and back again."""
    d.get("about:blank")
    d.get(url)
    wait_for("notice", lambda: "Внимание" in screen_text(d))

    def press(key):
        d.execute_script(f"[...document.querySelectorAll('#keys button')].find(b => b.dataset.key === {key!r}).click()")

    steps = [  # button, the screen and address after it
        ("Enter", ["menu", ""]), ("Enter", ["group", "#DEMOVGA"]), ("ArrowDown", ["group", "#FIRE"]),
        ("Enter", ["effect", "#FIRE"]), ("Pause", ["paused", None]), (".", ["paused", None]),
        ("Pause", ["effect", "#FIRE"]), ("Escape", ["group", "#FIRE"]), ("Tab", ["group", "#FIRE"]),
        ("Tab", ["group", "#FIRE"]), ("Enter", ["source", "#FIRE"]), ("F2", ["source", "#FIRE"]),
        ("Escape", ["group", "#FIRE"]), ("Escape", ["menu", ""]), ("Escape", ["ended", ""]),
    ]
    held = None
    for key, want in steps:
        before = set(os.listdir(downloads))
        press(key)
        got = wait_for(key, lambda: (lambda s: s[0] == want[0] and (want[1] is None or s[1] == want[1]))(screen_of(d)))
        if want[0] == "paused":
            n = wait_for("held", lambda: held_frame(d, "FIRE"))
            got = got and n is not None and (held is None or n == held + 1)
            held = n
        if key == "F2":
            saved = new_download(downloads, before)
            got = got and saved is not None and open(saved, "rb").read() == desktop_f2("FIRE")
        check(bool(got), f"the strip's {key} on the way gives {want[0]} {want[1] or ''}")
    # The end keeps a way back, and takes no more input.
    d.execute_script("for (let i = 0; i < 200000; ++i) window.dispatchEvent(new MouseEvent('mousemove', {clientX: i % 500}))")
    check(d.execute_script("return Module.vztEvents.length") == 0, "after the end 200,000 mouse moves queue nothing")
    check("has ended" in overlay(d) and d.find_element("id", "again").is_displayed() and
          not d.find_element("id", "screen").is_displayed(), "the end says so, with Start again in the picture's place")
    shot(d, "ended")
    d.find_element("id", "again").click()
    check(wait_for("notice", lambda: "Внимание" in screen_text(d) and screen_of(d)[0] == "notice"), "Start again starts the program again")


def phone(url):
    """A phone, 390 x 844 with touch: the strip is the keyboard, a tap ends a
    running effect, the text screen keeps legible cells and scrolls sideways."""
    o = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-extensions"):
        o.add_argument(a)
    o.add_experimental_option("mobileEmulation", {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3, "touch": True}})
    d = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)
    d.set_page_load_timeout(30)
    try:
        d.get(url + "#DEMOVGA")
        check(wait_for("run", lambda: is_mode13(d) and screen_of(d)[0] == "effect"), "phone: #DEMOVGA runs")
        shot(d, "phone-effect")
        r = d.execute_script("const r = document.getElementById('screen').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]")
        check(r[2] <= 390, "phone: an effect fits the screen's width")
        def tap(x, y):
            for t in ("touchStart", "touchEnd"):
                d.execute_cdp_cmd("Input.dispatchTouchEvent",
                                  {"type": t, "touchPoints": [{"x": int(x), "y": int(y)}] if t == "touchStart" else []})

        def strip(key):
            d.execute_script(f"[...document.querySelectorAll('#keys button')].find(b => b.dataset.key === {key!r}).click()")

        tap(r[0] + r[2] / 2, r[1] + r[3] / 2)
        check(wait_for("back", lambda: screen_of(d) == ["group", "#DEMOVGA"]), "phone: a tap ends the running effect")
        r = d.execute_script("const r = document.getElementById('screen').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]")
        check(r[2] >= 640 and d.find_element("id", "hint").is_displayed(), "phone: the text screen keeps 8-pixel cells, with a hint to swipe")
        shot(d, "phone-group")
        # Taps on the text screen are clicks: the list's second entry, then "Показать описание".
        cell = lambda col, row: (r[0] + (col + 0.5) * r[2] / 80, r[1] + (row + 0.5) * r[3] / 25)
        tap(*cell(30, 5))
        check(wait_for("focus", lambda: screen_of(d) == ["group", "#FIRE"]), "phone: a tap on an entry focuses it")
        tap(*cell(45, 19))
        check(wait_for("source", lambda: screen_of(d) == ["source", "#FIRE"]), "phone: a tap on Показать описание shows the source")
        strip("Escape")
        check(wait_for("group", lambda: screen_of(d) == ["group", "#FIRE"]), "phone: the strip's Esc closes the source window")
        strip("Escape")
        check(wait_for("menu", lambda: screen_of(d) == ["menu", ""]), "phone: the strip's Esc leaves the group dialog")
    finally:
        d.quit()


def broken_script(web):
    """A vzt.js cut short, or missing, is said in the overlay's place."""
    for case, cut in (("cut short", True), ("missing", False)):
        with tempfile.TemporaryDirectory() as t:
            for f in os.listdir(web):
                if f != "vzt.js":
                    os.symlink(os.path.join(web, f), os.path.join(t, f))
            if cut:
                data = open(os.path.join(web, "vzt.js"), "rb").read()
                open(os.path.join(t, "vzt.js"), "wb").write(data[:len(data) // 2])
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=t))
            threading.Thread(target=server.serve_forever, daemon=True).start()
            d = browser(t)
            try:
                d.get(f"http://127.0.0.1:{server.server_address[1]}/index.html")
                check(wait_for("said", lambda: "could not start" in overlay(d)), f"a vzt.js {case} is said: {overlay(d)!r}")
            finally:
                d.quit()
                server.shutdown()


def main():
    files = ["index.html", "vzt.js", "vzt.wasm", "ZYVATROV.DAT", "gallery.js"] + \
        ["gallery/" + f for f in sorted(os.listdir(os.path.join(WEB, "gallery")))]
    raw = sum(os.path.getsize(os.path.join(WEB, f)) for f in files)
    size = sum(len(gzip.compress(open(os.path.join(WEB, f), "rb").read(), 9)) for f in files)
    print(f"figure the page's size: {raw} bytes, gzip -9: {size} bytes", flush=True)
    check(size < 1_000_000, "the page is under 1 MB compressed")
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
        keys(d, Keys.ENTER)  # WebDriver's ENTER is the keypad's
        check(wait_for("menu", lambda: "Выход" in screen_text(d) and "Внимание" not in screen_text(d)),
              "keypad Enter goes on to the group menu")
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
        desktop = desktop_f2("FIRE")
        check(os.path.exists(saved) and open(saved, "rb").read() == desktop,
              "the download is byte for byte the desktop's F2 file")
        # Again and again: each F2 is a download of its own.
        for again in (1, 2):
            before = set(os.listdir(downloads))
            keys(d, Keys.F2)
            got = new_download(downloads, before)
            check(got is not None and open(got, "rb").read() == desktop, f"F2 number {again + 1} downloads the same bytes")
        # F4: the same download, and where live editing is.
        before = set(os.listdir(downloads))
        keys(d, Keys.F4)
        got = new_download(downloads, before)
        check(got is not None and open(got, "rb").read() == desktop and "vzt --live FIRE" in overlay(d),
              "F4 downloads the source and says live editing is the desktop's (vzt --live FIRE)")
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
            if name == "TORE":
                try_buttons(d)  # ends TORE, and its variant, into the group dialog
                keys(d, Keys.ESCAPE)
            else:
                keys(d, Keys.ESCAPE, Keys.ESCAPE)
            # Back in the group menu with its first group focused.
            keys(d, Keys.HOME)
        keys(d, Keys.ESCAPE)
        check(wait_for("ended", lambda: "has ended" in overlay(d)), "Esc in the group menu ends the program, and the page says so")
        links_and_source(d, url, downloads)
        key_strip(d, url, downloads)
        gallery(d, url)
        phone(url)
        broken_script(WEB)
        every_entry(d, url)
    finally:
        d.quit()
        server.shutdown()
    if failures:
        print(f"{len(failures)} failed", flush=True)
        sys.exit(1)


main()
