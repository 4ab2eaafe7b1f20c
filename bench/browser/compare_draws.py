#!/usr/bin/python3
"""Times the same draws natively and in headless Chromium, in one run, and prints the ratios.

Usage: compare_draws.py NATIVE PAGE [SHIPPED]
  NATIVE   the draw timing built for this machine
  PAGE     the same built for the browser: one self-contained HTML file, opened from disk
  SHIPPED  the page that ships, koch.html: driven through the typical run at each depth, its
           draw timed from the right click that ends the generator to the closing wait

Each side prints, per depth, the best time of several draws and a hash of the page drawn. The
native side runs before and after the browsers, and its best time counts, so that a busy moment
of the machine does not fall on one side only. Exits non-zero when a side cannot run or the
pages differ; a missed speed target is reported, not failed.
"""
import pathlib
import re
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

TIME_ALLOWED_S = 300
TARGET_RATIO = 4.0
SHIPPED_TARGET_RATIO = 2.5
LINE = re.compile(r"^depth (\d+) ms ([0-9.]+) page ([0-9a-f]{16})$")


def parse(text, side):
    """{depth: (ms, page hash)} from a side's lines; exits when there are none."""
    rows = {}
    for line in text.splitlines():
        m = LINE.match(line.strip())
        if m:
            rows[int(m.group(1))] = (float(m.group(2)), m.group(3))
    if not rows or "done" not in text.split():
        sys.exit("the %s draw timing wrote no figures:\n%s" % (side, text))
    return rows


def native_rows(program):
    run = subprocess.run([program], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit("%s failed with status %d:\n%s" % (program, run.returncode, run.stderr))
    return parse(run.stdout, "native")


def start_chromium():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=1000,900"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def browser_rows(page):
    driver = start_chromium()
    try:
        driver.get(pathlib.Path(page).resolve().as_uri())
        deadline = time.monotonic() + TIME_ALLOWED_S
        text = ""
        while time.monotonic() < deadline:
            # The page's own output box, where the program's standard output goes.
            text = driver.execute_script(
                "const o = document.getElementById('output'); return o ? o.value : '';")
            if "done" in text.split():
                return parse(text, "browser")
            time.sleep(0.2)
        sys.exit("the page did not finish in %d s; it wrote:\n%s" % (TIME_ALLOWED_S, text))
    finally:
        driver.quit()


# The typical run: the base segment, the five-point peak, as bench/kit's typical run clicks them.
BASE = ((100, 300), (540, 300))
PEAK = [(213, 239), (284, 239), (319, 178), (355, 239), (426, 239)]
SHIPPED_RUNS = {10: 5, 12: 3, 13: 2}
# The closing text's line at the top of the window, which the timing's page does not have.
TEXT_ROWS = 24

# Times the draw inside the page: from the right button's press that ends the generator to the
# program's next unbounded wait (the closing key's), with what the page did meanwhile: its turns
# (the time the browser had between two stretches of the draw) and presenting the canvas. The
# press is a pointer event: the page holds back the mouse events that would follow it.
DRAW_CLOCK = """
const rec = window.kochDraw = { start: null, end: null, turns: 0, turnMs: 0, shows: 0, showMs: 0 };
window.addEventListener('pointerdown', e => {
  if (e.button === 2 && rec.start === null) rec.start = performance.now();
}, true);
const wait = kochPage.waitEvent, turn = kochPage.yieldTurn, show = kochPage.show;
kochPage.waitEvent = function (ms) {
  if (rec.start !== null && rec.end === null && ms < 0) rec.end = performance.now();
  return wait(ms);
};
kochPage.yieldTurn = function () {
  const t = performance.now();
  ++rec.turns;
  return turn().then(() => { rec.turnMs += performance.now() - t; });
};
kochPage.show = function (heap, address) {
  const t = performance.now();
  show(heap, address);
  if (rec.start !== null && rec.end === null) {
    ++rec.shows;
    rec.showMs += performance.now() - t;
  }
};
"""

# The canvas as the palette's white (15) where lit and black elsewhere, the closing text's rows
# left black: the values that the timing's page holds after the same draw.
CANVAS_LIT = """
const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
const out = new Array(640 * 480);
for (let i = 0; i < out.length; ++i)
  out[i] = i >= 640 * arguments[0] && (d[4 * i] | d[4 * i + 1] | d[4 * i + 2]) ? '1' : '0';
return out.join('');
"""


def fnv1a(mask):
    """The timing's page hash (FNV-1a over the pixels' palette values) of a lit mask."""
    h = 1469598103934665603
    for c in mask:
        h ^= 15 if c == '1' else 0
        h = (h * 1099511628211) & 0xffffffffffffffff
    return "%016x" % h


def shipped_draw(driver, url, depth):
    """One typical run of the shipped page at `depth`: (draw ms, page hash, the page's parts)."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

    def until(script, what, seconds=TIME_ALLOWED_S):
        deadline = time.monotonic() + seconds
        while not driver.execute_script(script):
            if time.monotonic() > deadline:
                sys.exit("the shipped page: %s within %d s" % (what, seconds))
            time.sleep(0.02)

    def lit(x, y):
        return ("return document.getElementById('canvas').getContext('2d')"
                ".getImageData(%d, %d, 1, 1).data[0] !== 0" % (x, y))

    driver.get(url)
    until("return typeof kochPage === 'object' && kochPage.firstOutputAt !== null",
          "no prompt")
    driver.execute_script(DRAW_CLOCK)
    box = driver.find_element(By.ID, "console-line")
    ActionChains(driver).send_keys_to_element(box, "%d" % depth + Keys.ENTER).perform()
    until("return !document.getElementById('window').hidden", "no drawing area")
    canvas = driver.find_element(By.ID, "canvas")
    scale = canvas.size["width"] / 640

    def click(x, y, right=False):
        dx = int((x + 0.5) * scale) - canvas.size["width"] // 2
        dy = int((y + 0.5) * scale) - canvas.size["height"] // 2
        chain = ActionChains(driver).move_to_element_with_offset(canvas, dx, dy)
        (chain.context_click() if right else chain.click()).perform()

    for point in BASE:
        click(*point)
        until(lit(point[0] + 2, point[1]), "no circle at %d, %d" % point, 10)
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    until(lit(100 + 2, 300) + " === false", "the generator's step did not come", 10)
    for point in PEAK:
        click(*point)
        until(lit(point[0] + 2, point[1]), "no circle at %d, %d" % point, 10)
    click(320, 420, right=True)
    until("return kochDraw.end !== null", "the draw did not end")
    rec = driver.execute_script("return kochDraw")
    page = fnv1a(driver.execute_script(CANVAS_LIT, TEXT_ROWS))
    ActionChains(driver).send_keys(" ").perform()
    until("return kochPage.exitStatus === 0", "the run did not end with status 0", 10)
    return rec["end"] - rec["start"], page, rec


def shipped_rows(page):
    """{depth: (best ms, page hash, the best run's parts)} of the shipped page."""
    driver = start_chromium()
    try:
        url = pathlib.Path(page).resolve().as_uri()
        rows = {}
        for depth, runs in SHIPPED_RUNS.items():
            best = None
            for _ in range(runs):
                ms, hash_, rec = shipped_draw(driver, url, depth)
                if best is not None and hash_ != best[1]:
                    sys.exit("the shipped page drew two different pages at depth %d" % depth)
                if best is None or ms < best[0]:
                    best = (ms, hash_, rec)
            rows[depth] = best
        return rows
    finally:
        driver.quit()


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    native_program, page = sys.argv[1], sys.argv[2]
    shipped_page = sys.argv[3] if len(sys.argv) == 4 else None
    before = native_rows(native_program)
    browser = browser_rows(page)
    shipped = shipped_rows(shipped_page) if shipped_page else {}
    after = native_rows(native_program)

    print("The typical run's curve drawn into the page in memory: best of several draws, ms")
    print("%5s %9s %9s %7s  %s" % ("depth", "native", "browser", "ratio", "pages"))
    status = 0
    verdicts = []
    for depth in sorted(before):
        if depth not in browser or depth not in after:
            sys.exit("depth %d is missing from one side" % depth)
        native_ms = min(before[depth][0], after[depth][0])
        browser_ms, browser_page = browser[depth]
        same = browser_page == before[depth][1] == after[depth][1]
        ratio = browser_ms / native_ms
        print("%5d %9.2f %9.2f %7.2f  %s %s" % (depth, native_ms, browser_ms, ratio,
                                                "same" if same else "DIFFER", browser_page))
        verdicts.append(("depth %d: browser <= %g x native" % (depth, TARGET_RATIO),
                         ratio <= TARGET_RATIO))
        verdicts.append(("depth %d: the same pixels" % depth, same))
        if not same:
            status = 1
    if shipped:
        print("\nThe same curve in the page that ships, through the typical run: the best draw, ms;")
        print("the page's turns and its presenting, within that draw")
        print("%5s %9s %9s %7s %7s %9s %7s %9s  %s" % ("depth", "native", "shipped", "ratio",
                                                       "turns", "turn ms", "shows", "show ms",
                                                       "pages"))
    for depth in sorted(shipped):
        if depth not in before or depth not in after:
            sys.exit("depth %d is missing from the native side" % depth)
        native_ms = min(before[depth][0], after[depth][0])
        ms, shipped_hash, rec = shipped[depth]
        same = shipped_hash == before[depth][1] == after[depth][1]
        ratio = ms / native_ms
        print("%5d %9.2f %9.2f %7.2f %7d %9.1f %7d %9.1f  %s %s" % (
            depth, native_ms, ms, ratio, rec["turns"], rec["turnMs"], rec["shows"],
            rec["showMs"], "same" if same else "DIFFER", shipped_hash))
        verdicts.append(("depth %d: shipped <= %g x native" % (depth, SHIPPED_TARGET_RATIO),
                         ratio <= SHIPPED_TARGET_RATIO))
        verdicts.append(("depth %d: the shipped page's pixels" % depth, same))
        if not same:
            status = 1
    print("\ntargets:")
    for what, met in verdicts:
        print("  %-40s %s" % (what, "met" if met else "MISSED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
