// SPDX-License-Identifier: MIT
#include "views/views_html.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tfo/explain.h"
#include "tfo/outcome.h"
#include "tfo/text.h"
#include "views/case_views.h"

namespace tfo {
namespace {

// The page around the two JSON blocks. Every text from input reaches the page
// through the JSON blocks alone, and the script puts it in as text
// (textContent), never as markup.
constexpr std::string_view kPageHead = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src 'none'">
<title>tfo-decide matrix</title>
<style>
:root { --cw: 26px; --ch: 22px; font: 14px/1.35 system-ui, sans-serif; color: #1a1a1a; background: #fff; }
body { margin: 0; display: flex; flex-direction: column; height: 100vh; }
header { padding: 8px 12px; border-bottom: 1px solid #ccc; }
h1 { font-size: 16px; margin: 0 0 6px; font-weight: 600; overflow-wrap: anywhere; }
#legend { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 4px 18px; }
#legend li { display: flex; align-items: center; gap: 6px; }
#legend .swatch { position: static; display: inline-block; width: var(--cw); height: var(--ch); }
#legend .count { font-variant-numeric: tabular-nums; font-weight: 600; }
#main { flex: 1; display: flex; min-height: 0; }
#grid { flex: 1; overflow: auto; position: relative; outline: none; font: 13px/var(--ch) ui-monospace, monospace; }
#grid:focus-visible { box-shadow: inset 0 0 0 2px #1c64d6; }
#space { position: relative; }
#colhead { position: sticky; top: 0; z-index: 3; background: #f4f4f4; border-bottom: 1px solid #999; }
#corner { position: sticky; left: 0; z-index: 4; background: #f4f4f4; border-right: 1px solid #999;
  box-sizing: border-box; font: 11px/1.3 system-ui, sans-serif; padding: 4px; color: #555; overflow: hidden;
  white-space: pre; }
#rowhead { position: sticky; left: 0; z-index: 2; background: #f4f4f4; border-right: 1px solid #999; box-sizing: border-box; }
#body { position: absolute; z-index: 1; }
.tile { position: absolute; display: grid; contain: strict; }
.collabel { position: absolute; bottom: 2px; width: var(--cw); writing-mode: vertical-rl; transform: rotate(180deg);
  white-space: nowrap; overflow: hidden; text-overflow: ellipsis; text-align: left; line-height: var(--cw); }
.rowlabel { position: absolute; left: 0; right: 0; padding: 0 6px; white-space: pre; overflow: hidden; text-overflow: ellipsis; height: var(--ch); }
.cell { width: var(--cw); height: var(--ch); text-align: center; box-sizing: border-box; border: 1px solid #fff; font-weight: 700; cursor: default;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
.k0 { background: #7fd18b; }
.k1 { background: #7fcfe0; }
.k2 { background: #f2d46b; }
.k3 { background: #e2a3e6; }
.k4 { background: #eeeeee; color: #9a2b2b; }
.cell.active { outline: 3px solid #1c64d6; outline-offset: -2px; }
.hl { background: #dfe9fb !important; }
#detail { width: 440px; max-width: 45vw; overflow: auto; border-left: 1px solid #ccc; padding: 8px 12px; box-sizing: border-box; }
#detail h2 { font-size: 14px; margin: 8px 0 4px; }
#detail pre { white-space: pre-wrap; margin: 0; font: 13px/1.35 ui-monospace, monospace; }
#detail table { border-collapse: collapse; }
#detail td, #detail th { text-align: left; padding: 1px 8px 1px 0; vertical-align: top; }
#detail ol { margin: 0; padding-left: 22px; font: 12px/1.4 ui-monospace, monospace; }
#detail .verdict { font-weight: 600; }
@media print { body { height: auto; display: block; } #main { display: block; }
  #grid { overflow: visible; } #detail { display: none; } #colhead, #rowhead { position: relative; } }
</style>
</head>
<body>
<header><h1 id="heading"></h1><ul id="legend"></ul></header>
<div id="main">
<div id="grid" tabindex="0" role="region" aria-label="matrix: arrow keys move between cells">
<div id="space"><div id="colhead"><div id="corner"></div></div><div id="rowhead"></div><div id="body"></div></div>
</div>
<aside id="detail" aria-live="polite"></aside>
</div>
<script type="application/json" id="matrix">)page";

constexpr std::string_view kPageMiddle = R"page(</script>
<script type="application/json" id="explain">)page";

constexpr std::string_view kPageScript = R"page(</script>
<script>
'use strict';
(function () {
  const M = JSON.parse(document.getElementById('matrix').textContent);
  const X = JSON.parse(document.getElementById('explain').textContent);
  const R = M.rows.length, C = M.columns.length;
  const CW = 26, CH = 22, T = 16;
  const $ = (id) => document.getElementById(id);
  const make = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  const kindIndex = {};
  X.kinds.forEach((k, i) => { kindIndex[k.letter] = i; });

  document.title = X.heading;
  $('heading').textContent = X.heading;
  const legend = $('legend');
  X.kinds.forEach((k, i) => {
    const li = make('li');
    const sw = make('span', 'cell swatch k' + i, k.letter);
    li.append(sw, make('span', '', k.meaning), make('span', 'count', String(M.counts[k.letter])));
    legend.append(li);
  });
  legend.append(make('li', 'count', X.total));

  const longest = (list) => list.reduce((n, s) => Math.max(n, s.label.length), 1);
  const RW = Math.max(72, Math.min(260, 16 + 8 * longest(M.rows)));
  const HH = Math.max(44, Math.min(170, 12 + 8 * longest(M.columns)));
  const grid = $('grid'), space = $('space'), colhead = $('colhead'), corner = $('corner');
  const rowhead = $('rowhead'), body = $('body'), detail = $('detail');
  grid.dataset.rows = String(R);
  grid.dataset.columns = String(C);
  space.style.width = (RW + C * CW) + 'px';
  space.style.height = (HH + R * CH) + 'px';
  colhead.style.height = HH + 'px';
  corner.style.width = RW + 'px';
  corner.style.height = HH + 'px';
  corner.textContent = X.corner;
  rowhead.style.width = RW + 'px';
  rowhead.style.height = (R * CH) + 'px';
  body.style.top = HH + 'px';
  body.style.left = RW + 'px';
  body.style.width = (C * CW) + 'px';
  body.style.height = (R * CH) + 'px';

  let ar = -1, ac = -1;  // the cell the keyboard is on
  const tiles = new Map(), colTiles = new Map(), rowTiles = new Map();

  // Verdict names and kind letters are the library's identifiers, never input
  // text; checked once, they can be written as markup, which draws a tile of
  // a thousand cells many times faster than element by element.
  const safe = /^[A-Za-z0-9_-]+$/;
  for (const row of M.cells) {
    for (const cell of row) {
      if (!safe.test(cell.verdict) || !safe.test(cell.kind)) throw new Error('bad cell');
    }
  }
  function makeTile(tr, tc) {
    const t = make('div', 'tile');
    const r0 = tr * T, c0 = tc * T;
    const r1 = Math.min(R, r0 + T), c1 = Math.min(C, c0 + T);
    t.style.top = (r0 * CH) + 'px';
    t.style.left = (c0 * CW) + 'px';
    t.style.width = ((c1 - c0) * CW) + 'px';
    t.style.height = ((r1 - r0) * CH) + 'px';
    t.style.gridTemplateColumns = 'repeat(' + (c1 - c0) + ', ' + CW + 'px)';
    const html = [];
    for (let r = r0; r < r1; ++r) {
      const row = M.cells[r];
      for (let c = c0; c < c1; ++c) {
        const cell = row[c];
        html.push('<div class="cell k', kindIndex[cell.kind], (r === ar && c === ac) ? ' active' : '',
                  '" data-r="', r, '" data-c="', c, '" data-verdict="', cell.verdict,
                  '">', cell.kind, '</div>');
      }
    }
    t.innerHTML = html.join('');
    return t;
  }
  function makeColTile(tc) {
    const f = document.createDocumentFragment();
    for (let c = tc * T; c < Math.min(C, tc * T + T); ++c) {
      const l = make('div', 'collabel', M.columns[c].label);
      l.style.left = (RW + c * CW) + 'px';
      l.style.height = (HH - 4) + 'px';
      l.title = M.columns[c].label;
      f.append(l);
    }
    const t = make('div');
    t.append(f);
    return t;
  }
  function makeRowTile(tr) {
    const f = document.createDocumentFragment();
    for (let r = tr * T; r < Math.min(R, tr * T + T); ++r) {
      const l = make('div', 'rowlabel', M.rows[r].label);
      l.style.top = (r * CH) + 'px';
      l.title = M.rows[r].label;
      f.append(l);
    }
    const t = make('div');
    t.append(f);
    return t;
  }
  // Keeps the tiles in view (and one around them) and drops the others.
  function sync(map, keys, create, parent) {
    for (const [k, e] of map) {
      if (!keys.has(k)) { e.remove(); map.delete(k); }
    }
    for (const k of keys) {
      if (!map.has(k)) { const e = create(k); map.set(k, e); parent.append(e); }
    }
  }
  let pending = false;
  function render() {
    pending = false;
    const top = grid.scrollTop, left = grid.scrollLeft;
    const h = grid.clientHeight, w = grid.clientWidth;
    const tr0 = Math.max(0, Math.floor((top - HH) / (T * CH)) - 1);
    const tr1 = Math.min(Math.ceil(R / T) - 1, Math.floor((top + h) / (T * CH)) + 1);
    const tc0 = Math.max(0, Math.floor((left - RW) / (T * CW)) - 1);
    const tc1 = Math.min(Math.ceil(C / T) - 1, Math.floor((left + w) / (T * CW)) + 1);
    const keys = new Set(), rows = new Set(), cols = new Set();
    for (let tr = tr0; tr <= tr1; ++tr) {
      rows.add(tr);
      for (let tc = tc0; tc <= tc1; ++tc) keys.add(tr * 65536 + tc);
    }
    for (let tc = tc0; tc <= tc1; ++tc) cols.add(tc);
    sync(tiles, keys, (k) => makeTile(Math.floor(k / 65536), k % 65536), body);
    sync(colTiles, cols, makeColTile, colhead);
    sync(rowTiles, rows, makeRowTile, rowhead);
  }
  function schedule() {
    if (!pending) { pending = true; requestAnimationFrame(render); }
  }
  grid.addEventListener('scroll', schedule, { passive: true });
  // A print shows the whole grid of a matrix small enough to print.
  window.addEventListener('beforeprint', () => {
    if (R * C > 40000) return;
    const all = (n) => new Set(Array.from({ length: Math.ceil(n / T) }, (_, i) => i));
    const keys = new Set();
    for (const tr of all(R)) for (const tc of all(C)) keys.add(tr * 65536 + tc);
    sync(tiles, keys, (k) => makeTile(Math.floor(k / 65536), k % 65536), body);
    sync(colTiles, all(C), makeColTile, colhead);
    sync(rowTiles, all(R), makeRowTile, rowhead);
  });
  window.addEventListener('resize', schedule);

  function cellElement(r, c) {
    const t = tiles.get(Math.floor(r / T) * 65536 + Math.floor(c / T));
    if (!t) return null;
    const width = Math.min(C, Math.floor(c / T) * T + T) - Math.floor(c / T) * T;
    return t.children[(r % T) * width + (c % T)] || null;
  }
  const modes = (list) => list.length ? list.join(' ') : '\u2013';
  function sideRows(table, name, s) {
    const tr = make('tr');
    tr.append(make('th', '', name), make('td', '', s.label));
    table.append(tr);
    const fields = [['type', s.type], ['ACS', modes(s.ACS)], ['SCS', modes(s.SCS)],
                    ['MACS', String(s.MACS)], ['OM', X.om[s.OM ? 1 : 0]]];
    for (const [k, v] of fields) {
      const row = make('tr');
      row.append(make('td', '', k), make('td', '', v));
      table.append(row);
    }
  }
  function show(r, c) {
    if (r < 0 || c < 0) return;
    const cell = M.cells[r][c];
    const d = X.details[X.cell[r * C + c]];
    const rows = make('table');
    sideRows(rows, X.local, M.rows[r]);
    sideRows(rows, X.distant, M.columns[c]);
    const sets = make('table');
    for (const [k, v] of [['iACS', d.iACS], ['oACS', cell.oACS], ['cSCS', d.cSCS]]) {
      const row = make('tr');
      row.append(make('th', '', k), make('td', '', modes(v)));
      sets.append(row);
    }
    const parts = [rows, make('h2', '', X.verdict_heading),
                   make('pre', 'verdict', X.verdicts[cell.verdict]), sets,
                   make('h2', '', X.steps_heading)];
    if (X.steps) {
      const ol = make('ol');
      for (const i of d.steps) ol.append(make('li', '', X.lines[i]));
      parts.push(ol);
    } else {
      parts.push(make('p', '', X.note));
    }
    detail.replaceChildren(...parts);
    detail.dataset.r = r;
    detail.dataset.c = c;
  }
  function setActive(r, c) {
    r = Math.max(0, Math.min(R - 1, r));
    c = Math.max(0, Math.min(C - 1, c));
    const old = ar >= 0 ? cellElement(ar, ac) : null;
    if (old) old.classList.remove('active');
    ar = r; ac = c;
    // Scrolls the cell into view, clear of the headers.
    const y = HH + r * CH, x = RW + c * CW;
    if (y - HH < grid.scrollTop) grid.scrollTop = y - HH;
    if (y + CH > grid.scrollTop + grid.clientHeight) grid.scrollTop = y + CH - grid.clientHeight;
    if (x - RW < grid.scrollLeft) grid.scrollLeft = x - RW;
    if (x + CW > grid.scrollLeft + grid.clientWidth) grid.scrollLeft = x + CW - grid.clientWidth;
    render();
    const e = cellElement(r, c);
    if (e) e.classList.add('active');
    show(r, c);
  }
  grid.addEventListener('keydown', (e) => {
    const page = Math.max(1, Math.floor((grid.clientHeight - HH) / CH) - 1);
    let r = ar < 0 ? 0 : ar, c = ac < 0 ? 0 : ac;
    switch (e.key) {
      case 'ArrowUp': r -= 1; break;
      case 'ArrowDown': r += 1; break;
      case 'ArrowLeft': c -= 1; break;
      case 'ArrowRight': c += 1; break;
      case 'PageUp': r -= page; break;
      case 'PageDown': r += page; break;
      case 'Home': c = 0; if (e.ctrlKey) r = 0; break;
      case 'End': c = C - 1; if (e.ctrlKey) r = R - 1; break;
      default: return;
    }
    e.preventDefault();
    setActive(r, c);
  });
  grid.addEventListener('focus', () => { if (ar < 0) setActive(0, 0); });
  body.addEventListener('mouseover', (e) => {
    const t = e.target.closest('[data-verdict]');
    if (t) show(Number(t.dataset.r), Number(t.dataset.c));
  });
  body.addEventListener('mouseleave', () => { if (ar >= 0) show(ar, ac); });
  body.addEventListener('click', (e) => {
    const t = e.target.closest('[data-verdict]');
    if (t) { grid.focus({ preventScroll: true }); setActive(Number(t.dataset.r), Number(t.dataset.c)); }
  });
  render();
  detail.append(make('p', '', X.hint));
  performance.mark('tfo-grid-drawn');
  document.body.dataset.ready = '1';
})();
</script>
</body>
</html>
)page";

void append_json_field(std::string& out, std::string_view name, std::string_view text) {
  append_json_string(out, name);
  out += ':';
  append_json_string(out, text);
  out += ',';
}

bool is_wideband(const Decision& d) {
  return d.pair_class == PairClass::wb_fixed_rate || d.pair_class == PairClass::wb_adaptive;
}

// The distinct lines of the steps, and the distinct details of the cells
// (iACS, cSCS and the steps), each kept once with an index.
struct Details {
  std::vector<std::string> lines;
  std::unordered_map<std::string, std::uint32_t> line_ids;
  std::string details_json;  // the array's elements, comma separated
  std::unordered_map<std::string, std::uint32_t> detail_ids;
  std::vector<std::uint32_t> cell_detail;
  std::size_t steps_bytes = 0;
};

// Fills `out` for every cell; with `with_steps`, false when the steps would
// take more than `budget` bytes.
bool collect_details(Details& out, const std::vector<Side>& rows, const std::vector<Side>& columns,
                     const std::vector<Decision>& cells, bool with_steps, std::size_t budget) {
  out = Details{};
  out.cell_detail.reserve(cells.size());
  std::string key;
  std::vector<std::uint32_t> steps;
  std::size_t i = 0;
  for (const Side& local : rows) {
    for (const Side& distant : columns) {
      const Decision& d = cells[i++];
      key.assign({static_cast<char>(d.iACS), static_cast<char>(d.cSCS),
                  static_cast<char>(is_wideband(d))});
      steps.clear();
      if (with_steps) {
        Explanation e = explain(local, distant);
        for (const Step& step : e.steps) {
          std::string text = step_text(step);
          auto [it, added] =
              out.line_ids.try_emplace(text, static_cast<std::uint32_t>(out.lines.size()));
          if (added) {
            out.steps_bytes += text.size() + 3;
            out.lines.push_back(std::move(text));
          }
          steps.push_back(it->second);
          key.append(reinterpret_cast<const char*>(&it->second), sizeof it->second);
        }
      }
      auto [it, added] =
          out.detail_ids.try_emplace(key, static_cast<std::uint32_t>(out.detail_ids.size()));
      if (added) {
        std::size_t before = out.details_json.size();
        if (!out.details_json.empty()) out.details_json += ',';
        out.details_json += "{\"iACS\":";
        append_json_modes(out.details_json, d.iACS, is_wideband(d));
        out.details_json += ",\"cSCS\":";
        append_json_modes(out.details_json, d.cSCS, is_wideband(d));
        out.details_json += ",\"steps\":[";
        for (std::size_t s = 0; s < steps.size(); ++s) {
          if (s != 0) out.details_json += ',';
          out.details_json += std::to_string(steps[s]);
        }
        out.details_json += "]}";
        if (with_steps) out.steps_bytes += out.details_json.size() - before;
        if (with_steps && out.steps_bytes > budget) return false;
      }
      out.cell_detail.push_back(it->second);
    }
  }
  return true;
}

}  // namespace

void append_script_json(std::string& out, std::string_view json) {
  std::size_t done = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    std::string_view escape;
    char c = json[i];
    if (c == '<') {
      escape = "\\u003c";
    } else if (c == '>') {
      escape = "\\u003e";
    } else if (c == '&') {
      escape = "\\u0026";
    } else if (c == '\xe2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
               (json[i + 2] == '\xa8' || json[i + 2] == '\xa9')) {
      escape = json[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
    } else {
      continue;
    }
    out.append(json, done, i - done);
    out += escape;
    if (c == '\xe2') i += 2;
    done = i + 1;
  }
  out.append(json, done);
}

std::string html_matrix_page(std::string_view matrix_json, std::string_view heading,
                             const std::vector<Side>& rows, const std::vector<Side>& columns,
                             const std::vector<Decision>& cells, std::size_t steps_budget) {
  Details details;
  bool with_steps = collect_details(details, rows, columns, cells, true, steps_budget);
  if (!with_steps) collect_details(details, rows, columns, cells, false, steps_budget);

  std::string x = "{";
  append_json_field(x, "heading", heading);
  append_json_field(x, "corner", "local \xe2\x86\x93\ndistant \xe2\x86\x92");
  append_json_field(x, "local", "local");
  append_json_field(x, "distant", "distant");
  append_json_field(x, "verdict_heading", "Verdict");
  append_json_field(x, "steps_heading", "Steps");
  append_json_field(x, "hint",
                    "Point at a cell, or click the grid and move with the arrow keys, Page Up, "
                    "Page Down, Home and End, to see the case.");
  append_json_field(x, "note",
                    with_steps ? ""
                               : "The steps are left out: this matrix has more distinct "
                                 "explanations than the page holds. tfo-decide --explain gives "
                                 "them for one case.");
  append_json_field(x, "total", std::to_string(cells.size()) + " cells in all");
  x += "\"om\":[\"no\",\"yes\"],\"steps\":";
  x += with_steps ? "true" : "false";
  x += ",\"kinds\":[";
  for (int k = 0; k < kOutcomeKindCount; ++k) {
    auto kind = static_cast<OutcomeKind>(k);
    if (k != 0) x += ',';
    x += "{\"letter\":\"";
    x += outcome_letter(kind);
    x += "\",\"name\":";
    append_json_string(x, outcome_name(kind));
    x += ",\"meaning\":";
    append_json_string(x, outcome_meaning(kind));
    x += '}';
  }
  x += "],\"verdicts\":{";
  for (int v = 0; v < kVerdictCount; ++v) {
    if (v != 0) x += ',';
    append_json_string(x, verdict_name(static_cast<Verdict>(v)));
    x += ':';
    append_json_string(x, verdict_text(static_cast<Verdict>(v)));
  }
  x += "},\"lines\":[";
  for (std::size_t i = 0; i < details.lines.size(); ++i) {
    if (i != 0) x += ',';
    append_json_string(x, details.lines[i]);
  }
  x += "],\"details\":[";
  x += details.details_json;
  x += "],\"cell\":[";
  for (std::size_t i = 0; i < details.cell_detail.size(); ++i) {
    if (i != 0) x += ',';
    x += std::to_string(details.cell_detail[i]);
  }
  x += "]}";

  std::string page;
  page.reserve(kPageHead.size() + matrix_json.size() + x.size() + kPageScript.size() + 4096);
  page += kPageHead;
  append_script_json(page, matrix_json);
  page += kPageMiddle;
  append_script_json(page, x);
  page += kPageScript;
  return page;
}

}  // namespace tfo
