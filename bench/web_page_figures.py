#!/usr/bin/env python3
"""Figures of the page in headless Chromium, opened from disk: the first prompt's delay, the
tab's CPU while the program waits for a click, the draw's own time at a depth (from its
progress line), and how long the tab takes to answer a script while that draw runs.

    bench/web_page_figures.py build-web/koch.html [DEPTH]

The CPU is that of all the browser's processes, read from /proc before and after the wait."""

import os
import shutil
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

IDLE_SECONDS = int(os.environ.get('KOCH_IDLE_SECONDS', '20'))


def browser_pids(root):
    """The browser's processes: `root` and everything below it."""
    children = {}
    for name in os.listdir('/proc'):
        if name.isdigit():
            try:
                with open(f'/proc/{name}/stat') as f:
                    fields = f.read().rsplit(')', 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(name))
            except OSError:
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def cpu_seconds(pids):
    """User and system CPU of each process, by pid."""
    ticks = os.sysconf('SC_CLK_TCK')
    out = {}
    for pid in pids:
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            out[pid] = (int(fields[11]) + int(fields[12])) / ticks
        except OSError:
            pass
    return out


def is_renderer(pid):
    try:
        with open(f'/proc/{pid}/cmdline') as f:
            return '--type=renderer' in f.read()
    except OSError:
        return False


def main():
    page = os.path.abspath(sys.argv[1])
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    options = Options()
    options.binary_location = shutil.which('chromium')
    for argument in ('--headless=new', '--no-sandbox', '--window-size=1000,900', '--disable-gpu'):
        options.add_argument(argument)
    service = Service(shutil.which('chromedriver'))
    browser = webdriver.Chrome(service=service, options=options)
    try:
        browser.get('file://' + page)
        while browser.execute_script('return kochPage.firstOutputAt') is None:
            time.sleep(0.01)
        print(f'first prompt: {browser.execute_script("return kochPage.firstOutputAt"):.0f} ms '
              'after the page started loading')
        box = browser.find_element(By.ID, 'console-line')
        ActionChains(browser).send_keys_to_element(box, f'{depth}' + Keys.ENTER).perform()
        canvas = browser.find_element(By.ID, 'canvas')

        def click(x, y, right=False):
            a = ActionChains(browser).move_to_element_with_offset(canvas, x - 320, y - 240)
            (a.context_click() if right else a.click()).perform()
            time.sleep(0.3)

        click(100, 300)
        click(540, 300)
        ActionChains(browser).send_keys(Keys.ENTER).perform()
        time.sleep(0.5)
        # The program now waits for the generator's clicks.
        pids = browser_pids(service.process.pid)
        before = cpu_seconds(pids)
        start = time.monotonic()
        time.sleep(IDLE_SECONDS)
        after = cpu_seconds(pids)
        wall = time.monotonic() - start
        total = sum(after[p] - before[p] for p in after if p in before)
        renderer = sum(after[p] - before[p] for p in after if p in before and is_renderer(p))
        print(f'waiting for a click, {IDLE_SECONDS} s: the tab\'s renderer {100 * renderer / wall:.2f} % '
              f'of a core, the whole browser {100 * total / wall:.2f} %')
        for point in [(213, 239), (284, 239), (319, 178), (355, 239), (426, 239)]:
            click(*point)
        # The page's own timer during the draw: how late each 10 ms tick comes, which is how
        # long anything the tab is asked to do waits.
        browser.execute_script("""
            window.kochGaps = [];
            let last = performance.now();
            window.kochTicks = setInterval(() => {
              const now = performance.now();
              kochGaps.push(now - last);
              last = now;
            }, 10);""")
        click(320, 420, right=True)
        # While the curve draws: how long a script sent to the tab takes to come back.
        answers = []
        while True:
            sent = time.monotonic()
            err = browser.execute_script('return kochPage.streams.err')
            answers.append(time.monotonic() - sent)
            if err.endswith('done\x1b[K\n') or time.monotonic() - start > 600:
                break
            time.sleep(0.05)
        answers.sort()
        gaps = sorted(browser.execute_script('clearInterval(kochTicks); return kochGaps'))
        print(f'the page\'s 10 ms timer during the draw: median gap {gaps[len(gaps) // 2]:.0f} ms, '
              f'99th percentile {gaps[int(len(gaps) * 0.99)]:.0f} ms, max {gaps[-1]:.0f} ms')
        print(f'the tab answering a script during the draw: median {1000 * answers[len(answers) // 2]:.0f} ms, '
              f'max {1000 * answers[-1]:.0f} ms, {len(answers)} scripts')
        print('progress line at the end:', err.replace('\x1b[A', '').replace('\x1b[K', '')
              .replace('\r', '').strip().splitlines()[-1])
    finally:
        browser.quit()


if __name__ == '__main__':
    main()
