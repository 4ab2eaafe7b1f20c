#!/usr/bin/env python3
"""The program's page opened from disk in WebKit (WebKitGTK's MiniBrowser, through its driver
WebKitWebDriver) and driven with the driver's input events, as web_test.py drives Chromium: the
typical run pixel for pixel against the native pages, and F5, Backspace and Tab at the waits
held back by the page, so that the run goes on.

    webkit_test.py --page build-web/koch.html --expected .../koch_web_expected --out DIR

MiniBrowser shows a window: DISPLAY must name an X server (the test command's private Xvfb)."""

import argparse
import os
import shutil
import sys
import tempfile
import unittest

from selenium import webdriver

import web_test as chromium_page

MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'

# The cases of the Chromium run that every engine must pass alike.
CASES = ('test_typical_run_matches_the_native_pages',
         'test_two_code_key_at_the_first_wait_and_browser_keys')


def window_view_only(command, **params):
    """The Chromium cases' devtools calls: WebKit shows the window's own view, which is what
    they ask for when they clear the emulation; anything else is Chromium's alone."""
    if command == 'Emulation.clearDeviceMetricsOverride' or (
            command == 'Emulation.setTouchEmulationEnabled' and not params.get('enabled')):
        return {}
    raise AssertionError(f'{command} is a Chromium devtools call, which WebKit does not have')


class own_browser_session(chromium_page.page_session):
    """A Chromium case's run of the page in a MiniBrowser of its own. After the driver's right
    click, WebKit holds the right button for good: the release comes as button 0's with the
    right one still down, and every later move of the driver's, in this page and the next ones,
    carries the right button, which the page takes, as it must, for right presses (they end the
    generator). A person's release ends the press (xdotool's does); a fresh browser for each run
    starts the driver's with no button down."""

    def __init__(self, *args, **kwargs):
        chromium_page.browser.quit()
        chromium_page.browser = start_browser(chromium_page.settings)
        super().__init__(*args, **kwargs)


def start_browser(settings):
    if not os.environ.get('DISPLAY'):
        sys.exit('webkit_test.py: DISPLAY is not set: MiniBrowser needs an X server '
                 '(scripts/with_xvfb.sh gives one)')
    driver = shutil.which(settings.webkit_driver)
    if driver is None or not os.access(settings.minibrowser, os.X_OK):
        sys.exit(f'webkit_test.py: {settings.webkit_driver} or {settings.minibrowser} not found '
                 '(bash scripts/setup.sh web-test installs them)')
    options = webdriver.WebKitGTKOptions()
    options.binary_location = settings.minibrowser
    options.add_argument('--automation')
    return webdriver.WebKitGTK(executable_path=driver, options=options)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--expected', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--webkit-driver', default='WebKitWebDriver')
    parser.add_argument('--minibrowser', default=MINIBROWSER)
    settings = parser.parse_args()
    if not os.path.isfile(settings.page):
        sys.exit(f'webkit_test.py: no page at {settings.page} (bash scripts/web.sh makes it)')
    os.makedirs(settings.out, exist_ok=True)
    chromium_page.settings = settings
    chromium_page.cdp = window_view_only
    chromium_page.page_session = own_browser_session
    with tempfile.TemporaryDirectory() as folder:
        # The one file alone, away from the build folder: it must need nothing beside it.
        shutil.copy(settings.page, os.path.join(folder, 'koch.html'))
        chromium_page.page_url = 'file://' + os.path.join(folder, 'koch.html')
        chromium_page.browser = start_browser(settings)
        try:
            suite = unittest.TestSuite(chromium_page.web_dialogue(name) for name in CASES)
            result = unittest.TextTestRunner(verbosity=2).run(suite)
        finally:
            chromium_page.browser.quit()
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == '__main__':
    main()
