"""What the page's tests and the page's soak share: headless Chromium under its driver, as they
start it, and the script that reads the canvas."""

import math
import shutil
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


# The canvas's pixels as one character each: '1' where anything is drawn.
CANVAS_MASK = """
const c = document.getElementById('canvas');
const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
const out = new Array(640 * 480);
for (let i = 0; i < out.length; ++i)
  out[i] = d[4 * i] | d[4 * i + 1] | d[4 * i + 2] ? '1' : '0';
return out.join('');
"""


def start(chromium, chromedriver, who, zoom=None, browser_log=False):
    """The browser, or an exit naming `who` when a tool is missing. `zoom`: every page's zoom;
    `browser_log`: keep the page's console messages for the driver's log."""
    for tool in (chromium, chromedriver):
        if not shutil.which(tool):
            sys.exit(f'{who}: {tool} not found (bash scripts/setup.sh web-test installs it)')
    options = Options()
    options.binary_location = shutil.which(chromium)
    for argument in ('--headless=new', '--no-sandbox', '--window-size=1000,900',
                     '--disable-gpu', '--disable-dev-shm-usage'):
        options.add_argument(argument)
    if zoom is not None:
        # The zoom of every page, as the browser keeps it: its level is the power of 1.2.
        level = math.log(zoom) / math.log(1.2)
        options.add_experimental_option('prefs', {'partition': {'default_zoom_level': {'x': level}}})
    if browser_log:
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service(shutil.which(chromedriver)), options=options)
