# SPDX-License-Identifier: MIT
"""What the browser tests share: headless Chromium through Selenium (Debian's
chromium, chromium-driver and python3-selenium), the labels no page may take
for markup or script, and the check of the browser's log."""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

# Labels that are markup, script or bytes a page must not take for either.
HOSTILE_LABELS = [
    "<img/src=x/onerror=window.__pwned=1>",
    "</script><script>window.__pwned=2</script>",
    "<!--",
    "<svg/onload=window.__pwned=3>",
    "&amp;&lt;\"'`",
    "a\u2028b\u2029c",
    "]]></x>",
]


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def start_browser(width):
    """Headless Chromium with a window `width` pixels wide and 1,000 high,
    keeping every line of the browser's log."""
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                     "--window-size=%d,1000" % width, "--disable-gpu"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def check_log(driver, where):
    """Fails, naming `where`, when the browser logged an error since the last look."""
    errors = [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
    if errors:
        fail("%s: the browser logged errors: %r" % (where, errors))
