#!/usr/bin/env python3
"""The program's page opened from disk in Firefox and used as a person would: real key presses
and clicks on the X server (xdotool), and the drawing area read back from the screen's own
pixels (there is no driver for Firefox here). The typical run, with F5 as the key that ends the
first wait, is compared pixel for pixel with the pages that the engine draws natively: F5 is
held back, so the run goes on to the curve.

    firefox_test.py --page build-web/koch.html --expected .../koch_web_expected --out DIR

DISPLAY must name an X server of the test's own (the test command's private Xvfb): Firefox
takes the whole screen, and the pointer and keys are the server's."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, display

import web_test as chromium_page

WIDTH, HEIGHT = chromium_page.WIDTH, chromium_page.HEIGHT

# A profile that opens the page at once: no first-run pages, no updates, no session to restore;
# one device pixel a CSS pixel, and a caret that does not blink, so that a still page shows
# still pixels.
PREFERENCES = """
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.auto", false);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("layout.css.devPixelsPerPx", "1.0");
user_pref("ui.caretBlinkTime", 0);
"""

settings = None


class screen:
    """The X server's screen, read back as lit and unlit pixels, and its pointer and keys."""

    def __init__(self):
        self.m_display = display.Display()
        self.m_root = self.m_display.screen().root
        geometry = self.m_root.get_geometry()
        self.m_width, self.m_height = geometry.width, geometry.height
        # Any non-zero colour byte of a pixel counts as lit, as in the canvas's comparison.
        self.m_lit = bytes([0] + [1] * 255)

    def rows(self):
        """The screen as one bytes object per row, 1 for a lit pixel, 0 for black."""
        raw = self.m_root.get_image(0, 0, self.m_width, self.m_height, X.ZPixmap,
                                    0xffffffff).data
        flags = raw.translate(self.m_lit)
        # 32 bits a pixel: blue, green, red and a pad byte that is not looked at.
        size = self.m_width * self.m_height
        lit = (int.from_bytes(flags[0::4], 'big') | int.from_bytes(flags[1::4], 'big') |
               int.from_bytes(flags[2::4], 'big'))
        joined = lit.to_bytes(size, 'big')
        return [joined[y * self.m_width:(y + 1) * self.m_width] for y in range(self.m_height)]

    @staticmethod
    def xdotool(*args):
        subprocess.run(['xdotool', *map(str, args)], check=True)


def scaled(page, scale):
    """A page mask from koch_web_expected as the rows a drawing area at `scale` shows."""
    rows = []
    for y in range(HEIGHT):
        row = bytes(int(c) for c in page[y * WIDTH:(y + 1) * WIDTH])
        row = bytes(b for b in row for _ in range(scale))
        rows += [row] * scale
    return rows


def find(shown, page):
    """(left, top, scale) where the screen shows `page` whole, or None."""
    for scale in (1, 2, 3):
        want = scaled(page, scale)
        # The first row with a lit pixel anchors the search: its pattern is rare on a screen.
        anchor = next(y for y, row in enumerate(want) if 1 in row)
        for y in range(anchor, len(shown) - (len(want) - anchor) + 1):
            x = shown[y].find(want[anchor])
            while x >= 0:
                top = y - anchor
                if all(shown[top + i][x:x + len(row)] == row for i, row in enumerate(want)):
                    return x, top, scale
                x = shown[y].find(want[anchor], x + 1)
    return None


def region(shown, left, top, scale):
    """The page mask that the drawing area at (left, top, scale) shows, one character a pixel."""
    out = []
    for y in range(HEIGHT):
        row = shown[top + y * scale][left:left + WIDTH * scale:scale]
        out.append(''.join('1' if b else '0' for b in row))
    return ''.join(out)


class firefox_run(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.base_page = chromium_page.expected('base')
        cls.generator_page = chromium_page.expected('generator')
        cls.screen = screen()

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix='koch-firefox-')
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            f.write(PREFERENCES)
        environment = dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1')
        # A process group of its own, so that the browser's helper processes end with it.
        self.firefox = subprocess.Popen(
            [settings.firefox, '--no-remote', '--new-instance', '--profile', self.profile,
             '--kiosk', settings.url], env=environment, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        self.at = None  # where the drawing area shows: left, top, scale

    def tearDown(self):
        os.killpg(self.firefox.pid, signal.SIGTERM)
        try:
            self.firefox.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self.firefox.pid, signal.SIGKILL)
            self.firefox.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while True:
            if self.firefox.poll() is not None:
                self.fail(f'Firefox ended with status {self.firefox.returncode}: {what}')
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                self.fail(f'timed out after {seconds} s: {what}')
            time.sleep(0.1)

    def assert_shows(self, want, name, seconds=20):
        """Waits until the drawing area shows `want`; leaves both pictures when it never does."""
        deadline = time.monotonic() + seconds
        while True:
            got = region(self.screen.rows(), *self.at)
            if got == want:
                return
            if time.monotonic() > deadline:
                out = settings.out
                chromium_page.save_pbm(os.path.join(out, f'firefox-{name}.expected.pbm'), want)
                chromium_page.save_pbm(os.path.join(out, f'firefox-{name}.shown.pbm'), got)
                self.fail(f'{name}: {chromium_page.difference(want, got)} (pictures in {out})')
            time.sleep(0.1)

    def still(self):
        """Whether the screen has shown the same pixels for a second."""
        before = self.screen.rows()
        time.sleep(1)
        return self.screen.rows() == before and len(set(before)) > 1

    def screen_point(self, x, y):
        left, top, scale = self.at
        return left + x * scale + scale // 2, top + y * scale + scale // 2

    def click(self, x, y, button=1):
        self.screen.xdotool('mousemove', *self.screen_point(x, y), 'click', button)

    def lit(self, x, y):
        sx, sy = self.screen_point(x, y)
        return self.screen.rows()[sy][sx] == 1

    def click_point(self, x, y):
        self.click(x, y)
        self.wait_for(lambda: self.lit(x + 2, y), 5, f'no circle at {x}, {y}')

    # The typical run at depth 5, F5 ending the first wait: the base prompt, the two circles,
    # the generator's prompts after F5 (the page was not reloaded), the curve, each pixel for
    # pixel against the native pages.
    def test_typical_run_with_f5_at_the_first_wait(self):
        self.wait_for(lambda: subprocess.run(
            ['xdotool', 'search', '--onlyvisible', '--class', 'firefox'],
            stdout=subprocess.DEVNULL).returncode == 0, 60, 'Firefox showed no window')
        # The keys go to the window under the pointer. The page's script gives the console box
        # the focus before the program starts, and its prompt is the last change on the screen
        # until a key comes: keys sent once the screen is still reach the box.
        self.screen.xdotool('mousemove', 5, 5)
        self.wait_for(self.still, 60, 'the page did not settle')
        self.screen.xdotool('type', '--delay', 50, '5')
        self.screen.xdotool('key', 'Return')
        self.at = self.wait_for(lambda: find(self.screen.rows(), self.base_page), 30,
                                'the base prompt did not show')
        for point in chromium_page.BASE:
            self.click_point(*point)
        self.screen.xdotool('key', 'F5')
        self.assert_shows(self.generator_page, 'generator-after-f5')
        for point in chromium_page.PEAK:
            self.click_point(*point)
        self.click(320, 420, button=3)
        self.assert_shows(chromium_page.final_page(5), 'final-depth-5')


def main():
    global settings
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--expected', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--firefox', default='firefox-esr')
    settings = parser.parse_args()
    chromium_page.settings = settings
    if not os.environ.get('DISPLAY'):
        sys.exit('firefox_test.py: DISPLAY is not set: the test needs an X server of its own '
                 '(scripts/with_xvfb.sh gives one)')
    for tool in (settings.firefox, 'xdotool'):
        if not shutil.which(tool):
            sys.exit(f'firefox_test.py: {tool} not found '
                     '(bash scripts/setup.sh web-test installs it)')
    if not os.path.isfile(settings.page):
        sys.exit(f'firefox_test.py: no page at {settings.page} (bash scripts/web.sh makes it)')
    os.makedirs(settings.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        # The one file alone, away from the build folder: it must need nothing beside it.
        shutil.copy(settings.page, os.path.join(folder, 'koch.html'))
        settings.url = 'file://' + os.path.join(folder, 'koch.html')
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(firefox_run)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
