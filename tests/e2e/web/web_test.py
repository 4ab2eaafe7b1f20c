#!/usr/bin/env python3
"""The program's page, copied alone to a folder of its own and opened from disk in headless
Chromium, driven with real input events (the browser's own mouse and key events, through its
driver): the dialogue's texts, circles and curve compared pixel for pixel with the pages that the
engine draws natively (koch_web_expected), the console's messages and the exit statuses.

    web_test.py --page build-web/koch.html --expected build/.../koch_web_expected --out DIR

A failed comparison leaves the expected and the shown page in DIR as PBM pictures."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 480
BASE = ((100, 300), (540, 300))
PEAK = [(213, 239), (284, 239), (319, 178), (355, 239), (426, 239)]

# The progress line in each of its forms, the shorter ones for a narrow console box.
PROGRESS_LINE = (r'^(\x1b\[A\r)?koch: [0-9.]+ %( of depth [0-9]+)?'
                 r'(, [0-9.e+,]+ of [0-9.e+,]+ pieces)?(, [^,]+ spent)?, (done|(about )?.* left)'
                 r'\x1b\[K$')

settings = None  # the command line
browser = None   # one headless Chromium for every case
page_url = None  # the page, copied alone into a folder of its own


def expected(*args):
    """A page from koch_web_expected, as 640 x 480 characters, '1' for a lit pixel."""
    result = subprocess.run([settings.expected, *map(str, args)], check=True,
                            capture_output=True, text=True)
    return result.stdout.replace('\n', '')


def expected_texts():
    result = subprocess.run([settings.expected, 'texts'], check=True, capture_output=True,
                            text=True)
    title, prompt, refused, too_deep = [line.replace('\\n', '\n')
                                        for line in result.stdout.splitlines()]
    return {'title': title, 'prompt': prompt, 'refused': refused, 'too_deep': too_deep}


def final_page(depth, base=BASE, clicks=PEAK):
    args = [depth, *base[0], *base[1]]
    for point in clicks:
        args += point
    return expected('final', *args)


def difference(want, got):
    """How many pixels differ, the first of them and the box around them all."""
    differ = [i for i in range(WIDTH * HEIGHT) if want[i] != got[i]]
    if not differ:
        return None
    xs = [i % WIDTH for i in differ]
    ys = [i // WIDTH for i in differ]
    return (f'{len(differ)} pixels differ, the first at ({xs[0]}, {ys[0]}), '
            f'all within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}')


def save_pbm(path, mask):
    with open(path, 'w') as f:
        f.write(f'P1\n{WIDTH} {HEIGHT}\n')
        for y in range(HEIGHT):
            f.write(' '.join(mask[y * WIDTH:(y + 1) * WIDTH]) + '\n')


# What the page's own listeners let through, recorded after them: whether the page held back
# the browser's part of each key and of the context menu.
RECORDER = """
window.kochSeen = [];
window.addEventListener('keydown', e => kochSeen.push(['key', e.key, e.defaultPrevented]));
window.addEventListener('contextmenu', e => kochSeen.push(['menu', '', e.defaultPrevented]));
"""

# The canvas's pixels as one character each: '1' where anything is drawn.
CANVAS_MASK = """
const c = document.getElementById('canvas');
const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
const out = new Array(640 * 480);
for (let i = 0; i < out.length; ++i)
  out[i] = d[4 * i] | d[4 * i + 1] | d[4 * i + 2] ? '1' : '0';
return out.join('');
"""


class page_session:
    """One run of the program in the page, driven as a person would."""

    def __init__(self, window=(1000, 900)):
        browser.set_window_size(*window)
        browser.get(page_url)
        browser.execute_script(RECORDER)
        self.wait_for(lambda: browser.execute_script('return kochPage.firstOutputAt') is not None,
                      10, 'no console output')

    @staticmethod
    def wait_for(condition, seconds, what):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError(f'timed out after {seconds} s: {what}')
            time.sleep(0.02)

    def state(self, expression):
        return browser.execute_script('return ' + expression)

    def type_line(self, text):
        box = browser.find_element(By.ID, 'console-line')
        ActionChains(browser).send_keys_to_element(box, text + Keys.ENTER).perform()

    def end_input(self):
        box = browser.find_element(By.ID, 'console-line')
        ActionChains(browser).key_down(Keys.CONTROL, box).send_keys('d').key_up(
            Keys.CONTROL).perform()

    def window_open(self):
        return browser.find_element(By.ID, 'window').is_displayed()

    def canvas(self):
        return browser.find_element(By.ID, 'canvas')

    def mask(self):
        return browser.execute_script(CANVAS_MASK)

    def shows(self, want, name, seconds=20):
        """Waits until the canvas shows `want`; leaves both pictures when it never does."""
        deadline = time.monotonic() + seconds
        while True:
            got = self.mask()
            if got == want:
                return None
            if time.monotonic() > deadline:
                save_pbm(os.path.join(settings.out, name + '.expected.pbm'), want)
                save_pbm(os.path.join(settings.out, name + '.shown.pbm'), got)
                return f'{name}: {difference(want, got)} (pictures in {settings.out})'
            time.sleep(0.05)

    def click(self, x, y, right=False):
        """A press and release of a button over page pixel (x, y), at the page's scale."""
        canvas = self.canvas()
        scale = canvas.size['width'] / WIDTH
        # The driver's offsets count from the element's centre, in whole CSS pixels.
        dx = int((x + 0.5) * scale) - canvas.size['width'] // 2
        dy = int((y + 0.5) * scale) - canvas.size['height'] // 2
        actions = ActionChains(browser).move_to_element_with_offset(canvas, dx, dy)
        (actions.context_click() if right else actions.click()).perform()

    def lit(self, x, y):
        return self.state(f"document.getElementById('canvas').getContext('2d')"
                          f".getImageData({x}, {y}, 1, 1).data[0] !== 0")

    def click_point(self, x, y):
        """A left click, taken once its circle of radius 2 shows."""
        self.click(x, y)
        self.wait_for(lambda: self.lit(x + 2, y), 5, f'no circle at {x}, {y}')

    def key(self, key):
        ActionChains(browser).send_keys(key).perform()

    def status(self):
        return self.state('kochPage.exitStatus')

    def wait_exit(self, seconds=10):
        self.wait_for(lambda: self.status() is not None, seconds, 'the program did not end')
        return self.status(), self.state("document.getElementById('ending-text').textContent")

    def seen(self):
        return self.state('window.kochSeen')


class web_dialogue(unittest.TestCase):
    texts = None

    @classmethod
    def setUpClass(cls):
        cls.texts = expected_texts()
        cls.base_page = expected('base')
        cls.generator_page = expected('generator')

    def assert_shows(self, run, want, name, seconds=20):
        problem = run.shows(want, name, seconds)
        self.assertIsNone(problem, problem)

    def mark_base(self, run, first_key=Keys.ENTER):
        run.wait_for(run.window_open, 10, 'the drawing area did not open')
        self.assert_shows(run, self.base_page, 'base-prompt')
        for point in BASE:
            run.click_point(*point)
        run.key(first_key)

    def draw_generator(self, run, clicks=PEAK):
        self.assert_shows(run, self.generator_page, 'generator-prompts')
        for point in clicks:
            run.click_point(*point)
        run.click(320, 420, right=True)

    def assert_closing_wait_ends_on(self, run, key):
        time.sleep(0.3)
        self.assertIsNone(run.status(), 'the run ended before the closing key')
        run.key(key)
        status, words = run.wait_exit()
        self.assertEqual(status, 0)
        self.assertEqual(words, 'The program ended normally (exit status 0).')

    # The typical run at two depths, the second with the drawing area at twice its size: each
    # step's texts and circles, the curve pixel for pixel, the context menu held back on the
    # right click, and the closing wait.
    def test_typical_run_matches_the_native_pages(self):
        for depth, window, scale in ((5, (1000, 900), 1), (10, (1500, 1450), 2)):
            with self.subTest(depth=depth, scale=scale):
                run = page_session(window)
                self.assertEqual(browser.title, 'koch')
                self.assertEqual(run.state("document.getElementById('caption').textContent"),
                                 self.texts['title'])
                self.assertEqual(run.state('document.activeElement.id'), 'console-line',
                                 'the console box has no focus at start')
                run.type_line(str(depth))
                self.mark_base(run)
                self.assertEqual(run.canvas().size, {'width': 640 * scale, 'height': 480 * scale})
                self.assertEqual(run.state("getComputedStyle(document.getElementById('canvas'))"
                                           ".imageRendering"), 'pixelated')
                self.draw_generator(run)
                self.assert_shows(run, final_page(depth), f'final-depth-{depth}')
                self.assertIn(['menu', '', True], run.seen())
                self.assertNotIn(['menu', '', False], run.seen(), 'a context menu opened')
                self.assert_closing_wait_ends_on(run, ' ')
                streams = run.state('kochPage.streams')
                self.assertEqual(streams['out'], self.texts['prompt'])
                # The console box is a terminal: a draw that runs over a second (depth 10 on a
                # busy machine) adds its progress line, and nothing else goes there.
                *lines, rest = streams['err'].split('\n')
                self.assertEqual(rest, '', 'the error stream ends inside a line')
                for line in lines:
                    self.assertRegex(line, PROGRESS_LINE)

    # Depth 1 draws the base segment itself, 0 nothing.
    def test_depths_zero_and_one(self):
        for depth in (0, 1):
            with self.subTest(depth=depth):
                run = page_session()
                run.type_line(str(depth))
                self.mark_base(run)
                self.draw_generator(run)
                self.assert_shows(run, final_page(depth), f'final-depth-{depth}')
                self.assert_closing_wait_ends_on(run, Keys.ENTER)

    # The console box as a terminal: the progress line goes back up over itself (ESC [ A, CR)
    # and clears what is left of the line it replaces (ESC [ K).
    def test_console_box_replaces_the_progress_line(self):
        run = page_session()
        for text in ('koch: 10.0 % of depth 14, long line\x1b[K\n',
                     '\x1b[A\rkoch: 55.5 %\x1b[K\n', '\x1b[A\rkoch: 100.0 %, done\x1b[K\n'):
            browser.execute_script('kochPage.consoleWrite(arguments[0], true)', text)
        self.assertEqual(run.state("document.getElementById('console-log').textContent"),
                         self.texts['prompt'] + 'koch: 100.0 %, done\n')

    # Refused depths: the message on the error stream, status 2, no drawing area.
    def test_refused_depths(self):
        cases = [('letters', 'abc', 'refused'), ('end of input', None, 'refused'),
                 ('above 1000', '1001', 'too_deep')]
        for name, typed, message in cases:
            with self.subTest(name):
                run = page_session()
                if typed is None:
                    run.end_input()
                else:
                    run.type_line(typed)
                status, words = run.wait_exit()
                self.assertEqual(status, 2)
                self.assertEqual(words, 'The program refused the depth (exit status 2).')
                self.assertEqual(run.state('kochPage.streams'),
                                 {'out': self.texts['prompt'], 'err': self.texts[message]})
                self.assertFalse(run.window_open())

    # A two-code key (F5, which would reload the page) at the first wait ends it with its first
    # code; its second code and a Backspace typed during the generator are dropped when the
    # closing text shows, so the closing wait still waits; Tab then ends it. None of the three
    # does what the browser would do with it.
    def test_two_code_key_at_the_first_wait_and_browser_keys(self):
        run = page_session()
        run.type_line('3')
        self.mark_base(run, first_key=Keys.F5)
        self.assert_shows(run, self.generator_page, 'generator-after-f5')
        run.key(Keys.BACKSPACE)
        self.draw_generator(run)
        self.assert_shows(run, final_page(3), 'final-after-f5')
        self.assert_closing_wait_ends_on(run, Keys.TAB)
        keys = [(k, held) for kind, k, held in run.seen() if kind == 'key']
        for key in ('F5', 'Backspace', 'Tab'):
            self.assertIn((key, True), keys)
            self.assertNotIn((key, False), keys)


def start_browser():
    for tool in (settings.chromium, settings.chromedriver):
        if not shutil.which(tool):
            sys.exit(f'web_test.py: {tool} not found (bash scripts/setup.sh web-test installs it)')
    options = Options()
    options.binary_location = shutil.which(settings.chromium)
    for argument in ('--headless=new', '--no-sandbox', '--window-size=1000,900',
                     '--disable-gpu', '--disable-dev-shm-usage'):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(shutil.which(settings.chromedriver)), options=options)


def main():
    global settings, browser, page_url
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--expected', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--chromium', default='chromium')
    parser.add_argument('--chromedriver', default='chromedriver')
    settings, rest = parser.parse_known_args()
    if not os.path.isfile(settings.page):
        sys.exit(f'web_test.py: no page at {settings.page} (bash scripts/web.sh makes it)')
    os.makedirs(settings.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        # The one file alone, away from the build folder: it must need nothing beside it.
        shutil.copy(settings.page, os.path.join(folder, 'koch.html'))
        page_url = 'file://' + os.path.join(folder, 'koch.html')
        browser = start_browser()
        try:
            result = unittest.main(argv=[sys.argv[0], '-v', *rest], exit=False).result
        finally:
            browser.quit()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
