#!/usr/bin/python3
"""Times the same draws natively and in headless Chromium, in one run, and prints the ratios.

Usage: compare_draws.py NATIVE PAGE
  NATIVE  the draw timing built for this machine
  PAGE    the same built for the browser: one self-contained HTML file, opened from disk

Each side prints, per depth, the best time of several draws and a hash of the page drawn. The
native side runs before and after the browser, and its best time counts, so that a busy moment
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


def browser_rows(page):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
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


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    native_program, page = sys.argv[1], sys.argv[2]
    before = native_rows(native_program)
    browser = browser_rows(page)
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
    print("\ntargets:")
    for what, met in verdicts:
        print("  %-40s %s" % (what, "met" if met else "MISSED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
