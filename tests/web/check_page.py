#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page and the HTML matrix in headless Chromium, held to the native tool.

Usage: check_page.py DIST_DIR NATIVE_BUILD_DIR SCREENSHOT_DIR AXE_JS

The page (served by python3 -m http.server, and once from a file:// URL):
- generated lines typed into #case: #result shows the native tool's verdict
  text and table for an accepted line, its message for a rejected one;
- the two sides chosen in the form give the line and its verdict; the URL's
  fragment reproduces the case; the second tab's matrix of two types has the
  verdicts of --matrix --json in every cell;
- the third tab's network, from files chosen, dropped or pasted, shows the
  links, shares and plan of --json --network --plan=K and all that the
  tool's --html page of the same files shows; bad files show the tool's
  messages, a plan out of the tool's range its range; the 2,000-unit
  network's plan is --json's (its times printed).
The HTML matrix (tfo-decide --html --matrix):
- every cell's data-verdict is the --matrix --json verdict, for two pairs of
  numbered types and two files of sides;
- labels carrying markup and script show as their characters and run nothing;
- hovering and the arrow keys show the cell's case;
- a 1,000 x 1,000 matrix opens; its size and times are printed.
Accessibility and layout, at desktop width and on a 375 px phone:
- axe-core (AXE_JS) finds no violation in any state: the opening case, sides
  written out, a rejected line, a command, the matrix tab, the HTML matrix;
- on the phone no column of the tool's table is cut off (its two sides
  stacked), the HTML matrix's case sits below its grid, the matrix tab's
  text about a cell above the matrix;
- the tabs and both matrices follow the WAI-ARIA tabs and grid patterns: one
  tab stop, the arrow keys inside, cells named by their sides and kind;
- the network tab's controls are one Tab apart, and typed lines, Space and
  Enter alone make its report; at 375 px its link rows show calls and kind.
A first-time user: the page opens on an AMR case with its table and a
glossary; a rejected line clears the form and says which numbers the type
has; commands, comments and an empty line get a plain answer; a matrix in
which no cell runs TFO says so at the top.
The browser's log holds no error on any page.
"""
import base64
import functools
import http.server
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import check_views  # the generator of random sides
from browser_common import HOSTILE_LABELS, check_log, fail, start_browser
from check_html_network import LINKS as HOSTILE_LINKS, READ_CELLS, READ_ROWS, \
    SIDES as HOSTILE_SIDES, calls_text, embedded, link_rate_text


def wait_ready(driver, seconds=120):
    WebDriverWait(driver, seconds).until(
        lambda d: d.execute_script("return document.body && document.body.dataset.ready === '1'"))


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
        # (The page answers those in its own words: check_first_use.)
        if line.strip() == "" or line.split()[0] in (";", "e", "h"):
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
        # The page's message ends at its last word, without the blank two of
        # the tool's texts have before their line feed.
        errors[number] = ("ERROR" + message).rstrip(" ")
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


# --- the network tab ----------------------------------------------------------------------

# What the network tab shows (or the tool's --html page, in #report): its errors, or the
# report's texts beside its tables.
READ_NETWORK = """
const e = document.getElementById('network-errors');
const r = document.getElementById('network-report') || document.getElementById('report');
const text = (s) => { const x = r.querySelector(s); return x ? x.textContent : null; };
if (e && !e.hidden) {
  const pre = e.querySelector('pre');
  return {message: e.querySelector('.message').textContent,
          errors: pre ? pre.textContent.split('\\n') : null, report: r.children.length};
}
return {heading: text('#heading'), totals: text('#totals'), plan_totals: text('#plan-totals'),
        plan_shown: !r.querySelector('#plan-section').hidden,
        plan: [...r.querySelectorAll('#plan li')].map((li) => li.textContent),
        bar: [...r.querySelectorAll('#bar .segment')].map((s) => [s.dataset.kind, Number(s.dataset.share)]),
        legend: [...r.querySelectorAll('#legend li')].map((li) => li.textContent),
        link_count: text('#link-count'), unit_count: text('#unit-count')};
"""

# Drops a file of the given bytes (base64) on a file's box, as a drag from the desktop does.
DROP_FILE = """
const [id, name, data] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const dt = new DataTransfer();
dt.items.add(new File([bytes], name));
const box = document.getElementById(id);
for (const type of ['dragenter', 'dragover', 'drop'])
  box.dispatchEvent(new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));
"""

SET_TEXT = """
const e = document.getElementById(arguments[0]);
e.value = arguments[1];
e.dispatchEvent(new Event('input'));
"""


def give_file(driver, box, how, path):
    """Gives the page the file at `path` for `box` ("sides" or "links"): "choose" through
    the file input, "drop" as a drag and drop, "paste" as its lines typed in."""
    with open(path, "rb") as f:
        data = f.read()
    note = driver.find_element(By.ID, box + "-note")
    if how == "paste":
        driver.execute_script(SET_TEXT, box + "-text", data.decode("utf-8"))
        if note.text:
            fail("%s pasted: the box still names a file: %r" % (box, note.text))
        return
    driver.execute_script(SET_TEXT, box + "-text", "")
    if how == "choose":
        driver.find_element(By.ID, box + "-file").send_keys(path)
    else:
        driver.execute_script(DROP_FILE, box + "-box", os.path.basename(path),
                              base64.b64encode(data).decode())
    WebDriverWait(driver, 20).until(lambda d: note.text != "")
    want = "%s: %d bytes, read in this browser." % (os.path.basename(path), len(data))
    if note.text != want:
        fail("%s: the box says %r, not %r" % (box, note.text, want))


def set_plan(driver, changes):
    """None: no plan; else the number of changes, as typed."""
    box = driver.find_element(By.ID, "plan-on")
    if box.is_selected() != (changes is not None):
        box.click()
    if changes is not None:
        field = driver.find_element(By.ID, "plan-changes")
        field.clear()
        field.send_keys(str(changes))


def make_report(driver, key=None):
    """Clicks the button (or presses `key` where the focus is) and waits for the answer,
    which the tab counts in data-answers; the tab is busy (aria-busy) until then."""
    panel = driver.find_element(By.ID, "panel-network")
    count = int(panel.get_attribute("data-answers") or 0)
    if key is None:
        driver.find_element(By.ID, "network-run").click()
    else:
        ActionChains(driver).send_keys(key).perform()
    WebDriverWait(driver, 300).until(
        lambda d: int(panel.get_attribute("data-answers") or 0) == count + 1)
    if panel.get_attribute("aria-busy") != "false" or \
            driver.find_element(By.ID, "network-working").is_displayed():
        fail("the network tab still says it is at work after its answer")


def report_of(driver):
    """The tab's report, or the --html page's: its texts and every row of both tables."""
    shown = driver.execute_script(READ_NETWORK)
    if "errors" not in shown:
        shown["links"] = driver.execute_async_script(READ_ROWS, "#links")
        shown["units"] = driver.execute_async_script(READ_ROWS, "#units")
    return shown


def tool_network(tool, directory, sides, links, changes):
    """The tool's --json and --html for files named as the page names them (run where they are)."""
    # The page has no solver: the tool's plan without one is the page's.
    plan = [] if changes is None else ["--plan=%d" % changes, "--plan-time=0"]
    names = [os.path.basename(sides), os.path.basename(links)]
    run = lambda args: subprocess.run([os.path.abspath(tool)] + args + plan + ["--network"] + names,
                                      cwd=directory, capture_output=True)
    return run(["--json"]), run(["--html"])


def check_network_report(driver, tool, directory, sides, links, hows, changes):
    give_file(driver, "sides", hows[0], sides)
    give_file(driver, "links", hows[1], links)
    set_plan(driver, changes)
    make_report(driver)
    shown = report_of(driver)
    if driver.execute_script("return [window.__pwned, document.images.length]") != [None, 0]:
        fail("a label of %s ran as script or became markup on the network tab" % sides)
    as_json, as_html = tool_network(tool, directory, sides, links, changes)
    if as_json.returncode != 0 or as_html.returncode != 0:
        fail("the tool refuses %s and %s: %r" % (sides, links, as_json.stderr))
    answer = [json.loads(line) for line in as_json.stdout.decode().split("\n") if line]
    records = [a for a in answer if "local" in a]
    summary = next(a["summary"] for a in answer if "summary" in a)
    texts = {v["name"]: v["text"] for v in embedded(as_html.stdout)["verdicts"]}
    name = "%s and %s (%s, %s)" % (os.path.basename(sides), os.path.basename(links), *hows)
    # The links as --json gives them, in file order.
    want = [[r["local"], r["distant"], calls_text(json.dumps(r["calls"])), r["kind"],
             link_rate_text(r), texts[r["verdict"]]] for r in records]
    if shown.get("links") != want:
        fail("%s: the tab's links are not --json's: %r" % (name, shown.get("errors") or
                                                           shown.get("links", [])[:3]))
    if shown["bar"] != [[k, summary["kinds"][k]["share"]] for k in "IOMR-"]:
        fail("%s: the bar's shares %r are not --json's" % (name, shown["bar"]))
    if changes is None:
        if shown["plan_shown"] or any(a for a in answer if "plan" in a):
            fail("%s: a plan without one asked for" % name)
    else:
        plan = next(a["plan"] for a in answer if "plan" in a)
        labels = [a["change"]["label"] for a in answer if "change" in a]
        if [item.split(":")[0] for item in shown["plan"]] != labels or not shown["plan_shown"]:
            fail("%s: the tab's plan %r, --json's changes %r" % (name, shown["plan"], labels))
        figures = "%s before, %s after" % (calls_text(json.dumps(plan["before"])),
                                           calls_text(json.dumps(plan["after"])))
        if figures not in shown["plan_totals"] or \
                (not plan["optimal"] and calls_text(json.dumps(plan["bound"])) not in
                 shown["plan_totals"]):
            fail("%s: the plan says %r, --json %r" % (name, shown["plan_totals"], plan))
        # The page says it has no solver where the plan is not proven.
        found = "found, optimal." if plan["optimal"] else \
            "found by a greedy search and swaps, without a solver."
        if "; " + found + " Mean rate of the links running TFO: " not in shown["plan_totals"]:
            fail("%s: the plan says %r, not how it was found" % (name, shown["plan_totals"]))
    # All the rest as the tool's own page shows it.
    page = os.path.join(directory, "tool-report.html")
    with open(page, "wb") as f:
        f.write(as_html.stdout)
    here = driver.current_url
    driver.get("file://" + page)
    wait_ready(driver)
    theirs = report_of(driver)
    driver.get(here)
    wait_ready(driver)
    # The tool's page, built with the solver, says only that none ran.
    if "plan_totals" in theirs:
        theirs["plan_totals"] = theirs["plan_totals"].replace(
            "found by a greedy search and swaps.",
            "found by a greedy search and swaps, without a solver.")
    if shown != theirs:
        diff = [k for k in shown if shown[k] != theirs.get(k)]
        fail("%s: the tab and the tool's --html page differ in %r: %r against %r" % (
            name, diff, [shown[k] for k in diff], [theirs.get(k) for k in diff]))
    return len(records)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
    return path


def example_network(directory):
    """The README's network, copied into `directory`: the paths of its sides and links."""
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                            "network")
    for name in ("units.txt", "trunks.txt"):
        shutil.copy(os.path.join(examples, name), directory)
    return os.path.join(directory, "units.txt"), os.path.join(directory, "trunks.txt")


def check_network(driver, page_url, tool, native_dir, directory, screens):
    driver.get("about:blank")
    driver.get(page_url + "#tab=network")
    wait_ready(driver)
    if driver.find_element(By.ID, "panel-network").get_attribute("hidden") is not None:
        fail("#tab=network does not open the network tab")
    example_network(directory)
    generated = os.path.join(directory, "generated")
    os.makedirs(generated)
    subprocess.run([os.path.join(native_dir, "tfo-workload"), "network", "60", "900", "7",
                    generated], check=True, capture_output=True)
    for name in ("sides", "links"):
        shutil.copy(os.path.join(generated, name), os.path.join(directory, "gen-" + name))
    # Labels of markup; links with CR LF line ends and a byte that is no UTF-8,
    # which a file keeps as it is.
    hostile_sides = write(os.path.join(directory, "sides"),
                          "".join("%s %s\n" % s for s in HOSTILE_SIDES))
    hostile_links = write(os.path.join(directory, "links"), "".join(
        ("%s %s %s" % link).rstrip() + "\n" for link in HOSTILE_LINKS))
    raw_sides = write(os.path.join(directory, "raw-sides.txt"),
                      b"bad\xff FR_AMR 1\r\nplain HR_AMR 3\r\n")
    raw_links = write(os.path.join(directory, "raw-links.txt"),
                      b"bad\xff plain 2.5\r\nplain bad\xff\r\n")
    count = 0
    for sides, links, hows, changes in (
            ("units.txt", "trunks.txt", ("choose", "choose"), 3),
            ("gen-sides", "gen-links", ("drop", "drop"), None),
            ("gen-sides", "gen-links", ("choose", "drop"), 10),
            ("sides", "links", ("paste", "paste"), 2),
            ("raw-sides.txt", "raw-links.txt", ("drop", "choose"), 1)):
        count += check_network_report(driver, tool, directory, os.path.join(directory, sides),
                                      os.path.join(directory, links), hows, changes)

    # A file dropped beside the boxes is refused (the browser would open it in the
    # page's place) and taken by neither box.
    notes = [driver.find_element(By.ID, b + "-note").text for b in ("sides", "links")]
    taken = driver.execute_script("""
const dt = new DataTransfer();
dt.items.add(new File(['x FR_AMR 1\\n'], 'beside.txt'));
return [document.body, document.getElementById('network-report')].map((e) =>
  e.dispatchEvent(new DragEvent('drop', {dataTransfer: dt, bubbles: true, cancelable: true})));""")
    if taken != [False, False] or notes != [
            driver.find_element(By.ID, b + "-note").text for b in ("sides", "links")]:
        fail("a file dropped beside the boxes: not refused (%r), or a box took it" % taken)

    # Bad files: the tool's messages, without its name, and no report.
    bad_sides = write(os.path.join(directory, "bad-sides.txt"),
                      "north FR_AMR 1\nnorth HR_AMR 3\nodd FR_AMR 99\nshort HR_AMR\n")
    bad_links = write(os.path.join(directory, "bad-links.txt"),
                      "north south 1\nnorth north -2\nnorth\n")
    cr_links = write(os.path.join(directory, "cr-links.txt"), b"north north 1\rnorth north 2\r")
    for sides, links, hows in ((bad_sides, bad_links, ("choose", "drop")),
                               (hostile_sides, bad_links, ("paste", "choose")),
                               (hostile_sides, cr_links, ("paste", "drop"))):
        give_file(driver, "sides", hows[0], sides)
        give_file(driver, "links", hows[1], links)
        set_plan(driver, 4)
        make_report(driver)
        shown = driver.execute_script(READ_NETWORK)
        as_json, _ = tool_network(tool, directory, sides, links, 4)
        lines = as_json.stderr.decode().splitlines()
        want = [line[len("tfo-decide: "):] for line in lines if line.startswith("tfo-decide: ")]
        if as_json.returncode != 1 or not want or len(want) != len(lines):
            fail("the tool takes %s and %s: %d, %r" % (sides, links, as_json.returncode, lines))
        if shown != {"message": "The files were not read, for these lines:", "errors": want,
                     "report": 0}:
            fail("%s and %s: the tab shows %r, the tool says %r" % (sides, links, shown, want))
    status = driver.find_element(By.ID, "network-status").get_attribute("textContent")
    if not status.startswith("The files were not read") or want[-1] not in status:
        fail("the live status after bad files says %r" % status)
    # A plan of a number of changes out of the tool's range: the range, as the tool gives it.
    refused = subprocess.run([os.path.abspath(tool), "--plan=0", "--network", "units.txt",
                              "trunks.txt"],
                             cwd=directory, capture_output=True).stderr.decode()
    least, most = refused.split("(valid: ")[1].split(")")[0].split(" to ")
    field = driver.find_element(By.ID, "plan-changes")
    if (field.get_attribute("min"), field.get_attribute("max")) != (least, most):
        fail("the number of changes takes %r to %r, the tool %s to %s" % (
            field.get_attribute("min"), field.get_attribute("max"), least, most))
    give_file(driver, "sides", "choose", os.path.join(directory, "units.txt"))
    give_file(driver, "links", "choose", os.path.join(directory, "trunks.txt"))
    for changes in (0, int(most) + 1, -3):
        set_plan(driver, changes)
        make_report(driver)
        shown = driver.execute_script(READ_NETWORK)
        if shown != {"message": "A plan takes %s to %s changes." % (least, most), "errors": None,
                     "report": 0}:
            fail("a plan of %d changes: the tab shows %r" % (changes, shown))
    set_plan(driver, 3)
    make_report(driver)
    driver.save_screenshot(os.path.join(screens, "page-network.png"))
    check_log(driver, "the network tab")
    # The network the README's figures are of: its plan as the tool's, and how long the
    # browser takes (printed, not held to a limit).
    large = os.path.join(directory, "large")
    os.makedirs(large)
    subprocess.run([os.path.join(native_dir, "tfo-workload"), "network", "2000", "100000",
                    "20261226", large], check=True, capture_output=True)
    give_file(driver, "sides", "choose", os.path.join(large, "sides"))
    give_file(driver, "links", "choose", os.path.join(large, "links"))
    seconds = []
    for changes in (None, 20):
        set_plan(driver, changes)
        started = time.monotonic()
        make_report(driver)
        seconds.append(time.monotonic() - started)
    as_json, _ = tool_network(tool, large, os.path.join(large, "sides"),
                              os.path.join(large, "links"), 20)
    plan = json.loads(as_json.stdout.decode().rsplit("\n", 2)[-2])["plan"]
    figures = "%s before, %s after 20 changes (no plan brings more than %s); found by a " \
        "greedy search and swaps, without a solver." % tuple(
            calls_text(json.dumps(plan[k])) for k in ("before", "after", "bound"))
    shown = driver.find_element(By.ID, "plan-totals").text
    if figures not in shown:
        fail("the plan of the 2,000-unit network: %r, --json: %r" % (shown, plan))
    check_log(driver, "the network tab, 2,000 units")
    print("network tab: %d links of 5 pairs of files (chosen, dropped, pasted; CR LF and a byte "
          "that is no UTF-8) show --json's links, shares and plan and the tool's --html report; "
          "3 pairs of bad files show the tool's messages; plans out of %s to %s refused; "
          "2,000 units and 10^5 links: the report in %.2f s, with the plan of 20 changes "
          "(--json's) in %.2f s" % (count, least, most, seconds[0], seconds[1]))


# --- accessibility, the phone and a first-time user ---------------------------------------

PHONE = {"width": 375, "height": 812, "deviceScaleFactor": 1, "mobile": True}


def set_width(driver, phone):
    if phone:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    else:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_axe(driver, axe_js, where):
    """Runs axe-core on the document as it stands: every rule, no violation allowed."""
    if not driver.execute_script("return typeof window.axe === 'object'"):
        driver.execute_script(axe_js)
    found = driver.execute_async_script("""
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
  (r) => done(r.violations.map((v) => [v.id, v.impact, v.nodes.slice(0, 3).map((n) => n.target.join(' '))])),
  (e) => done([['axe failed', String(e), []]]));""")
    if found:
        fail("%s: axe-core finds %r" % (where, found))


def full_screenshot(driver, path):
    """The whole page, beyond the window's height, as the emulated width shows it."""
    size = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
        "format": "png", "captureBeyondViewport": True,
        "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}})
    with open(path, "wb") as f:
        f.write(base64.b64decode(shot["data"]))


# Every table and block of text shown in #result, with how far it reaches.
CLIPPED = """
const out = [];
for (const e of document.querySelectorAll('#result pre, #result table, #result dl')) {
  if (e.getClientRects().length === 0) continue;
  const r = e.getBoundingClientRect();
  if (e.scrollWidth > e.clientWidth + 1 || r.right > window.innerWidth + 0.5)
    out.push([e.className, e.scrollWidth, e.clientWidth, r.right]);
}
if (document.documentElement.scrollWidth > window.innerWidth)
  out.push(['page', document.documentElement.scrollWidth, window.innerWidth]);
return out;
"""

SHOWN_TABLE = """
return [...document.querySelectorAll('#result pre.report, #result pre.report-side')]
  .filter((e) => e.getClientRects().length > 0).map((e) => e.textContent);
"""


def table_fields(texts):
    return sorted(f.strip() for text in texts for line in text.split("\n")
                  for f in line.split("\t") if f.strip())


def check_phone_table(driver, tool, line):
    driver.execute_script(SET_CASE, line)
    clipped = driver.execute_script(CLIPPED)
    if clipped:
        fail("%r at 375 px: cut off: %r" % (line, clipped))
    shown = driver.execute_script(SHOWN_TABLE)
    report = driver.execute_script("return document.querySelector('#result .report').textContent")
    if len(shown) != 2:
        fail("%r at 375 px: the table shows as %d blocks, not the two sides" % (line, len(shown)))
    # Every field of the tool's table is shown, the mode names once more for the second
    # side; the lines before the table are shown as they are.
    lines = report.split("\n")
    first = next(i for i, l in enumerate(lines) if l.startswith("\t"))
    table = lines[first:]
    labels = [l.split("\t")[0].strip() for l in table if l.strip() and not l.startswith("\t")]
    if table_fields(shown) != sorted(table_fields(["\n".join(table)]) + labels):
        fail("%r at 375 px: the stacked sides do not hold the table's fields:\n%s" % (
            line, "\n--\n".join(shown)))
    before = driver.execute_script(
        "const e = document.querySelector('#result .report-text'); return e ? e.textContent : ''")
    if before != "\n".join(lines[:first]).strip():
        fail("%r at 375 px: the text before the table shows as %r" % (line, before))
    for part, names in zip(shown, (("SCS", "ACS", "iACS", "oACS", "cSCS"), ("ACS", "SCS"))):
        head = [l for l in part.split("\n") if l.startswith("\t") and "SCS" in l][0]
        if tuple(head.split("\t")[1:]) != names:
            fail("%r at 375 px: a side's columns are %r" % (line, head))


def check_states(driver, page_url, tool, axe_js, directory, screens):
    """axe-core on every state at both widths; the phone's layout; the screenshots."""
    matrix_path = os.path.join(directory, "a11y-matrix.html")
    html_matrix(tool, "FR_AMR", "HR_AMR", matrix_path)
    for phone in (False, True):
        width = "375 px" if phone else "desktop"
        set_width(driver, phone)
        driver.get("about:blank")
        driver.get(page_url)
        wait_ready(driver)
        check_axe(driver, axe_js, "the page as it opens (%s)" % width)
        if phone:
            for line in ("FR_AMR 12  HR_AMR 10", "FR_AMR_WB 0 UMTS_AMR_WB 2",
                         "UMTS_AMR 3  UMTS_AMR_2 5",
                         "FR_AMR x--x-x-x xxxxxxxx 4 y  HR_AMR ---x-x-x --xxxxxx 3 n"):
                check_phone_table(driver, tool, line)
            driver.execute_script(SET_CASE, "FR_AMR 12  HR_AMR 10")
        full_screenshot(driver, os.path.join(screens, "page-phone.png" if phone else
                                             "page-desktop.png"))
        for line, state in (("UMTS_AMR 3  UMTS_AMR_2 5", "an AMR case with a text before its table"),
                            ("FR_AMR x--x-x-x xxxxxxxx 4 y  HR_AMR ---x-x-x --xxxxxx 3 n",
                             "written-out sides"),
                            ("FR_AMR 99  HR_AMR 10", "a rejected line"),
                            ("h", "the help command"), ("", "an empty line")):
            driver.execute_script(SET_CASE, line)
            check_axe(driver, axe_js, "%s (%s)" % (state, width))
        driver.find_element(By.ID, "tab-matrix").click()
        check_axe(driver, axe_js, "the matrix tab (%s)" % width)
        Select(driver.find_element(By.ID, "columns-type")).select_by_value("UMTS_AMR")
        check_axe(driver, axe_js, "the matrix tab, no cell running TFO (%s)" % width)
        Select(driver.find_element(By.ID, "columns-type")).select_by_value("HR_AMR")
        driver.execute_script("document.querySelector('#type-matrix button[tabindex=\"0\"]').focus()")
        check_axe(driver, axe_js, "the matrix tab, a cell focused (%s)" % width)
        if phone:
            # The text about the cell is above the matrix, in view with its top rows.
            place = driver.execute_script("""
const t = document.getElementById('type-cell').getBoundingClientRect();
const m = document.getElementById('type-matrix-box').getBoundingClientRect();
return [t.bottom <= m.top, t.bottom <= window.innerHeight];""")
            if place != [True, True]:
                fail("the matrix tab at 375 px: the cell's text is below the matrix or the fold")
            full_screenshot(driver, os.path.join(screens, "page-matrix-phone.png"))
        driver.get("file://" + matrix_path)
        wait_ready(driver)
        check_axe(driver, axe_js, "the HTML matrix (%s)" % width)
        ActionChains(driver).send_keys(Keys.TAB).send_keys(Keys.ARROW_DOWN).perform()
        check_axe(driver, axe_js, "the HTML matrix, a cell active (%s)" % width)
        if phone:
            place = driver.execute_script("""
const g = document.getElementById('grid').getBoundingClientRect();
const d = document.getElementById('detail').getBoundingClientRect();
return [d.top >= g.bottom - 0.5, d.right <= window.innerWidth + 0.5,
        document.documentElement.scrollWidth <= window.innerWidth];""")
            if place != [True, True, True]:
                fail("the HTML matrix at 375 px: the case is not below the grid: %r" % place)
            full_screenshot(driver, os.path.join(screens, "matrix-phone.png"))
        # The network tab: empty, with a report and plan, with bad files.
        driver.get(page_url + "#tab=network")
        wait_ready(driver)
        check_axe(driver, axe_js, "the network tab (%s)" % width)
        sides, links = example_network(directory)
        give_file(driver, "sides", "choose", sides)
        give_file(driver, "links", "choose", links)
        set_plan(driver, 3)
        make_report(driver)
        check_axe(driver, axe_js, "the network tab with a report and plan (%s)" % width)
        if phone:
            cells = driver.execute_script(READ_CELLS)
            hidden = [c[3] for c in cells if c[0] == "links" and c[2] in (2, 3) and not c[6]]
            # A phone's browser widens its viewport to what overflows: held to 375 px itself.
            wide = driver.execute_script(
                "return document.documentElement.scrollWidth - arguments[0]", PHONE["width"])
            if hidden or not cells or wide > 0:
                fail("the network tab at 375 px: calls or kinds out of view %r, the page %d px "
                     "too wide" % (hidden, wide))
            full_screenshot(driver, os.path.join(screens, "page-network-phone.png"))
        give_file(driver, "sides", "paste", write(os.path.join(directory, "bad-sides"),
                                                 "north FR_AMR 99\n"))
        make_report(driver)
        check_axe(driver, axe_js, "the network tab with bad files (%s)" % width)
        check_log(driver, "accessibility, " + width)
    set_width(driver, False)
    print("page and HTML matrix: axe-core finds no violation in 28 states at desktop width "
          "and 375 px; on the phone no column of the table is cut off, the matrix's case is "
          "below its grid, the tab's cell text above its matrix, a network's links show their "
          "calls and kind")


CTRL_END = "control+end"


def active_name(driver):
    return driver.execute_script("""
const e = document.activeElement;
return [e.id || e.tagName, e.getAttribute('aria-label'), e.getAttribute('aria-selected')];""")


def check_keyboard(driver, page_url, tool, directory):
    driver.get("about:blank")
    driver.get(page_url + "#case=FR_AMR+12++HR_AMR+10")
    wait_ready(driver)
    def keys(key):
        # CTRL_END: End with Control held.
        if key == CTRL_END:
            ActionChains(driver).key_down(Keys.CONTROL).send_keys(Keys.END).key_up(
                Keys.CONTROL).perform()
        else:
            ActionChains(driver).send_keys(key).perform()
    # The tabs: one tab stop, the arrow keys move and show.
    driver.execute_script("document.getElementById('tab-case').focus()")
    names = ["case", "matrix", "network"]
    for key, want in ((Keys.ARROW_RIGHT, "matrix"), (Keys.ARROW_RIGHT, "network"),
                      (Keys.ARROW_RIGHT, "case"), (Keys.ARROW_LEFT, "network"),
                      (Keys.HOME, "case"), (Keys.END, "network"), (Keys.ARROW_LEFT, "matrix")):
        keys(key)
        got = driver.execute_script("""
return [document.activeElement.id, ...['case', 'matrix', 'network'].map((n) => [
  document.getElementById('tab-' + n).getAttribute('aria-selected'),
  document.getElementById('tab-' + n).tabIndex, document.getElementById('panel-' + n).hidden])];""")
        expected = [["true", 0, False] if n == want else ["false", -1, True] for n in names]
        if got != ["tab-" + want] + expected:
            fail("the tabs after %r: %r" % (key, got))
    # The page's matrix: one tab stop, which the arrow keys move.
    stops = driver.execute_script(
        "return document.querySelectorAll('#type-matrix [tabindex=\"0\"], #type-matrix a').length")
    if stops != 1:
        fail("the page's matrix has %d tab stops" % stops)
    driver.execute_script("document.getElementById('columns-type').focus()")
    keys(Keys.TAB)
    if active_name(driver)[1] != "local 0, distant 0: immediate TFO, no change needed":
        fail("Tab from the columns' type reaches %r" % (active_name(driver),))
    for key, want in ((Keys.ARROW_DOWN, "local 1, distant 0: immediate TFO, no change needed"),
                      (Keys.ARROW_DOWN, "local 2, distant 0: TFO not possible"),
                      (Keys.ARROW_RIGHT, "local 2, distant 1: TFO not possible"),
                      (Keys.ARROW_RIGHT, "local 2, distant 2: immediate TFO, no change needed"),
                      (Keys.END, "local 2, distant 10: TFO not possible"),
                      (Keys.ARROW_RIGHT, "local 2, distant 10: TFO not possible"),
                      (CTRL_END, "local 15, distant 10: immediate TFO, then "
                       "optimisation of the modes"),
                      (Keys.PAGE_UP, "local 7, distant 10: TFO not possible"),
                      (Keys.HOME, "local 7, distant 0: TFO not possible")):
        keys(key)
        if active_name(driver)[1] != want:
            fail("the page's matrix after %r: %r, not %r" % (key, active_name(driver), want))
    text = driver.execute_script("return document.getElementById('type-cell').textContent")
    want = "FR_AMR 7  HR_AMR 0: " + json.loads(
        native(tool, ["--json"], b"FR_AMR 7  HR_AMR 0\n")[0])["text"]
    if text.rstrip("\n") != want:
        fail("the page's matrix describes the cell as %r, not %r" % (text, want))
    stops = driver.execute_script(
        "return [...document.querySelectorAll('#type-matrix [tabindex=\"0\"]')].map((e) => e.getAttribute('aria-label'))")
    if stops != ["local 7, distant 0: TFO not possible"]:
        fail("the page's matrix's tab stop did not follow the keys: %r" % stops)
    keys(Keys.TAB)
    if driver.execute_script("return document.activeElement.closest('#type-matrix') !== null"):
        fail("Tab does not leave the page's matrix")
    driver.execute_script("document.querySelector('#type-matrix [tabindex=\"0\"]').focus()")
    keys(Keys.ENTER)
    if driver.find_element(By.ID, "case").get_attribute("value") != "FR_AMR 7  HR_AMR 0" or \
            driver.find_element(By.ID, "panel-case").get_attribute("hidden") is not None:
        fail("Enter on a cell of the page's matrix does not decide its case")

    # The HTML matrix: the grid is one tab stop; the arrow keys move its active cell.
    path = os.path.join(directory, "keys.html")
    html_matrix(tool, "FR_AMR", "HR_AMR", path)
    driver.get("file://" + path)
    wait_ready(driver)
    keys(Keys.TAB)
    if active_name(driver)[0] != "grid":
        fail("Tab in the HTML matrix reaches %r, not the grid" % (active_name(driver),))
    read = """
const g = document.getElementById('grid');
const e = document.getElementById(g.getAttribute('aria-activedescendant'));
return [g.getAttribute('role'), e.getAttribute('role'), e.parentElement.getAttribute('role'),
        e.parentElement.getAttribute('aria-rowindex'), e.getAttribute('aria-colindex'),
        e.getAttribute('aria-label'), document.querySelectorAll('#active-cell').length,
        document.getElementById('detail').hasAttribute('aria-live'),
        document.querySelector('#detail .summary').textContent];"""
    for key, want in ((None, ["1", "1", "local 0, distant 0: immediate TFO, no change needed"]),
                      (Keys.ARROW_DOWN, ["2", "1", "local 1, distant 0: immediate TFO, no change needed"]),
                      (Keys.ARROW_RIGHT, ["2", "2", "local 1, distant 1: immediate TFO, no change needed"]),
                      (Keys.ARROW_RIGHT, ["2", "3", "local 1, distant 2: TFO not possible"]),
                      (CTRL_END, ["16", "9", "local 15, distant 10: immediate TFO, "
                                                 "then optimisation of the modes"])):
        if key:
            keys(key)
        got = driver.execute_script(read)
        if got != ["grid", "gridcell", "row"] + want + [1, False, want[2]]:
            fail("the HTML matrix after %r: %r" % (key, got))
    keys(Keys.TAB)
    if active_name(driver)[0] != "detail":
        fail("Tab from the HTML matrix's grid reaches %r" % (active_name(driver),))
    check_log(driver, "the keyboard")
    print("keyboard: the tabs, the page's matrix and the HTML matrix take one tab stop each and "
          "move with the arrow keys; cells are named by their sides and kind")


def check_network_keyboard(driver, page_url, tool, directory):
    """The network tab by keyboard alone: each control one Tab further, the lines typed,
    Space on the plan's box, Enter on the button makes the report, and Tab goes on into it."""
    driver.get("about:blank")
    driver.get(page_url)
    wait_ready(driver)
    driver.execute_script("document.getElementById('tab-case').focus()")
    ActionChains(driver).send_keys(Keys.END).perform()
    sides, links = "north FR_AMR 1\nsouth UMTS_AMR_2 12\ncore HR_AMR 1\n", \
        "north core 100\nsouth north\ncore south 7\n"
    typed = {"sides-text": sides, "links-text": links, "plan-changes": "2"}
    order = []
    for _ in range(7):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        at = active_name(driver)[0]
        order.append(at)
        if at == "plan-on":
            for want in (False, True):
                ActionChains(driver).send_keys(Keys.SPACE).perform()
                state = driver.execute_script(
                    "return [document.getElementById('plan-on').checked,"
                    " document.getElementById('plan-changes').disabled]")
                if state != [want, not want]:
                    fail("Space on the plan's box: checked and the number disabled are %r" % state)
        if at == "plan-changes":
            ActionChains(driver).key_down(Keys.CONTROL).send_keys("a").key_up(
                Keys.CONTROL).perform()
        if at in typed:
            ActionChains(driver).send_keys(typed[at]).perform()
    if order != ["sides-file", "sides-text", "links-file", "links-text", "plan-on", "plan-changes",
                 "network-run"]:
        fail("Tab through the network tab reaches %r" % order)
    make_report(driver, Keys.ENTER)
    shown = report_of(driver)
    write(os.path.join(directory, "sides"), sides)
    write(os.path.join(directory, "links"), links)
    _, as_html = tool_network(tool, directory, os.path.join(directory, "sides"),
                              os.path.join(directory, "links"), 2)
    page = write(os.path.join(directory, "keys-report.html"), as_html.stdout)
    ActionChains(driver).send_keys(Keys.TAB).perform()
    inside = driver.execute_script(
        "return document.activeElement.closest('#network-report') !== null")
    driver.get("file://" + page)
    wait_ready(driver)
    if shown != report_of(driver) or not shown["plan_shown"]:
        fail("Enter on the button: the tab shows %r, the tool's page %r" % (
            shown, report_of(driver)))
    if not inside:
        fail("Tab from the button does not go into the report")
    check_log(driver, "the network tab's keyboard")
    print("keyboard: the network tab's controls are one Tab apart; typed lines, Space and Enter "
          "make the tool's report and plan")


def check_first_use(driver, page_url, tool, directory):
    driver.get("about:blank")
    driver.get(page_url)
    wait_ready(driver)
    # The page opens on an AMR case with its table, and the glossary beside it.
    line = driver.find_element(By.ID, "case").get_attribute("value")
    compare_result(driver.execute_script(READ_RESULT), native_answers(tool, [line])[0], line)
    shown = driver.execute_script(READ_RESULT)
    if line != "FR_AMR 12  HR_AMR 10" or not shown["report"]:
        fail("the page opens on %r, with the table %r" % (line, shown["report"]))
    terms = driver.execute_script(
        "return [...document.querySelectorAll('#result .glossary dt')].map((e) => e.textContent)")
    if terms != ["ACS", "SCS", "iACS", "oACS", "cSCS", "MACS", "OM"]:
        fail("the glossary explains %r" % terms)
    # A rejected line: no side in the form, and the library's words for what may be there.
    read = """
const r = document.getElementById('result');
return [[...r.querySelectorAll('p')].map((p) => p.textContent),
        ['local-type', 'local-number', 'distant-type', 'distant-number'].map(
          (id) => document.getElementById(id).value)];"""
    for line, numbers in (
            ("FR_AMR 99  HR_AMR 10",
             ["local side: FR_AMR has no preferred configuration 99; it has 0 to 15"]),
            ("FR_AMR 1  HR_AMR 7",
             ["distant side: HR_AMR has no preferred configuration 7; it has 0 to 5 and 8 to 10"]),
            ("UMTS_AMR2 1  UMTS_AMR2 -1",
             ["distant side: UMTS_AMR_2 has no preferred configuration -1; it has 0 to 15"]),
            ("FR_AMR 1  HR_AMX 7",
             ["distant side: unknown codec type 'HR_AMX' (valid: GSM_FR, GSM_HR, GSM_EFR, "
              "FR_AMR, HR_AMR, OHR_AMR, UMTS_AMR, UMTS_AMR_2, UMTS_AMR2, FR_AMR-WB, FR_AMR_WB, "
              "OHR_AMR-WB, OHR_AMR_WB, OFR_AMR-WB, OFR_AMR_WB, UMTS_AMR-WB, UMTS_AMR_WB)"])):
        driver.execute_script(SET_CASE, "UMTS_AMR 3  UMTS_AMR_2 5")
        driver.execute_script(SET_CASE, line)
        got = driver.execute_script(read)
        kind, message, _ = native_answers(tool, [line])[0]
        if kind != "rejected" or got != [[message] + numbers, ["", "", "", ""]]:
            fail("the rejected line %r: %r" % (line, got))
    # Commands, a comment and an empty line: a plain answer.
    for line, want in (
            ("h", "In the console this line shows the help. Here, choose the two sides above, "
                  "or type a case such as FR_AMR 12  HR_AMR 10."),
            ("e", "In the console this line ends the dialogue; here there is nothing to end."),
            (";", "The console takes this line as a comment and answers nothing."),
            ("", "Nothing to decide yet: choose the two sides above, or type a case here."),
            ("   ", "Nothing to decide yet: choose the two sides above, or type a case here.")):
        driver.execute_script(SET_CASE, line)
        got = driver.execute_script(
            "return [[...document.querySelectorAll('#result > *')].map((e) => e.className + ': ' "
            "+ e.textContent), document.getElementById('status').textContent]")
        if got != [["note: " + want], want]:
            fail("the line %r is answered %r" % (line, got))
    # Two types that never run TFO together say so at the top of the matrix.
    driver.find_element(By.ID, "tab-matrix").click()
    none = "FR_AMR and UMTS_AMR never run TFO together: every cell is -, TFO not possible."
    for columns, want in (("UMTS_AMR", none), ("HR_AMR", None)):
        Select(driver.find_element(By.ID, "columns-type")).select_by_value(columns)
        got = driver.execute_script(
            "const e = document.getElementById('type-none'); return e.hidden ? null : e.textContent")
        if got != want:
            fail("the matrix of FR_AMR and %s says %r at the top" % (columns, got))
    path = os.path.join(directory, "none.html")
    html_matrix(tool, "FR_AMR", "UMTS_AMR", path)
    for rows, columns, want in (
            ("FR_AMR", "UMTS_AMR", "No pair of these sides runs TFO: every cell is -, TFO not "
                                   "possible."),
            ("FR_AMR", "HR_AMR", None)):
        html_matrix(tool, rows, columns, path)
        driver.get("file://" + path)
        wait_ready(driver)
        got = driver.execute_script(
            "const e = document.getElementById('none'); return e.hidden ? null : e.textContent")
        if got != want:
            fail("the HTML matrix of %s and %s says %r at the top" % (rows, columns, got))
    check_log(driver, "a first-time user")
    print("first use: opens on an AMR case with its table and a glossary; rejected lines clear "
          "the form and give the type's numbers; h, e, ; and empty lines answered plainly; "
          "matrices with no TFO say so")


def main():
    dist, native_dir, screens, axe_path = sys.argv[1:5]
    with open(axe_path, encoding="utf-8") as f:
        axe_js = f.read()
    # TFO_DOCS_DIR: where the README's screenshots are copied (doc/images).
    docs = os.environ.get("TFO_DOCS_DIR")
    os.makedirs(screens, exist_ok=True)
    tool = os.path.join(native_dir, "tfo-decide")
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=dist)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = start_browser(1400)
    try:
        page_url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        with tempfile.TemporaryDirectory() as directory:
            check_first_use(driver, page_url, tool, directory)
            check_keyboard(driver, page_url, tool, directory)
            check_network_keyboard(driver, page_url, tool, directory)
            check_states(driver, page_url, tool, axe_js, directory, screens)
        with tempfile.TemporaryDirectory() as directory:
            check_network(driver, page_url, tool, native_dir, directory, screens)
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
    if docs:
        for name in ("page.png", "matrix.png", "page-desktop.png", "page-phone.png",
                     "matrix-phone.png", "page-network.png"):
            shutil.copy(os.path.join(screens, name), os.path.join(docs, name))
        print("the README's screenshots copied to " + docs)


if __name__ == "__main__":
    main()
