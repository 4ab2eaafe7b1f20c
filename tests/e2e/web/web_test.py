#!/usr/bin/env python3
"""The program's page, copied alone to a folder of its own and opened from disk in headless
Chromium, driven with real input events (the browser's own mouse and key events, through its
driver): the dialogue's texts, circles and curve compared pixel for pixel with the pages that the
engine draws natively (koch_web_expected), the console's messages and the exit statuses.

    web_test.py --page build-web/koch.html --expected build/.../koch_web_expected --out DIR

A failed comparison leaves the expected and the shown page in DIR as PBM pictures."""

import argparse
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
import struct

import page_kit
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 480
BASE = ((100, 300), (540, 300))
PEAK = [(213, 239), (284, 239), (319, 178), (355, 239), (426, 239)]

FINISHED = 'The curve is finished: the program ended normally (exit status 0).'

# The progress line in each of its forms, the shorter ones for a narrow console box.
PROGRESS_LINE = (r'^(\x1b\[A\r)?koch: [0-9.]+ %( of depth [0-9]+)?'
                 r'(, [0-9.e+,]+ of [0-9.e+,]+ pieces)?(, [^,]+ spent)?, (done|(about )?.* left)'
                 r'\x1b\[K$')

settings = None  # the command line
browser = None   # one headless Chromium for every case, at 100 % zoom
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


def cdp(command, **params):
    return browser.execute_cdp_cmd(command, params)


def emulate(view):
    """The view of the pages loaded from now on: (width, height, device pixel ratio, phone), a
    phone with touch and no mouse; None for the browser window's own."""
    if view is None:
        cdp('Emulation.clearDeviceMetricsOverride')
        cdp('Emulation.setTouchEmulationEnabled', enabled=False)
        return
    width, height, ratio, phone = view
    cdp('Emulation.setDeviceMetricsOverride', width=width, height=height,
        deviceScaleFactor=ratio, mobile=phone)
    cdp('Emulation.setTouchEmulationEnabled', enabled=phone, maxTouchPoints=5)


def png_pixels(data):
    """The width, the height and the RGBA bytes of an 8-bit RGB or RGBA PNG file."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise AssertionError('not a PNG file')
    pos, packed = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise AssertionError(f'a PNG of depth {depth}, colour type {colour}')
        elif kind == b'IDAT':
            packed += body
        pos += 12 + length
    raw = zlib.decompress(packed)
    step = 4 if colour == 6 else 3
    stride = width * step
    rows, above = [], bytearray(stride)
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up = above[i]
            corner = above[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                row[i] = (row[i] + near) & 255
        rows.append(row)
        above = row
    pixels = b''.join(rows)
    if step == 3:
        pixels = b''.join(pixels[i:i + 3] + b'\xff' for i in range(0, len(pixels), 3))
    return width, height, pixels


# The canvas's RGBA bytes, in base64.
CANVAS_BYTES = """
const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
let text = '';
for (let i = 0; i < d.length; i += 8192)
  text += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
return btoa(text);
"""

# Where the centre of a device pixel of page pixel (x, y) is, in CSS pixels of the viewport: the
# `sub`-th device pixel across and down, of those that show the page pixel. The canvas is drawn
# on whole device pixels, its edges at the nearest one to its box's.
DEVICE_PIXEL = """
const [x, y, sub] = arguments;
const box = document.getElementById('canvas').getBoundingClientRect();
const ratio = devicePixelRatio;
function centre(p, start, size, pixels) {
  const first = Math.round(start * ratio);
  const across = Math.round((start + size) * ratio) - first;
  const own = Math.ceil(p * across / pixels - 1e-9);
  return (first + own + sub + 0.5) / ratio;
}
return [centre(x, box.left, box.width, 640), centre(y, box.top, box.height, 480),
        Math.round(box.width * ratio) / 640];
"""

# Whether an element is whole in the viewport.
IN_VIEW = """
const r = arguments[0].getBoundingClientRect();
return r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
"""


class page_session:
    """One run of the program in the page, driven as a person would."""

    def __init__(self, window=(1000, 900), view=None):
        browser.set_window_size(*window)
        emulate(view)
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
        return browser.execute_script(page_kit.CANVAS_MASK)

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

    def device_pixel(self, x, y, sub=0):
        """The centre of the `sub`-th device pixel of page pixel (x, y), in CSS pixels."""
        return browser.execute_script(DEVICE_PIXEL, x, y, sub)[:2]

    def pointer(self, x, y, right=False):
        """A press and release of a mouse button at (x, y), in fractional CSS pixels."""
        button, bits = ('right', 2) if right else ('left', 1)
        cdp('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        cdp('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button=button,
            buttons=bits, clickCount=1)
        cdp('Input.dispatchMouseEvent', type='mouseReleased', x=x, y=y, button=button,
            buttons=0, clickCount=1)

    def tap(self, x, y):
        """A finger's tap at (x, y), in fractional CSS pixels."""
        cdp('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        cdp('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def tap_element(self, name):
        box = self.state(f"document.getElementById('{name}').getBoundingClientRect().toJSON()")
        self.tap(box['left'] + box['width'] / 2, box['top'] + box['height'] / 2)

    def shown(self, name):
        return browser.find_element(By.ID, name).is_displayed()

    def in_view(self, name):
        return browser.execute_script(IN_VIEW, browser.find_element(By.ID, name))

    def key(self, key):
        ActionChains(browser).send_keys(key).perform()

    def held_key(self, key, code, text, repeats):
        """A key held down: its press, the repeats of the press, and its release."""
        for i in range(repeats + 1):
            cdp('Input.dispatchKeyEvent', type='keyDown', key=key, code=code,
                windowsVirtualKeyCode=ord(text.upper()) if key != 'Enter' else 13,
                text=text, autoRepeat=i > 0)
        cdp('Input.dispatchKeyEvent', type='keyUp', key=key, code=code,
            windowsVirtualKeyCode=ord(text.upper()) if key != 'Enter' else 13)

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
        self.assertEqual(words, FINISHED)

    # The typical run at two depths, the second with the drawing area at twice its size: each
    # step's texts and circles, the curve pixel for pixel, the context menu held back on the
    # right click, and the closing wait.
    def test_typical_run_matches_the_native_pages(self):
        for depth, window, scale in ((5, (1000, 900), 1), (10, (1500, 1450), 2)):
            with self.subTest(depth=depth, scale=scale):
                run = page_session(window)
                self.assertEqual(browser.title, 'koch: draw a Koch curve')
                self.assertEqual(run.state("document.getElementById('caption').textContent"),
                                 self.texts['title'])
                self.assertEqual(run.state('document.activeElement.id'), 'console-line',
                                 'the console box has no focus at start')
                # The line typed on is the one right after the prompt, as on a terminal.
                gap = run.state("document.getElementById('console-line').getBoundingClientRect()"
                                ".top - document.getElementById('console-log')"
                                ".getBoundingClientRect().bottom")
                self.assertTrue(0 <= gap < 4, f'the line typed on is {gap} px under the prompt')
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

    # A phone with touch and no keyboard or mouse (390 x 844, three device pixels to a CSS
    # pixel): the depth typed as an on-screen keyboard types (text, with no key events) and sent
    # with the console's button, taps on the drawing area taken as left clicks at the page pixel
    # under the finger, and the page's controls for the key waits and for the right click that
    # ends the generator, to the native final page and the closing. The screen of each step is
    # left in the output folder (phone-*.png).
    def test_whole_dialogue_by_touch_on_a_phone(self):
        run = page_session(view=(390, 844, 3, True))

        def screen(name):
            browser.save_screenshot(os.path.join(settings.out, f'phone-{name}.png'))

        def tap_when_shown(name):
            run.wait_for(lambda: run.shown(name), 5, f'no {name} on the page')
            run.tap_element(name)

        def tap_point(x, y):
            run.tap(*run.device_pixel(x, y))
            run.wait_for(lambda: run.lit(x + 2, y), 5, f'no circle at {x}, {y}')

        self.assertEqual(run.state('innerWidth'), 390, 'the page is not laid out for a phone')
        screen('1-depth')
        run.tap_element('console-line')
        self.assertEqual(run.state('document.activeElement.id'), 'console-line')
        cdp('Input.insertText', text='5')
        tap_when_shown('console-enter')
        run.wait_for(run.window_open, 10, 'the drawing area did not open')
        self.assert_shows(run, self.base_page, 'phone-base-prompt')
        for name in ('console', 'canvas', 'hint'):
            self.assertTrue(run.in_view(name), f'{name} out of view')
        self.assertFalse(run.shown('key-control'), 'a key control before the key wait')
        self.assertFalse(run.shown('right-control'), 'a right click control before the generator')
        screen('2-base')
        for point in BASE:
            tap_point(*point)
        run.wait_for(lambda: run.shown('key-control'), 5, 'no control for the key wait')
        screen('3-base-key')
        tap_when_shown('key-control')
        self.assert_shows(run, self.generator_page, 'phone-generator-prompts')
        run.wait_for(lambda: run.shown('right-control'), 5, 'no control for the right click')
        self.assertFalse(run.shown('key-control'), 'a key control during the generator')
        for point in PEAK:
            tap_point(*point)
        screen('4-generator')
        tap_when_shown('right-control')
        self.assert_shows(run, final_page(5), 'phone-final-depth-5')
        run.wait_for(lambda: run.shown('key-control'), 5, 'no control for the closing wait')
        screen('5-closing')
        time.sleep(0.3)
        self.assertIsNone(run.status(), 'the run ended before the closing key')
        tap_when_shown('key-control')
        status, words = run.wait_exit()
        self.assertEqual((status, words), (0, FINISHED))
        screen('6-finished')
        self.assertEqual([e for e in run.seen() if e[0] == 'key'], [], 'key events in a run by touch')
        self.assertNotIn(['menu', '', False], run.seen(), 'a context menu opened')

    # Clicks at the last device pixel of each page pixel (the second at two device pixels to a
    # page pixel), at fractional places, take that page pixel: the whole run, a pixel off
    # anywhere moving the curve, at 200 % browser zoom and at several device pixel ratios.
    def test_clicks_land_on_the_page_pixel_under_the_pointer(self):
        cases = [('200 % zoom', 2, None), ('device pixel ratio 2', None, (700, 800, 2, False)),
                 ('device pixel ratio 3', None, (700, 800, 3, False)),
                 ('device pixel ratio 1.5', None, (1000, 900, 1.5, False)),
                 ('device pixel ratio 1.25', None, (1000, 900, 1.25, False))]
        for name, zoom, view in cases:
            with self.subTest(name), zoomed(zoom):
                run = page_session(window=(1400, 1600), view=view)
                run.type_line('3')
                run.wait_for(run.window_open, 10, 'the drawing area did not open')
                self.assert_shows(run, self.base_page, f'base-prompt-{name}')
                across = browser.execute_script(DEVICE_PIXEL, 0, 0, 0)[2]
                if zoom or view[2] in (2, 3):
                    self.assertEqual(across, 2 if zoom else view[2], 'device pixels per page pixel')

                def click(x, y, right=False):
                    run.pointer(*run.device_pixel(x, y, across - 1), right=right)
                    if not right:
                        run.wait_for(lambda: run.lit(x + 2, y), 5, f'no circle at {x}, {y}')

                for point in BASE:
                    click(*point)
                run.key(Keys.ENTER)
                self.assert_shows(run, self.generator_page, f'generator-prompts-{name}')
                for point in PEAK:
                    click(*point)
                click(320, 420, right=True)
                self.assert_shows(run, final_page(3), f'final-{name}')

    # The end of a run keeps its page until the person starts again: a second Enter right after
    # the closing one, another Enter, held keys with their repeats and Space change nothing (the
    # closing key given after a click on the console, which must not take the keys away). The
    # words say that the curve is finished, and "Save picture" downloads the page, 640 x 480, as
    # a PNG file, pixel for pixel.
    def test_finished_curve_stays_and_saves(self):
        run = page_session()
        run.type_line('4')
        self.mark_base(run)
        self.draw_generator(run)
        final = final_page(4)
        self.assert_shows(run, final, 'final-before-the-end')
        run.wait_for(lambda: run.shown('key-control'), 5, 'no control for the closing wait')
        ActionChains(browser).move_to_element(browser.find_element(By.ID, 'console-line')).click(
            ).perform()
        browser.execute_script('window.kochStillHere = true')

        def still_here():
            return run.state('window.kochStillHere === true')

        run.key(Keys.ENTER + Keys.ENTER)
        run.wait_for(lambda: run.status() is not None or not still_here(), 10,
                     'the program did not end')
        self.assertTrue(still_here(), 'the page started again on the second Enter')
        run.key(Keys.ENTER)
        run.held_key('Enter', 'Enter', '\r', 20)
        run.held_key('a', 'KeyA', 'a', 20)
        run.key(Keys.SPACE)
        time.sleep(0.5)
        self.assertTrue(still_here(), 'the page started again on a key after the end')
        self.assertNotEqual(run.state('document.activeElement.id'), 'again')
        self.assert_shows(run, final, 'final-after-the-end', seconds=0)
        self.assertEqual(run.wait_exit(), (0, FINISHED))
        self.assertFalse(run.shown('hint'))
        with tempfile.TemporaryDirectory() as folder:
            cdp('Browser.setDownloadBehavior', behavior='allow', downloadPath=folder)
            browser.find_element(By.ID, 'save').click()
            path = os.path.join(folder, 'koch.png')
            run.wait_for(lambda: os.path.exists(path) and not any(
                name.endswith('.crdownload') for name in os.listdir(folder)), 10, 'no koch.png')
            with open(path, 'rb') as f:
                width, height, pixels = png_pixels(f.read())
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        shown = base64.b64decode(browser.execute_script(CANVAS_BYTES))
        differ = sum(1 for i in range(0, len(shown), 4) if pixels[i:i + 4] != shown[i:i + 4])
        self.assertEqual(differ, 0, f'{differ} pixels of the saved picture differ from the page')
        saved = ''.join('1' if any(pixels[i:i + 3]) else '0' for i in range(0, len(pixels), 4))
        self.assertIsNone(difference(final, saved), 'the saved picture is not the native page')

    # The drawing area, the console's last lines and the words under them in view together, with
    # no scrolling, at a whole number of device pixels per page pixel where one fits; the
    # drawing area follows the window when it changes.
    def test_drawing_area_fits_the_view(self):
        cases = [('1280 x 720', (1280, 720, 1, False), 1),
                 ('1366 x 768', (1366, 768, 1, False), 1),
                 ('phone portrait', (390, 844, 3, True), 1),
                 ('phone landscape', (844, 390, 3, True), 1),
                 ('1280 x 720 at 200 %', (640, 360, 2, False), None)]
        for name, view, across in cases:
            with self.subTest(name):
                run = page_session(view=view)
                run.type_line('3')
                run.wait_for(run.window_open, 10, 'the drawing area did not open')
                for element in ('console', 'console-line', 'canvas', 'hint'):
                    self.assertTrue(run.in_view(element), f'{element} out of view')
                self.assertTrue(run.state("(b => b.scrollHeight <= b.clientHeight)"
                                          "(document.getElementById('console'))"),
                                'the console box hides its first lines')
                self.assertTrue(run.state('document.documentElement.scrollHeight <= innerHeight && '
                                          'document.documentElement.scrollWidth <= innerWidth'),
                                'the page scrolls')
                size = run.state("document.getElementById('canvas').getBoundingClientRect()"
                                 ".width * devicePixelRatio / 640")
                if across is not None:
                    self.assertAlmostEqual(size, across, places=2)
        emulate((1920, 1200, 1, False))
        run.wait_for(lambda: run.canvas().size['width'] == 1280, 5,
                     'the drawing area did not follow the window')
        emulate(None)


class zoomed:
    """The cases inside run in a browser of their own at a zoom (2 for 200 %), or in the
    common one for None."""

    def __init__(self, zoom):
        self.zoom = zoom

    def __enter__(self):
        global browser
        self.common = browser
        if self.zoom is not None:
            browser = start_browser(self.zoom)
        return self

    def __exit__(self, *exc):
        global browser
        if browser is not self.common:
            browser.quit()
            browser = self.common
        return False


def start_browser(zoom=None):
    return page_kit.start(settings.chromium, settings.chromedriver, 'web_test.py', zoom)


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
