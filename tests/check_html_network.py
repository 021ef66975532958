#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""--html --network in headless Chromium, held to --json --network.

Usage: check_html_network.py TOOL WORKLOAD [SCREENSHOT]

- The page's embedded links and units are those of --json --network (labels,
  calls, kinds, verdicts, the calls of each unit by kind), and its plan that
  of --json --plan.
- Labels carrying markup and script show as their characters and run nothing.
- Sorting by each column of the links gives the order the data says, both
  ways; the units open sorted by their calls off immediate TFO, as the
  summary's top units.
- Filtering by label text and by kind shows exactly the links that match,
  and a change of the plan shows its own links.
- Labels and verdicts that a cell cuts short are whole in its title and
  its accessible name; on a 375 px phone every link row shows its calls and
  kind beside its labels, uncut; the units table of 3,000 units fits 1,280 px.
- An empty network gives a page without rows; --html excludes --json; a generated network of 100,000 links opens (its
  size and time printed). The browser's log holds no error.
With SCREENSHOT, a generated network's page is saved there as PNG.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from browser_common import HOSTILE_LABELS, check_log, fail, start_browser
SIDES = [
    (HOSTILE_LABELS[0], "FR_AMR 1"),
    (HOSTILE_LABELS[1], "HR_AMR 3"),
    (HOSTILE_LABELS[2], "UMTS_AMR_2 x-x-x--x xxxxxxxx 4 y"),
    (HOSTILE_LABELS[3], "FR_AMR x--x-x-x xxxxxxxx 4 y"),
    (HOSTILE_LABELS[4], "GSM_EFR 1"),
    (HOSTILE_LABELS[5], "UMTS_AMR 3"),
    (HOSTILE_LABELS[6], "FR_AMR-WB 0"),
    ("plain.gsm", "FR_AMR ---x-x-x ---x-x-x 3 n"),
    ("plain.umts", "UMTS_AMR-WB 2"),
    ("legacy", "GSM_EFR 4"),
]
LINKS = [(a, b, calls) for i, (a, _) in enumerate(SIDES) for j, (b, _) in enumerate(SIDES)
         for calls in [["12.5", "3", "", "0.125", "1000", "7"][(i * 3 + j) % 6]] if (i + j) % 3 != 1]


def run(tool, args):
    r = subprocess.run([tool] + args, capture_output=True)
    return r.stdout, r.stderr, r.returncode


def embedded(page):
    start = page.index(b'<script type="application/json" id="network">')
    start = page.index(b">", start) + 1
    return json.loads(page[start:page.index(b"</script>", start)].decode("utf-8"))


def open_page(driver, path, seconds=120):
    driver.get("file://" + path)
    WebDriverWait(driver, seconds).until(
        lambda d: d.execute_script("return document.body && document.body.dataset.ready === '1'"))
    check_log(driver, path)


# Every row a table shows, as lists of their cells' texts in order: the table
# draws only the rows in view, so it is scrolled from top to bottom.
READ_ROWS = """
const done = arguments[arguments.length - 1];
const scroller = document.querySelector(arguments[0] + ' .scroller');
const rows = [];
const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
(async () => {
  scroller.scrollTop = 0;
  await frame();
  for (;;) {
    for (const tr of scroller.querySelectorAll('tbody tr:not(.spacer)'))
      rows[Number(tr.dataset.pos)] = [...tr.children].map((td) => td.textContent);
    if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1) break;
    scroller.scrollTop += scroller.clientHeight;
    await frame();
  }
  scroller.scrollTop = 0;
  done(rows);
})();"""


def shown(driver, table):
    rows = driver.execute_async_script(READ_ROWS, "#" + table)
    if any(r is None for r in rows):
        fail("#%s: rows were skipped while scrolling" % table)
    return rows


def click_sort(driver, table, title):
    for button in driver.find_elements(By.CSS_SELECTOR, "#%s th button.sort" % table):
        if button.text.rstrip(" \u25b2\u25bc") == title:
            button.click()
            return button.find_element(By.XPATH, "..").get_attribute("aria-sort")
    fail("no column %r in #%s" % (title, table))


def rate_text(x):
    """A rate in kbit/s as the mode names write it: 7.40, 12.2, 23.85."""
    text = "%.3f" % x
    keep = 2 if x < 10 else 1
    while len(text.partition(".")[2]) > keep and text.endswith("0"):
        text = text[:-1]
    return text


def link_rate_text(record):
    """The links table's rate cell of a --json link: "-", "12.2" or "7.40\u219212.2"."""
    if record["rate"] is None:
        return "-"
    if record["kind"] == "O":
        return rate_text(record["rate"]) + "\u2192" + rate_text(record["rate_after"])
    return rate_text(record["rate"])


def calls_text(x):
    whole, _, part = x.partition(".")
    whole = "{:,}".format(int(whole))
    return whole + ("." + part if part else "")


def check_small(tool, driver, work):
    sides = os.path.join(work, "sides")
    links = os.path.join(work, "links")
    with open(sides, "w", encoding="utf-8") as f:
        f.write("# hostile labels\n")
        f.writelines("%s %s\n" % s for s in SIDES)
    with open(links, "w", encoding="utf-8") as f:
        f.writelines(("%s %s %s" % link).rstrip() + "\n" for link in LINKS)
    page, err, status = run(tool, ["--html", "--plan=3", "--network", sides, links])
    if status != 0 or err:
        fail("--html --network: status %d, %r" % (status, err))
    for forbidden in (b"<img", b"<svg", b"<!--", b"</x>", "\u2028".encode()):
        if forbidden in page:
            fail("the page holds %r" % forbidden)
    if page.count(b"</script>") != 2:
        fail("the page has %d script ends, not 2" % page.count(b"</script>"))
    data = embedded(page)
    answer = [json.loads(line) for line in run(tool, ["--json", "--plan=3", "--network", sides,
                                                      links])[0].decode("utf-8").split("\n") if line]
    records = [a for a in answer if "local" in a]
    summary = next(a["summary"] for a in answer if "summary" in a)
    changes = [a["change"] for a in answer if "change" in a]
    plan = next(a["plan"] for a in answer if "plan" in a)
    letters = [k["letter"] for k in data["kinds"]]
    names = [v["name"] for v in data["verdicts"]]
    if data["labels"] != [s[0] for s in SIDES] or len(records) != len(LINKS):
        fail("the page's labels or links are not the files'")
    want = []
    for n, r in enumerate(records):
        got = data["links"][5 * n:5 * n + 5]
        row = [data["labels"][got[0]], data["labels"][got[1]], got[2], letters[got[3]],
               names[got[4]]]
        if row != [r["local"], r["distant"], r["calls"], r["kind"], r["verdict"]]:
            fail("link %d: the page has %r, --json %r" % (n, row, r))
        want.append(row)
        rates = data["rates"][2 * n:2 * n + 2]
        if rates != [r["rate"] or 0, r["rate_after"] or 0]:
            fail("link %d: the page's rates %r, --json %r" % (n, rates, r))
    if not any(r["kind"] == "O" for r in records) or not any(r["rate"] is None for r in records):
        fail("the network has no link of kind O or none without a rate: the rates prove little")
    for name in ("mean_rate", "mean_rate_after"):
        if data["totals"][name] != summary[name]:
            fail("%s: the page has %r, --json %r" % (name, data["totals"][name], summary[name]))
    for k, letter in enumerate(letters):
        t = data["totals"]["kinds"][k]
        s = summary["kinds"][letter]
        if (t["links"], t["calls"], t["share"], t["mean_rate"], t["mean_rate_after"]) != \
                (s["links"], s["calls"], s["share"], s["mean_rate"], s["mean_rate_after"]):
            fail("kind %s: the page has %r, --json %r" % (letter, t, s))
    for top in summary["top_units"]:
        u = data["units"][8 * data["labels"].index(top["label"]):][:8]
        if u[0] != top["links"] or u[1] != top["calls"] or u[7] != top["calls_not_immediate"] \
                or u[2:7] != [top["calls_by_kind"][x] for x in letters]:
            fail("unit %r: the page has %r, --json %r" % (top["label"], u, top))
    if [data["labels"][c["side"]] for c in data["plan"]["changes"]] != [c["label"] for c in changes] \
            or [(c["gained"], c["lost"]) for c in data["plan"]["changes"]] != \
            [(c["gained"], c["lost"]) for c in changes] \
            or (data["plan"]["before"], data["plan"]["after"], data["plan"]["bound"]) != \
            (plan["before"], plan["after"], plan["bound"]):
        fail("the page's plan %r is not --json's %r %r" % (data["plan"], changes, plan))
    if data["plan"]["curve"] != plan["curve"] or len(plan["curve"]) != 3 \
            or [p["max_changes"] for p in plan["curve"]] != [1, 2, 3]:
        fail("the page's curve %r, --json's %r" % (data["plan"]["curve"], plan["curve"]))

    path = os.path.join(work, "small.html")
    with open(path, "wb") as f:
        f.write(page)
    open_page(driver, path)
    if driver.execute_script("return window.__pwned") is not None:
        fail("a label ran as script")
    # The one svg is the plan's curve, which the script draws.
    if driver.execute_script("return document.querySelectorAll('img, x').length + "
                             "document.querySelectorAll('svg').length - "
                             "document.querySelectorAll('#plan-curve > svg.curve').length") != 0:
        fail("a label became an element")
    as_text = [[r[0], r[1], calls_text(json.dumps(r[2])), r[3], link_rate_text(records[i]),
                next(v["text"] for v in data["verdicts"] if v["name"] == r[4])]
               for i, r in enumerate(want)]
    if shown(driver, "links") != as_text:
        got = shown(driver, "links")
        bad = next(i for i in range(len(got)) if i >= len(as_text) or got[i] != as_text[i])
        fail("the links table in file order, row %d: %r, expected %r" % (
            bad, got[bad], as_text[bad] if bad < len(as_text) else None))
    labels_shown = {c for row in shown(driver, "units") for c in row[:1]}
    if labels_shown != set(data["labels"]):
        fail("the units table shows %r" % labels_shown)

    # Every column, both ways: the order of the data, ties by file order.
    keys = {
        "Local": lambda i: want[i][0],
        "Distant": lambda i: want[i][1],
        "Calls": lambda i: want[i][2],
        "Kind": lambda i: letters.index(want[i][3]),
        "Rate": lambda i: records[i]["rate"] or 0,
        "Verdict": lambda i: as_text[i][5],
    }
    for title, key in keys.items():
        first = "descending" if title in ("Calls", "Rate") else "ascending"
        for direction in (first, "ascending" if first == "descending" else "descending"):
            if click_sort(driver, "links", title) != direction:
                fail("%s: aria-sort is not %s" % (title, direction))
            order = sorted(range(len(want)), key=key, reverse=direction == "descending")
            # Python's reverse sort keeps ties in order, as the page does.
            expected = [as_text[i] for i in order]
            if shown(driver, "links") != expected:
                fail("sorted by %s %s: %r, expected %r" % (title, direction,
                                                            shown(driver, "links")[:4], expected[:4]))

    # The filter: text in either label, then kinds left out.
    box = driver.find_element(By.ID, "link-filter")
    for text in ("<", "script", "PLAIN", "&", "nothing-like-it"):
        box.clear()
        box.send_keys(text)
        rows = shown(driver, "links")
        expected = [r for r in as_text if text.lower() in r[0].lower() or text.lower() in r[1].lower()]
        if sorted(rows) != sorted(expected):
            fail("filtered by %r: %d rows, expected %d" % (text, len(rows), len(expected)))
        status = driver.find_element(By.ID, "link-count").text
        noun = "link" if len(want) == 1 else "links"
        if not status.startswith("%d of %d %s shown" % (len(expected), len(want), noun)):
            fail("filtered by %r: the status says %r" % (text, status))
    # clear() sends no input event of its own.
    box.clear()
    driver.execute_script("document.getElementById('link-filter').dispatchEvent(new Event('input'))")
    for letter in ("-", "I"):
        driver.find_element(By.CSS_SELECTOR, "#kinds input[data-kind='%s']" % letter).click()
    rows = shown(driver, "links")
    expected = [r for r in as_text if r[3] not in ("-", "I")]
    if sorted(rows) != sorted(expected):
        fail("without kinds - and I: %d rows, expected %d" % (len(rows), len(expected)))
    for letter in ("-", "I"):
        driver.find_element(By.CSS_SELECTOR, "#kinds input[data-kind='%s']" % letter).click()

    # The units: most calls off immediate TFO first, as the summary's top list.
    top = [t["label"] for t in summary["top_units"]]
    if [r[0] for r in shown(driver, "units")][:len(top)] != top:
        fail("the units open as %r, the top units are %r" % (shown(driver, "units"), top))
    unit_box = driver.find_element(By.ID, "unit-filter")
    unit_box.send_keys("plain")
    if sorted(r[0] for r in shown(driver, "units")) != ["plain.gsm", "plain.umts"]:
        fail("units filtered by 'plain': %r" % shown(driver, "units"))

    # The plan: each change by its label as text, and its own links.
    items = driver.find_elements(By.CSS_SELECTOR, "#plan li .label")
    if [i.text for i in items] != [c["label"] for c in changes]:
        fail("the plan lists %r" % [i.text for i in items])
    # Each step (one change, or several that pay only together) shows its links.
    steps = data["plan"]["steps"]
    if [c for st in steps for c in range(st["first"], st["first"] + st["count"])] != \
            list(range(len(changes))):
        fail("the page's steps %r do not take each change once" % steps)
    for n, st in enumerate(steps):
        driver.find_element(By.CSS_SELECTOR, "#plan button.show[data-step='%d']" % n).click()
        if sorted(shown(driver, "links")) != sorted(as_text[i] for i in st["made"] + st["broken"]):
            fail("step %d's links: %r" % (n + 1, shown(driver, "links")))
        driver.find_element(By.ID, "link-all").click()
        if len(shown(driver, "links")) != len(as_text):
            fail("all links again: %d rows" % len(shown(driver, "links")))
    # The curve: a round mark on the calls' line and a square one on the
    # bound's for each k, a title, and the same figures in its table.
    chart = driver.execute_script(
        "const f = document.getElementById('plan-curve');"
        "return [f.querySelectorAll('svg > g.found > circle').length,"
        " f.querySelectorAll('svg > g.bound > rect').length,"
        " f.querySelector('svg').getAttribute('role'),"
        " f.querySelector('svg > title').textContent,"
        " [...f.querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent))]")
    want_rows = [[str(p["max_changes"]), str(p["changes"]), p["calls"],
                  "-" if p["mean_rate"] is None else p["mean_rate"], p["bound"]]
                 for p in plan["curve"]]
    if chart[:3] != [3, 3, "img"] or "number of changes" not in chart[3] \
            or [[r[0], r[1], float(r[2].replace(",", "")), r[3] if r[3] == "-" else float(r[3]),
                 float(r[4].replace(",", ""))] for r in chart[4]] \
            != want_rows:
        fail("the curve is drawn as %r, --json's %r" % (chart, plan["curve"]))
    heading = driver.find_element(By.ID, "heading").text
    if heading != "network: %s, %s" % (sides, links):
        fail("the heading is %r" % heading)
    bar = driver.execute_script(
        "return [...document.querySelectorAll('#bar .segment')].map((s) => s.dataset.kind)")
    if bar != letters:
        fail("the bar's segments are %r" % bar)
    if driver.execute_script("return window.__pwned") is not None:
        fail("a label ran as script")
    if units_fit(driver)[0] > units_fit(driver)[1]:
        fail("the units of the hostile labels are wider than 1,280 px: %r" % units_fit(driver))
    check_cut_cells(driver, path)


PHONE = {"width": 375, "height": 812, "deviceScaleFactor": 1, "mobile": True}

# Every drawn cell of the links and units: its table, row, column, text,
# title, whether it is cut short, and whether it ends within its scroller's view.
READ_CELLS = """
const out = [];
for (const table of ['links', 'units']) {
  const scroller = document.querySelector('#' + table + ' .scroller');
  const view = scroller.getBoundingClientRect().left + scroller.clientWidth;
  for (const tr of scroller.querySelectorAll('tbody tr:not(.spacer)')) {
    [...tr.children].forEach((td, column) => {
      out.push([table, Number(tr.dataset.pos), column, td.textContent, td.getAttribute('title'),
                td.scrollWidth > td.clientWidth, td.getBoundingClientRect().right <= view + 0.5]);
    });
  }
}
return out;"""


def check_cut_cells(driver, path):
    """At desktop width and on a phone: a label or verdict cut short has its
    whole text in its title and its accessible name; on the phone a link row
    shows its calls and kind whole and in view."""
    # The columns whose text a cell may cut: Local, Distant, Verdict; Unit.
    long_columns = {"links": (0, 1, 5), "units": (0,)}
    try:
        for phone in (False, True):
            if phone:
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
            open_page(driver, path)
            where = "375 px" if phone else "desktop"
            cells = driver.execute_script(READ_CELLS)
            cut = [c for c in cells if c[5]]
            for table, row, column, text, title, is_cut, _ in cells:
                if column in long_columns[table] and title != text:
                    fail("%s, #%s row %d column %d: the title %r is not the text %r" % (
                        where, table, row, column, title, text))
                if is_cut and column not in long_columns[table]:
                    fail("%s, #%s row %d column %d: %r is cut short" % (
                        where, table, row, column, text))
            if phone:
                # A phone's browser widens its viewport to what overflows: held to 375 px itself.
                wide = driver.execute_script("return document.documentElement.scrollWidth")
                if wide > PHONE["width"]:
                    fail("375 px: the page is %d px wide" % wide)
                if not cut:
                    fail("375 px: no label is cut short, so the check of titles proves nothing")
                for table, row, column, text, _, _, in_view in cells:
                    if table == "links" and column in (2, 3) and not in_view:
                        fail("375 px: link row %d shows its %s %r only when scrolled" % (
                            row, "calls" if column == 2 else "kind", text))
            # The accessible name is the whole text, cut or not.
            for table, row, column, text, _, _, _ in cut[:12]:
                cell = driver.find_element(
                    By.CSS_SELECTOR, '#%s tbody tr[data-pos="%d"] td:nth-child(%d)' % (
                        table, row, column + 1))
                if cell.accessible_name != text:
                    fail("%s, #%s row %d column %d: the accessible name is %r, not %r" % (
                        where, table, row, column, cell.accessible_name, text))
    finally:
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def units_fit(driver):
    return driver.execute_script(
        "const s = document.querySelector('#units .scroller'); return [s.scrollWidth, s.clientWidth];")


def check_empty(tool, driver, work):
    empty = os.path.join(work, "empty")
    open(empty, "w").close()
    page, err, status = run(tool, ["--html", "--plan", "--network", empty, empty])
    if status != 0 or err:
        fail("an empty network: status %d, %r" % (status, err))
    path = os.path.join(work, "empty.html")
    with open(path, "wb") as f:
        f.write(page)
    open_page(driver, path)
    if shown(driver, "links") != [] or shown(driver, "units") != [] or \
            driver.find_element(By.ID, "link-count").text != "0 of 0 links shown, 0 calls":
        fail("the empty network's page shows rows")


def check_one(tool, driver, work):
    # One link of one call: its counts in the singular, as the text report has them.
    sides = os.path.join(work, "one-sides")
    links = os.path.join(work, "one-links")
    with open(sides, "w") as f:
        f.write("A GSM_FR 0\n")
    with open(links, "w") as f:
        f.write("A A\n")
    page, err, status = run(tool, ["--html", "--network", sides, links])
    if status != 0 or err:
        fail("a network of one link: status %d, %r" % (status, err))
    path = os.path.join(work, "one.html")
    with open(path, "wb") as f:
        f.write(page)
    open_page(driver, path)
    totals = driver.find_element(By.ID, "totals").text
    count = driver.find_element(By.ID, "link-count").text
    if not totals.startswith("1 link, 1 call, 1 of them") or count != "1 of 1 link shown, 1 call":
        fail("a network of one link says %r and %r" % (totals, count))


def check_large(tool, workload, driver, work, screenshot):
    os.makedirs(os.path.join(work, "large"))
    subprocess.run([workload, "network", "3000", "100000", "2026", os.path.join(work, "large")],
                   check=True)
    started = time.time()
    page, err, status = run(tool, ["--html", "--network", os.path.join(work, "large", "sides"),
                                   os.path.join(work, "large", "links")])
    made = time.time() - started
    if status != 0 or err:
        fail("the large network: status %d, %r" % (status, err))
    path = os.path.join(work, "large.html")
    with open(path, "wb") as f:
        f.write(page)
    started = time.time()
    open_page(driver, path)
    opened = time.time() - started
    if driver.execute_script("return document.querySelector('#links table').dataset.shown") != "100000":
        fail("the large page does not show its 100,000 links")
    started = time.time()
    click_sort(driver, "links", "Calls")
    sorted_in = time.time() - started
    if units_fit(driver)[0] > units_fit(driver)[1]:
        fail("the units table of 3,000 units is wider than 1,280 px: %r" % units_fit(driver))
    print("100,000 links: page %.1f MB, made in %.2f s, opened in %.2f s, sorted by calls in %.2f s"
          % (len(page) / 1e6, made, opened, sorted_in))
    if screenshot:
        small = os.path.join(work, "shot")
        os.makedirs(small)
        subprocess.run([workload, "network", "60", "900", "7", small], check=True)
        page = run(tool, ["--html", "--plan=4", "--network", os.path.join(small, "sides"),
                          os.path.join(small, "links")])[0]
        page = page.replace(os.path.join(small, "").encode(), b"")
        with open(path, "wb") as f:
            f.write(page)
        driver.set_window_size(1280, 1500)
        open_page(driver, path)
        driver.save_screenshot(screenshot)
        print("screenshot: " + screenshot)


def main():
    if len(sys.argv) not in (3, 4):
        fail(__doc__)
    tool, workload = sys.argv[1], sys.argv[2]
    out, err, status = run(tool, ["--html", "--json", "--network", "a", "b"])
    if (out, status) != (b"", 2) or err != b"tfo-decide: --json and --html exclude each other\n" \
            b"Try 'tfo-decide --help'.\n":
        fail("--html --json --network: %r %r %d" % (out, err, status))
    driver = start_browser(1280)
    try:
        with tempfile.TemporaryDirectory() as work:
            check_small(tool, driver, work)
            check_empty(tool, driver, work)
            check_one(tool, driver, work)
            check_large(tool, workload, driver, work, sys.argv[3] if len(sys.argv) == 4 else None)
    finally:
        driver.quit()
    print("ok")


if __name__ == "__main__":
    main()
