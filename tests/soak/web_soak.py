#!/usr/bin/env python3
"""Random whole sessions of the page in headless Chromium, opened from disk and driven with the
browser's own input events: typed depths (refused ones among them), clicks, pointer moves, the
wheel and the middle button, the tab resized, and one ending at a random step: the closing key,
the tab reloaded or closed under the run, a refused depth, or "Start again" after an ending. Each
session must end as the page documents it: the status and its words, the console's texts, the
last page pixel for pixel against the engine's own (koch_web_expected), no error in the browser's
log. Prints a table of endings and, for every failing session, its seed and its replay command.

    web_soak.py --page koch.html --expected koch_web_expected --sessions N --seed S

Session k has seed S + k, and --sessions 1 --seed S + k plays it again, printing its steps.
SIGUSR1 ends a run early, its table counting the sessions that ran."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'e2e', 'web'))
import page_kit  # noqa: E402
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 480
ENDINGS = ['closing key', 'tab reloaded', 'tab closed', 'refused depth', 'depth above 1000',
           'start again']
MOMENTS = ['at the console', 'at the base segment', 'at the generator', 'while drawing',
           'at the closing wait']
PROGRESS_LINE = (r'^(\x1b\[A\r)?koch: [0-9.]+ % of depth [0-9]+, [0-9,]+ of [0-9,]+ pieces, '
                 r'[0-9.]+ s spent, (done|about .* left)\x1b\[K$')
NORMAL_END = 'The curve is finished: the program ended normally (exit status 0).'
REFUSED_END = 'The program refused the depth (exit status 2).'
# A second press of a button within this time (ms, on the page's clock) and distance (page pixels
# on each axis) of its first is a double click, which the program does not take as a click: the
# driver's clicks stay apart in time where they come that near, so that each is taken.
DOUBLE_CLICK_MS = 500
DOUBLE_CLICK_DISTANCE = 4
KEYS = [' ', Keys.ENTER, 'a', 'Z', '1', Keys.ESCAPE, Keys.TAB, Keys.BACKSPACE, Keys.F1,
        Keys.LEFT, Keys.HOME, Keys.DELETE]


class random_source:
    """splitmix64: the same numbers from a seed everywhere, as the desktop soak's plans."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def between(self, lo, hi):
        return lo + self.next() % (hi - lo + 1)

    def chance(self, percent):
        return self.between(1, 100) <= percent

    def pick(self, items):
        return items[self.between(0, len(items) - 1)]


def make_plan(seed):
    """A session drawn from its seed alone."""
    r = random_source(seed)
    p = {'seed': seed, 'window': r.pick([(1000, 900), (1500, 1450), (800, 700)])}
    e = r.between(0, 99)
    p['end'] = ('closing key' if e < 35 else 'tab reloaded' if e < 50 else 'tab closed' if e < 62
                else 'refused depth' if e < 74 else 'depth above 1000' if e < 80
                else 'start again')
    if p['end'] == 'refused depth':
        p['typed'] = r.pick(['abc', '-', '+-3', '.5', '--5', 'x' * r.between(1, 3000),
                             None])  # None: the input ended by Ctrl+D
        p['at'] = 'at the console'
        return p
    if p['end'] == 'depth above 1000':
        # A number beyond int's range is above the bound too.
        p['typed'] = r.pick(['1001', '2147483647', '5000 x', '+1001', '99999999999999999999'])
        p['at'] = 'at the console'
        return p
    if p['end'] in ('closing key', 'start again'):
        p['at'] = 'at the closing wait'
    else:
        p['at'] = r.pick(MOMENTS)
    points = r.between(0, 5)
    # Below the texts, so that the closing text and the curve do not meet, as the desktop soak.
    x, y = r.between(20, 400), r.between(330, 450)
    p['base'] = [(x, y), (x + r.between(20, 200), y + r.between(-20, 20))]
    xs = sorted(r.between(213, 426) for _ in range(points))
    p['generator'] = [(gx, r.between(234, 244)) for gx in xs]
    p['generator_end'] = (r.between(0, 639), r.between(0, 479))
    if p['at'] == 'while drawing' and points >= 3:
        # Seconds of drawing in the browser at the least.
        depth = 1
        while (points - 1) ** (depth - 1) < 2e7:
            depth += 1
        p['depth'] = depth
    else:
        depth = r.between(-1, 7)
        while depth > 1 and max(points - 1, 1) ** (depth - 1) > 2e5:
            depth -= 1
        p['depth'] = depth
    p['typed'] = r.pick([str(p['depth']), f"  {p['depth']} and the rest", f"+{p['depth']}"
                         if p['depth'] >= 0 else str(p['depth'])])
    p['noise'] = [[noise_action(r) for _ in range(r.between(0, 4))] for _ in range(3)]
    p['closing_key'] = r.pick(KEYS)
    p['end_delay'] = r.between(0, 1200) / 1000
    return p


def noise_action(r):
    kind = r.between(0, 4)
    if kind == 0:
        return ('move', r.between(0, 639), r.between(0, 479))
    if kind == 1:
        return ('middle click', r.between(0, 639), r.between(0, 479))
    if kind == 2:
        return ('wheel', r.between(0, 639), r.between(0, 479))
    if kind == 3:
        return ('tab resized', r.pick([(1000, 900), (1500, 1450), (800, 700), (1300, 1100)]))
    return ('pause', r.between(0, 300) / 1000)


def describe(p):
    text = f"{p['window'][0]}x{p['window'][1]} tab, typed {p['typed']!r:.30}"
    if 'generator' in p:
        text += f", depth {p['depth']}, {len(p['generator'])} generator points"
    return text + f", {p['end']} {p['at']}"


class session_fault(Exception):
    pass


class web_session:
    def __init__(self, plan, settings, browser, page_url, log):
        self.p, self.settings, self.b, self.url, self.log = plan, settings, browser, page_url, log
        self.last_press = {}  # per button: page pixel and the page's clock once it was sent

    def note(self, line):
        self.log.append(line)

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise session_fault(what)
            time.sleep(0.03)

    def state(self, expression):
        return self.b.execute_script('return ' + expression)

    def open_page(self):
        self.b.get(self.url)
        self.last_press = {}
        self.wait_for(lambda: self.state('kochPage.firstOutputAt') is not None, 15,
                      'no prompt in the console box')

    def type_line(self, text):
        box = self.b.find_element(By.ID, 'console-line')
        if text is None:
            ActionChains(self.b).key_down(Keys.CONTROL, box).send_keys('d').key_up(
                Keys.CONTROL).perform()
        else:
            ActionChains(self.b).send_keys_to_element(box, text + Keys.ENTER).perform()

    def canvas(self):
        return self.b.find_element(By.ID, 'canvas')

    def point(self, x, y):
        """The centre of page pixel (x, y) in the tab's viewport, in fractional CSS pixels,
        scrolled into view first as a person would: a small tab does not show the whole canvas.
        The canvas is drawn on whole device pixels, its edges at the nearest ones."""
        rect = self.b.execute_script(
            'const c = arguments[0], d = devicePixelRatio || 1;'
            'const at = function (start, size, i, n) {'
            '  const first = Math.round(start * d), across = Math.round((start + size) * d) - first;'
            '  return (first + (i + 0.5) * across / n) / d;'
            '};'
            'const place = function () {'
            '  const r = c.getBoundingClientRect();'
            '  return [at(r.left, r.width, arguments[1], 640), at(r.top, r.height, arguments[2], 480)];'
            '};'
            'const [x, y] = place.apply(null, arguments);'
            'if (x < 0 || x >= innerWidth || y < 0 || y >= innerHeight)'
            '  window.scrollBy(x - innerWidth / 2, y - innerHeight / 2);'
            'return place.apply(null, arguments);',
            self.canvas(), x, y)
        return rect[0], rect[1]

    def press(self, x, y, button):
        last = self.last_press.get(button)
        if last and abs(x - last[0]) <= DOUBLE_CLICK_DISTANCE and \
                abs(y - last[1]) <= DOUBLE_CLICK_DISTANCE:
            # The page's clock read after the last press was sent is past that press's time
            # stamp; a few ms more for its rounding to whole ms.
            self.wait_for(lambda: self.state('performance.now()') > last[2] + DOUBLE_CLICK_MS + 20,
                          5, 'the page\'s clock stands still')
        cx, cy = self.point(x, y)
        name, bits = {MouseButton.LEFT: ('left', 1), MouseButton.MIDDLE: ('middle', 4),
                      MouseButton.RIGHT: ('right', 2)}[button]
        self.mouse_event('mouseMoved', cx, cy)
        self.mouse_event('mousePressed', cx, cy, button=name, buttons=bits, clickCount=1)
        self.mouse_event('mouseReleased', cx, cy, button=name, buttons=0, clickCount=1)
        self.last_press[button] = (x, y, self.state('performance.now()'))

    def mouse_event(self, kind, x, y, **more):
        """The browser's own mouse input at (x, y) in the viewport, in fractional CSS pixels:
        below a CSS pixel to a page pixel, a whole CSS pixel would miss some page pixels, and the
        driver's pointer actions take whole ones only."""
        self.b.execute_cdp_cmd('Input.dispatchMouseEvent', {'type': kind, 'x': x, 'y': y, **more})

    def click(self, x, y, right=False):
        self.press(x, y, MouseButton.RIGHT if right else MouseButton.LEFT)

    def lit(self, x, y):
        return self.state(f"document.getElementById('canvas').getContext('2d')"
                          f".getImageData({x}, {y}, 1, 1).data[0] !== 0")

    def click_point(self, x, y):
        """A left click, taken once its circle shows; clicked again while nothing shows."""
        mark = x + 2 if x + 2 < WIDTH else x - 2
        for _ in range(3):
            self.click(x, y)
            try:
                self.wait_for(lambda: self.lit(mark, y), 4, '')
                self.note(f'point {x},{y}')
                return
            except session_fault:
                pass
        raise session_fault(f'click at {x},{y} not shown')

    def play(self, slot):
        for action in self.p['noise'][slot]:
            self.note(f'  {action}')
            kind = action[0]
            if kind == 'pause':
                time.sleep(action[1])
            elif kind == 'tab resized':
                # As a person waits for the page to settle: the canvas takes its new scale on
                # the tab's resize event, after the driver's call has returned.
                self.b.set_window_size(*action[1])
                self.settle()
            else:
                if kind == 'middle click':
                    self.press(action[1], action[2], MouseButton.MIDDLE)
                    continue
                cx, cy = self.point(action[1], action[2])
                self.mouse_event('mouseMoved', cx, cy)
                if kind == 'wheel':
                    ActionChains(self.b).scroll_from_origin(
                        ScrollOrigin.from_viewport(int(cx), int(cy)), 0, 120).perform()
                    # The tab may scroll, smoothly: the next click goes where the canvas is then.
                    self.settle()

    def settle(self):
        """Waits until the canvas stands still in the tab's view."""
        last = None
        for _ in range(50):
            time.sleep(0.1)
            rect = self.state("document.getElementById('canvas').getBoundingClientRect().toJSON()")
            if rect == last:
                return
            last = rect

    def expected(self, *args):
        out = subprocess.run([self.settings.expected, *map(str, args)], check=True,
                             capture_output=True, text=True).stdout
        return out.replace('\n', '')

    def texts(self):
        out = subprocess.run([self.settings.expected, 'texts'], check=True, capture_output=True,
                             text=True).stdout
        title, prompt, refused, too_deep = [t.replace('\\n', '\n') for t in out.splitlines()]
        return {'prompt': prompt, 'refused': refused, 'too_deep': too_deep}

    def run(self):
        p = self.p
        texts = self.texts()
        self.b.set_window_size(*p['window'])
        if p['end'] == 'tab closed':
            # A tab of its own, closed under the run; the first tab stays.
            self.first_tab = self.b.current_window_handle
            self.b.switch_to.new_window('tab')
        self.open_page()
        self.note('prompt shown')
        if p['at'] == 'at the console' and p['end'] in ('tab reloaded', 'tab closed'):
            return self.end_mid_run(texts)
        self.type_line(p['typed'])
        self.note(f"typed {p['typed']!r:.40}")
        if p['end'] in ('refused depth', 'depth above 1000'):
            message = texts['refused'] if p['end'] == 'refused depth' else texts['too_deep']
            self.check_end(2, REFUSED_END, texts['prompt'], message)
            return
        self.wait_for(lambda: self.b.find_element(By.ID, 'window').is_displayed(), 10,
                      'the drawing area did not open')
        base_page = self.expected('base')
        self.wait_for(lambda: self.mask() == base_page, 10, 'no base prompt')
        self.play(0)
        for point in p['base']:
            self.click_point(*point)
        if p['at'] == 'at the base segment':
            return self.end_mid_run(texts)
        ActionChains(self.b).send_keys(Keys.ENTER).perform()
        self.wait_for(lambda: self.lit(215, 239) and self.lit(428, 239), 10,
                      'no generator step after the base segment\'s key')
        self.play(1)
        for point in p['generator']:
            self.click(*point)
            # The layer keeps one pending click of each kind: as a person sees each point's line
            # drawn before the next click, a click on a program that has not read the one before
            # would take its place.
            try:
                self.wait_for(lambda: self.lit(*point), 3, '')
            except session_fault:
                pass
        if p['at'] == 'at the generator':
            return self.end_mid_run(texts)
        self.click(*p['generator_end'], right=True)
        self.note('right click')
        if p['at'] == 'while drawing':
            return self.end_mid_run(texts)
        self.play(2)
        want = self.expected('final', p['depth'], *p['base'][0], *p['base'][1],
                             *[c for point in p['generator'] for c in point])
        deadline = time.monotonic() + 60
        while self.mask() != want:
            if time.monotonic() > deadline:
                differ = sum(a != b for a, b in zip(self.mask(), want))
                raise session_fault(f'the last page differs from the engine\'s in {differ} '
                                    f'pixels')
            time.sleep(0.1)
        self.note('closing text over the curve, as the engine draws it')
        if p['end'] == 'closing key':
            self.press_closing_key()
            self.check_end(0, NORMAL_END, texts['prompt'], None)
            return
        if p['end'] == 'start again':
            self.press_closing_key()
            self.check_end(0, NORMAL_END, texts['prompt'], None)
            again = self.b.find_elements(By.ID, 'again') or self.b.find_elements(
                By.XPATH, "//button[contains(., 'Start again')]")
            if not again:
                raise session_fault('no "Start again" after the ending')
            again[0].click()
            self.note('start again')
            self.wait_fresh(texts)
            return
        return self.end_mid_run(texts)

    def press_closing_key(self):
        time.sleep(0.2)
        if self.state('kochPage.exitStatus') is not None:
            raise session_fault('ended before the closing key')
        ActionChains(self.b).send_keys(self.p['closing_key']).perform()
        self.note(f"closing key {self.p['closing_key']!r}")

    def mask(self):
        return self.b.execute_script(page_kit.CANVAS_MASK)

    def end_mid_run(self, texts):
        time.sleep(self.p['end_delay'])
        if self.state('kochPage.exitStatus') is not None:
            raise session_fault(f"ended before its ending, status {self.state('kochPage.exitStatus')}")
        if self.p['end'] == 'tab reloaded':
            self.b.refresh()
            self.note('tab reloaded')
            self.wait_fresh(texts)
        elif self.p['end'] == 'tab closed':
            self.b.close()
            self.b.switch_to.window(self.first_tab)
            self.note('tab closed')
            # The browser goes on: the first tab still answers.
            self.state('1')
        else:
            raise session_fault(f"no way to end {self.p['end']} {self.p['at']}")

    def wait_fresh(self, texts):
        """The page loaded afresh: its prompt, no status, the console box taking a line."""
        self.wait_for(lambda: self.state('kochPage.firstOutputAt') is not None and
                      self.state('kochPage.streams.out') == texts['prompt'], 15,
                      'no prompt after the page was loaded again')
        if self.state('kochPage.exitStatus') is not None:
            raise session_fault('a status on the fresh page')
        if self.b.find_element(By.ID, 'window').is_displayed():
            raise session_fault('the drawing area shows before a depth')

    def check_end(self, status, words, out, err):
        self.wait_for(lambda: self.state('kochPage.exitStatus') is not None, 20,
                      'the program did not end')
        got = self.state('kochPage.exitStatus')
        text = self.state("document.getElementById('ending-text').textContent")
        streams = self.state('kochPage.streams')
        self.note(f'ended: status {got}, "{text}"')
        if got != status or text != words:
            raise session_fault(f'wrong status: {got}, "{text}" (want {status}, "{words}")')
        if streams['out'] != out:
            raise session_fault(f"wrong console text: out {streams['out']!r:.200}")
        if err is None:
            *lines, rest = streams['err'].split('\n')
            if rest or not all(re.match(PROGRESS_LINE, line) for line in lines):
                raise session_fault(f"wrong console text: err {streams['err']!r:.200}")
        elif streams['err'] != err:
            raise session_fault(f"wrong console text: err {streams['err']!r:.200}")


def start_browser(settings):
    return page_kit.start(settings.chromium, settings.chromedriver, 'web_soak.py',
                                   browser_log=True)


def browser_errors(browser):
    return [entry['message'] for entry in browser.get_log('browser')
            if entry['level'] == 'SEVERE']


stop_requested = False


def request_stop(signum, frame):
    global stop_requested
    stop_requested = True


def main():
    # SIGUSR1 ends a run early: the session under way finishes and the table counts those that ran.
    signal.signal(signal.SIGUSR1, request_stop)
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--expected', required=True)
    parser.add_argument('--sessions', type=int, default=100)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--chromium', default='chromium')
    parser.add_argument('--chromedriver', default='chromedriver')
    parser.add_argument('--plans', action='store_true', help='print the plans and run none')
    settings = parser.parse_args()
    if settings.plans:
        for k in range(settings.sessions):
            p = make_plan(settings.seed + k)
            print(f"{p['seed']}: {describe(p)}")
        return 0
    if not os.path.isfile(settings.page):
        sys.exit(f'web_soak.py: no page at {settings.page} (bash scripts/web.sh makes it)')
    results = []
    start = time.monotonic()
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(settings.page, os.path.join(folder, 'koch.html'))
        url = 'file://' + os.path.join(folder, 'koch.html')
        browser = start_browser(settings)
        try:
            for k in range(settings.sessions):
                if stop_requested:
                    break
                p = make_plan(settings.seed + k)
                log = []
                fault = None
                began = time.monotonic()
                try:
                    web_session(p, settings, browser, url, log).run()
                    errors = browser_errors(browser)
                    if errors:
                        fault = 'an error in the browser\'s log: ' + errors[0][:200]
                except session_fault as e:
                    fault = str(e)
                except WebDriverException as e:
                    fault = 'the browser failed: ' + e.msg.splitlines()[0] if e.msg else str(e)
                    browser.quit()
                    browser = start_browser(settings)
                results.append((p, fault, time.monotonic() - began))
                if settings.sessions == 1:
                    print(f"session {p['seed']}: {describe(p)}")
                    for line in log:
                        print('  ' + line)
                if fault:
                    print(f"FAILED seed {p['seed']}: {fault}\n  {describe(p)}\n"
                          f"  replay: bash scripts/soak.sh 1 --seed {p['seed']} --platform web",
                          flush=True)
                if (k + 1) % 50 == 0:
                    print(f'web_soak: {k + 1} of {settings.sessions} sessions', file=sys.stderr)
        finally:
            browser.quit()
    print(f"\n{'ending (the page)':20} {'sessions':>9} {'passed':>8} {'failed':>8}")
    for ending in ENDINGS:
        n = sum(1 for p, _, _ in results if p['end'] == ending)
        failed = sum(1 for p, f, _ in results if p['end'] == ending and f)
        print(f'{ending:20} {n:9} {n - failed:8} {failed:8}')
    failed = [(p, f) for p, f, _ in results if f]
    if failed:
        print(f"\n{'fault':60} seeds")
        faults = {}
        for p, f in failed:
            faults.setdefault(f[:60], []).append(p['seed'])
        for f, seeds in faults.items():
            print(f"{f:60} {' '.join(map(str, seeds[:8]))}{' ...' if len(seeds) > 8 else ''}")
    print(f'\n{len(results)} sessions of the page, {len(failed)} failed, '
          f'{time.monotonic() - start:.0f} s')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
