#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page and the HTML matrix in headless Chromium, held to the native tool.

Usage: check_page.py DIST_DIR NATIVE_BUILD_DIR SCREENSHOT_DIR

The page (served by python3 -m http.server, and once from a file:// URL):
- generated lines typed into #case: #result shows the native tool's verdict
  text and table for an accepted line, its message for a rejected one;
- the two sides chosen in the form give the line and its verdict; the URL's
  fragment reproduces the case; the second tab's matrix of two types has the
  verdicts of --matrix --json in every cell.
The HTML matrix (tfo-decide --html --matrix):
- every cell's data-verdict is the --matrix --json verdict, for two pairs of
  numbered types and two files of sides;
- labels carrying markup and script show as their characters and run nothing;
- hovering and the arrow keys show the cell's case;
- a 1,000 x 1,000 matrix opens; its size and times are printed.
The browser's log holds no error on any page.
"""
import functools
import http.server
import json
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import check_views  # the generator of random sides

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


def start_browser():
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                     "--window-size=1400,1000", "--disable-gpu"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_ready(driver, seconds=120):
    WebDriverWait(driver, seconds).until(
        lambda d: d.execute_script("return document.body && document.body.dataset.ready === '1'"))


def check_log(driver, where):
    errors = [e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "ERROR")]
    if errors:
        fail("%s: the browser logged errors: %r" % (where, errors))


def check_no_alert(driver, where):
    try:
        text = driver.switch_to.alert.text
    except NoAlertPresentException:
        return
    fail("%s: an alert opened: %r" % (where, text))


def native(tool, args, data=b""):
    r = subprocess.run([tool] + args, input=data, capture_output=True)
    return r.stdout, r.stderr, r.returncode


# --- the page -----------------------------------------------------------------------------

READ_RESULT = """
const r = document.getElementById('result');
const m = r.querySelector('.message');
if (m) return {message: m.textContent, rejection: m.dataset.rejection};
const v = r.querySelector('.verdict');
if (!v) return null;
const t = r.querySelector('.report');
return {verdict: v.dataset.verdict, text: v.textContent, report: t ? t.textContent : '',
        steps: [...r.querySelectorAll('.steps li')].map((li) => li.textContent)};
"""

SET_CASE = """
const line = document.getElementById('case');
line.value = arguments[0];
line.dispatchEvent(new Event('input'));
"""


def case_lines(native_dir, count):
    data = subprocess.run([os.path.join(native_dir, "tfo-workload"), "mixed", str(count * 3), "5"],
                          check=True, capture_output=True).stdout.decode("latin-1")
    lines = []
    for line in data.split("\n"):
        # Cases and rejected lines only: no comments, commands or blank lines, and
        # no line the dialogue would take in pieces.
        if line.strip() == "" or line.startswith(";") or line.strip() in ("e", "h"):
            continue
        if len(line.encode()) > 200 or any(c < " " and c != "\t" or c > "~" for c in line):
            continue
        lines.append(line)
        if len(lines) == count:
            break
    return lines


def native_answers(tool, lines):
    """For each line: ("accepted", body after the line's header) or ("rejected", message)."""
    out, err, _ = native(tool, ["--batch"], ("\n".join(lines) + "\n").encode())
    out, err = out.decode(), err.decode()
    answers = []
    errors = {}
    for e in err.splitlines():
        prefix, _, message = e.partition(": ERROR")
        number = int(prefix.rsplit(":", 1)[1])
        errors[number] = "ERROR" + message
    explained, _, _ = native(tool, ["--json", "--explain"], ("\n".join(lines) + "\n").encode())
    steps = [json.loads(o).get("explain") for o in explained.decode().splitlines()]
    if len(steps) != len(lines):
        fail("native --json --explain gave %d objects for %d lines" % (len(steps), len(lines)))
    position = 0
    for i, line in enumerate(lines):
        header = "-:%d: %s\n" % (i + 1, line)
        if not out.startswith(header, position):
            fail("native --batch output lacks the header of line %d" % (i + 1))
        position += len(header)
        following = "-:%d: " % (i + 2)
        end = out.find("\n" + following, position - 1)
        end = len(out) if end < 0 or i + 1 == len(lines) else end + 1
        body = out[position:end]
        position = end
        if i + 1 in errors:
            answers.append(("rejected", errors[i + 1], None))
        else:
            answers.append(("accepted", body, steps[i]))
    return answers


def compare_result(got, want, line):
    kind, expected, steps = want
    if got is None:
        fail("#result is empty for %r" % line)
    if kind == "rejected":
        if got.get("message") != expected:
            fail("%r: the page says %r, the tool %r" % (line, got.get("message"), expected))
        return
    if "verdict" not in got:
        fail("%r: the page rejects it (%r), the tool accepts it" % (line, got.get("message")))
    # The tool prints a separator line, then "==> ", the verdict text and the table.
    shown = "==> " + got["text"] + got["report"]
    separator, _, rest = expected.partition("\n")
    if rest != shown or not separator.startswith("-----"):
        fail("%r: the page shows\n%s\nthe tool prints\n%s" % (line, shown, expected))
    if got["steps"] != steps:
        fail("%r: the page's steps\n%s\n--explain's\n%s" % (line, got["steps"], steps))


def check_form(driver, want):
    got = {k: driver.find_element(By.ID, k).get_attribute("value") for k in want}
    if got != want:
        fail("the form shows %r, not %r" % (got, want))


def check_page(driver, base, native_dir, screens):
    tool = os.path.join(native_dir, "tfo-decide")
    driver.get(base + "index.html")
    wait_ready(driver)
    lines = case_lines(native_dir, 300)
    answers = native_answers(tool, lines)
    rejected = sum(1 for kind, _, _ in answers if kind == "rejected")
    if rejected == 0 or rejected == len(lines):
        fail("the generated lines should hold accepted and rejected ones")
    box = driver.find_element(By.ID, "case")
    # The first lines typed key by key, the rest set at once (the same input event).
    for i, (line, want) in enumerate(zip(lines, answers)):
        if i < 12 and "\t" not in line:
            box.clear()
            box.send_keys(line)
        else:
            driver.execute_script(SET_CASE, line)
        compare_result(driver.execute_script(READ_RESULT), want, line)
    print("page: %d lines typed into #case (%d rejected) show the tool's verdicts, tables, "
          "--explain steps and messages" % (len(lines), rejected))

    # The form: two sides chosen by type and number.
    Select(driver.find_element(By.ID, "local-type")).select_by_value("FR_AMR")
    Select(driver.find_element(By.ID, "local-number")).select_by_value("12")
    Select(driver.find_element(By.ID, "distant-type")).select_by_value("HR_AMR")
    Select(driver.find_element(By.ID, "distant-number")).select_by_value("10")
    line = box.get_attribute("value")
    if line.split() != ["FR_AMR", "12", "HR_AMR", "10"]:
        fail("the form wrote the line %r" % line)
    compare_result(driver.execute_script(READ_RESULT), native_answers(tool, [line])[0], line)
    # Sets written out on both sides (a written-out local side takes a written-out distant one).
    for side, values in (("local", ("x--x-x-x", "xxxxxxxx", "4", "y")),
                         ("distant", ("---x-x-x", "--xxxxxx", "3", "n"))):
        Select(driver.find_element(By.ID, side + "-form")).select_by_value("sets")
        for field, value in zip(("acs", "scs", "macs"), values):
            element = driver.find_element(By.ID, side + "-" + field)
            element.clear()
            element.send_keys(value)
        Select(driver.find_element(By.ID, side + "-om")).select_by_value(values[3])
    line = box.get_attribute("value")
    if line.split() != ["FR_AMR", "x--x-x-x", "xxxxxxxx", "4", "y", "HR_AMR", "---x-x-x",
                        "--xxxxxx", "3", "n"]:
        fail("the form wrote the line %r" % line)
    compare_result(driver.execute_script(READ_RESULT), native_answers(tool, [line])[0], line)
    driver.save_screenshot(os.path.join(screens, "page.png"))
    # The fragment reproduces the case in a new load.
    WebDriverWait(driver, 10).until(
        lambda d: d.execute_script("return new URLSearchParams(location.hash.slice(1)).get('case')")
        == line)
    url = driver.current_url
    shown = driver.execute_script(READ_RESULT)
    driver.get("about:blank")
    driver.get(url)
    wait_ready(driver)
    given = driver.find_element(By.ID, "case").get_attribute("value")
    if given != line:
        fail("the link %s gives the line %r, not %r" % (url, given, line))
    if driver.execute_script(READ_RESULT) != shown:
        fail("the link %s does not give the same result" % url)
    check_form(driver, {"local-type": "FR_AMR", "local-form": "sets", "local-acs": "x--x-x-x",
                        "local-scs": "xxxxxxxx", "local-macs": "4", "local-om": "y",
                        "distant-type": "HR_AMR", "distant-form": "sets",
                        "distant-acs": "---x-x-x", "distant-scs": "--xxxxxx", "distant-macs": "3",
                        "distant-om": "n"})
    print("page: the form writes the line, the fragment reproduces it")

    # The second tab.
    driver.find_element(By.ID, "tab-matrix").click()
    for rows, columns in (("FR_AMR", "HR_AMR"), ("UMTS_AMR", "UMTS_AMR_2"),
                          ("OFR_AMR-WB", "UMTS_AMR-WB"), ("GSM_EFR", "GSM_EFR")):
        Select(driver.find_element(By.ID, "rows-type")).select_by_value(rows)
        Select(driver.find_element(By.ID, "columns-type")).select_by_value(columns)
        got = driver.execute_script(
            "return [...document.querySelectorAll('#type-matrix tbody tr')].map((tr) => "
            "[...tr.querySelectorAll('td')].map((td) => td.dataset.verdict))")
        want = json.loads(native(tool, ["--json", "--matrix", rows, columns])[0])
        want = [[cell["verdict"] for cell in row] for row in want["cells"]]
        if got != want:
            fail("the page's matrix of %s and %s differs from --matrix --json" % (rows, columns))
        if rows == "FR_AMR":
            driver.save_screenshot(os.path.join(screens, "page-matrix.png"))
    # A click on a cell decides that case on the first tab.
    driver.find_element(By.CSS_SELECTOR, "#type-matrix tbody td button").click()
    if driver.find_element(By.ID, "case").get_attribute("value").split() != [
            "GSM_EFR", "0", "GSM_EFR", "0"]:
        fail("a click on the matrix did not set the case")
    print("page: the matrix tab agrees with --matrix --json on 4 pairs of types")
    check_log(driver, "page")


# --- the HTML matrix ----------------------------------------------------------------------

# Scrolls the grid through all its tiles and gathers every drawn cell.
COLLECT_CELLS = """
const done = arguments[arguments.length - 1];
const grid = document.getElementById('grid');
const rows = Number(grid.dataset.rows);
const cols = Number(grid.dataset.columns);
const seen = Array.from({length: rows}, () => new Array(cols).fill(null));
const stepY = Math.max(1, grid.clientHeight - 200), stepX = Math.max(1, grid.clientWidth - 300);
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
(async () => {
  for (let y = 0; ; y += stepY) {
    for (let x = 0; ; x += stepX) {
      grid.scrollTo(x, y);
      await frame();
      for (const e of document.querySelectorAll('#body [data-verdict]')) {
        seen[Number(e.dataset.r)][Number(e.dataset.c)] = e.dataset.verdict;
      }
      if (x >= grid.scrollWidth - grid.clientWidth) break;
    }
    if (y >= grid.scrollHeight - grid.clientHeight) break;
  }
  grid.scrollTo(0, 0);
  await frame();
  done(seen);
})();
"""


def html_matrix(tool, rows, columns, path):
    started = time.monotonic()
    out, err, status = native(tool, ["--html", "--matrix", rows, columns])
    html_matrix.seconds = time.monotonic() - started
    if status != 0:
        fail("--html --matrix %s %s: status %d, %r" % (rows, columns, status, err))
    with open(path, "wb") as f:
        f.write(out)
    want = json.loads(native(tool, ["--json", "--matrix", rows, columns])[0])
    return out, want


def check_matrix_cells(driver, path, want, name):
    driver.get("file://" + path)
    wait_ready(driver)
    got = driver.execute_async_script(COLLECT_CELLS)
    expected = [[cell["verdict"] for cell in row] for row in want["cells"]]
    if got != expected:
        fail("%s: the page's cells differ from --matrix --json" % name)
    labels = driver.execute_script(
        "return [[...document.querySelectorAll('.rowlabel')].map((e) => e.textContent),"
        " [...document.querySelectorAll('.collabel')].map((e) => e.textContent)]")
    if labels[0] != [r["label"] for r in want["rows"]][:len(labels[0])] or not labels[0]:
        fail("%s: the row labels are not the sides' labels" % name)
    legend = driver.execute_script(
        "return [...document.querySelectorAll('#legend .count')].map((e) => e.textContent)")
    if legend[:5] != [str(want["counts"][k]) for k in "IOMR-"]:
        fail("%s: the legend's counts %r differ from --matrix --json" % (name, legend))
    check_no_alert(driver, name)
    check_log(driver, name)
    return sum(len(row) for row in expected)


def check_detail(driver, tool, want):
    grid = driver.find_element(By.ID, "grid")
    grid.click()
    ActionChains(driver).send_keys(Keys.HOME).send_keys(Keys.ARROW_DOWN).send_keys(
        Keys.ARROW_RIGHT).send_keys(Keys.ARROW_RIGHT).perform()
    detail = driver.find_element(By.ID, "detail")
    if (detail.get_attribute("data-r"), detail.get_attribute("data-c")) != ("1", "2"):
        fail("the arrow keys did not move to row 1, column 2")
    row, column = want["rows"][1], want["columns"][2]
    text = driver.execute_script("return document.querySelector('#detail .verdict').textContent")
    decided = native(tool, ["--json"], ("%s %s  %s %s\n" % (
        row["type"], row["label"], column["type"], column["label"])).encode())[0]
    if text.rstrip("\n") != json.loads(decided)["text"]:
        fail("the details of row 1, column 2 show %r" % text)
    shown = driver.execute_script(
        "return [...document.querySelectorAll('#detail li')].map((li) => li.textContent)")
    explained = native(tool, ["--json", "--explain"], ("%s %s  %s %s\n" % (
        row["type"], row["label"], column["type"], column["label"])).encode())[0]
    if not shown or shown != json.loads(explained)["explain"]:
        fail("the details of row 1, column 2 show the steps %r" % shown)
    cell = driver.find_element(By.CSS_SELECTOR, '#body [data-r="3"][data-c="4"]')
    ActionChains(driver).move_to_element(cell).perform()
    if (detail.get_attribute("data-r"), detail.get_attribute("data-c")) != ("3", "4"):
        fail("hovering row 3, column 4 did not show it")


def hostile_files(directory):
    rng = random.Random(7)
    rows = os.path.join(directory, "hostile-rows.txt")
    columns = os.path.join(directory, "hostile-columns.txt")
    with open(rows, "w", encoding="utf-8") as f:
        for i, label in enumerate(HOSTILE_LABELS):
            f.write(check_views.random_side(rng, label) + "\n")
        f.write(check_views.random_side(rng, "plain") + "\n")
    with open(columns, "wb") as f:
        for i, label in enumerate(HOSTILE_LABELS[::-1]):
            f.write((check_views.random_side(rng, label) + "\n").encode())
        # A byte that is no UTF-8 becomes U+FFFD.
        f.write(b"bad\xff " + check_views.random_side(rng, "x").split(" ", 1)[1].encode() + b"\n")
    return rows, columns


def check_hostile(driver, tool, directory, screens):
    rows, columns = hostile_files(directory)
    path = os.path.join(directory, "hostile.html")
    page, want = html_matrix(tool, rows, columns, path)
    # The labels' markup is escaped in the embedded data: only the page's own
    # script elements end, and no comment opens.
    if page.count(b"</script") != 3 or b"<!--" in page or b"<img" in page or b"<svg" in page:
        fail("the page holds a label's markup as it stands")
    if "\u2028".encode() in page or "\u2029".encode() in page:
        fail("the page holds U+2028 or U+2029 unescaped")
    count = check_matrix_cells(driver, path, want, "the matrix of hostile labels")
    state = driver.execute_script(
        "return [window.__pwned, document.images.length, document.querySelectorAll('svg').length,"
        " document.scripts.length,"
        " [...document.querySelectorAll('.rowlabel')].map((e) => e.textContent),"
        " [...document.querySelectorAll('.collabel')].map((e) => e.textContent)]")
    pwned, images, svgs, scripts, row_labels, column_labels = state
    if pwned is not None or images or svgs or scripts != 3:
        fail("a label ran or became markup: %r" % (state[:4],))
    if row_labels != [r["label"] for r in want["rows"]]:
        fail("row labels shown as %r" % row_labels)
    if column_labels != [c["label"] for c in want["columns"]]:
        fail("column labels shown as %r" % column_labels)
    if "bad\ufffd" not in column_labels:
        fail("the byte that is no UTF-8 is not shown as U+FFFD")
    # The details of a cell show the labels as text too.
    driver.find_element(By.ID, "grid").click()
    ActionChains(driver).send_keys(Keys.ARROW_RIGHT).perform()
    shown = driver.execute_script("return document.getElementById('detail').textContent")
    if HOSTILE_LABELS[0] not in shown or driver.execute_script("return window.__pwned"):
        fail("the details do not show the label as text")
    check_no_alert(driver, "hostile labels")
    check_log(driver, "hostile labels")
    driver.save_screenshot(os.path.join(screens, "matrix-hostile-labels.png"))
    print("HTML matrix: %d cells with markup and script in the labels; shown as text, none ran"
          % count)


def check_large(driver, tool, directory, screens):
    rng = random.Random(20261222)
    sides = os.path.join(directory, "sides.txt")
    with open(sides, "w") as f:
        for i in range(1000):
            f.write(check_views.random_side(rng, "s%d" % i) + "\n")
    path = os.path.join(directory, "large.html")
    page, want = html_matrix(tool, sides, sides, path)
    made = html_matrix.seconds
    started = time.monotonic()
    driver.get("file://" + path)
    wait_ready(driver, 300)
    opened = time.monotonic() - started
    timing = driver.execute_script(
        "const p = Object.fromEntries(performance.getEntriesByType('paint')"
        ".map((e) => [e.name, e.startTime]));"
        "const g = performance.getEntriesByName('tfo-grid-drawn')[0];"
        "return [p['first-paint'] || null, p['first-contentful-paint'] || null,"
        " g ? g.startTime : null, document.querySelectorAll('#body [data-verdict]').length]")
    # Scrolling, timed in the page: 60 steps of a mouse wheel's 120 px down, then
    # 60 jumps of 420 px right and 340 px down, two frames each.
    scroll = [driver.execute_async_script("""
const done = arguments[arguments.length - 1];
const grid = document.getElementById('grid');
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
(async () => {
  grid.scrollTo(0, 0);
  await frame();
  const t0 = performance.now();
  for (let i = 1; i <= 60; ++i) { grid.scrollTo(i * arguments[0], i * arguments[1]); await frame(); }
  done((performance.now() - t0) / 120);
})();""", dx, dy) for dx, dy in ((0, 120), (420, 340))]
    corner = driver.execute_script(
        "const grid = document.getElementById('grid');"
        "grid.scrollTo(grid.scrollWidth, grid.scrollHeight);"
        "return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r("
        "document.querySelector('#body [data-r=\"999\"][data-c=\"999\"]')?.dataset.verdict))));")
    if corner != want["cells"][999][999]["verdict"]:
        fail("the 1,000 x 1,000 page's last cell shows %r" % corner)
    steps = driver.execute_script(
        "const e = JSON.parse(document.getElementById('explain').textContent);"
        "return [e.steps, e.details.length, e.lines.length]")
    if not steps[0]:
        fail("the 1,000 x 1,000 page left the steps out")
    # A sample of cells: verdict and steps as --json --explain gives them.
    with open(sides) as f:
        side_lines = [line.split(None, 1)[1].strip() for line in f]
    # No line writes a local side out before a numbered distant one.
    sample = []
    while len(sample) < 300:
        r, c = rng.randrange(1000), rng.randrange(1000)
        if not (len(side_lines[r].split()) == 5 and len(side_lines[c].split()) == 2):
            sample.append((r, c))
    shown = driver.execute_script("""
const e = JSON.parse(document.getElementById('explain').textContent);
const m = JSON.parse(document.getElementById('matrix').textContent);
return arguments[0].map(([r, c]) => [m.cells[r][c].verdict,
  e.details[e.cell[r * 1000 + c]].steps.map((i) => e.lines[i])]);""", sample)
    cases = "".join("%s  %s\n" % (side_lines[r], side_lines[c]) for r, c in sample)
    answers = [json.loads(o) for o in native(tool, ["--json", "--explain"], cases.encode())[0]
               .decode().splitlines()]
    for (r, c), got, want in zip(sample, shown, answers):
        if got != [want["verdict"], want["explain"]]:
            fail("cell %d, %d of the 1,000 x 1,000 page: %r, --json --explain: %r" % (
                r, c, got, [want["verdict"], want["explain"]]))
    check_log(driver, "1,000 x 1,000")
    driver.save_screenshot(os.path.join(screens, "matrix-1000.png"))
    print("HTML matrix 1,000 x 1,000: %.1f MB, made in %.2f s; opened in %.2f s (driver.get to "
          "grid drawn); first paint %s ms, first contentful paint %s ms, grid drawn at %s ms; "
          "%d cell elements in the document; scrolling %.1f ms a frame by wheel steps, %.1f ms a "
          "frame by jumps of 420 x 340 px; 300 sampled cells show --explain's steps; steps embedded: %s (%d distinct details, %d distinct lines)" % (
              len(page) / 1e6, made, opened, *[round(t) if t else t for t in timing[:3]],
              timing[3], scroll[0], scroll[1], steps[0], steps[1], steps[2]))


def main():
    dist, native_dir, screens = sys.argv[1:4]
    os.makedirs(screens, exist_ok=True)
    tool = os.path.join(native_dir, "tfo-decide")
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=dist)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = start_browser()
    try:
        check_page(driver, "http://127.0.0.1:%d/" % server.server_address[1], native_dir, screens)
        # Once loaded, the page needs no server.
        server.shutdown()
        server.server_close()
        driver.find_element(By.ID, "tab-case").click()
        driver.execute_script(SET_CASE, "UMTS_AMR 3  UMTS_AMR_2 5")
        compare_result(driver.execute_script(READ_RESULT),
                       native_answers(tool, ["UMTS_AMR 3  UMTS_AMR_2 5"])[0], "offline")
        check_log(driver, "page offline")
        print("page: decides with its server gone")
        # The same page from a file:// URL.
        driver.get("file://" + os.path.abspath(os.path.join(dist, "index.html")) +
                   "#case=FR_AMR+12++HR_AMR+10")
        wait_ready(driver)
        compare_result(driver.execute_script(READ_RESULT),
                       native_answers(tool, ["FR_AMR 12  HR_AMR 10"])[0], "FR_AMR 12  HR_AMR 10")
        check_form(driver, {"local-type": "FR_AMR", "local-form": "number", "local-number": "12",
                            "distant-type": "HR_AMR", "distant-form": "number",
                            "distant-number": "10"})
        check_log(driver, "page from file://")
        print("page: opens from a file:// URL; the form shows the sides of the line")
        with tempfile.TemporaryDirectory() as directory:
            total = 0
            for rows, columns in (("FR_AMR", "HR_AMR"), ("UMTS_AMR", "UMTS_AMR_2")):
                path = os.path.join(directory, "%s-%s.html" % (rows, columns))
                _, want = html_matrix(tool, rows, columns, path)
                total += check_matrix_cells(driver, path, want, "%s x %s" % (rows, columns))
                if rows == "FR_AMR":
                    check_detail(driver, tool, want)
                    driver.save_screenshot(os.path.join(screens, "matrix.png"))
            rng = random.Random(3)
            files = []
            for name, count in (("rows.txt", 40), ("columns.txt", 70)):
                files.append(os.path.join(directory, name))
                with open(files[-1], "w") as f:
                    for i in range(count):
                        f.write(check_views.random_side(rng, "%s%d" % (name[0], i)) + "\n")
            path = os.path.join(directory, "files.html")
            _, want = html_matrix(tool, files[0], files[1], path)
            total += check_matrix_cells(driver, path, want, "two files of sides")
            print("HTML matrix: %d cells of two pairs of types and two files of sides agree "
                  "with --matrix --json; keys and hovering show the cell" % total)
            check_hostile(driver, tool, directory, screens)
            check_large(driver, tool, directory, screens)
    finally:
        driver.quit()
        server.shutdown()
    print("screenshots in " + screens)


if __name__ == "__main__":
    main()
