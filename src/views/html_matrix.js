// SPDX-License-Identifier: MIT
(function () {
  'use strict';
  const { $, make, fill, gridMove } = tfoPage;
  const M = JSON.parse(document.getElementById('matrix').textContent);
  const X = JSON.parse(document.getElementById('explain').textContent);
  const R = M.rows.length, C = M.columns.length;
  const CW = 26, CH = 22, T = 16;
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
  // A matrix in which no cell runs TFO says so first.
  const impossible = X.kinds.find((k) => k.name === 'impossible');
  if (R * C > 0 && M.counts[impossible.letter] === R * C) {
    $('none').textContent = fill(X.none, { letter: impossible.letter, meaning: impossible.meaning });
    $('none').hidden = false;
  }

  const longest = (list) => list.reduce((n, s) => Math.max(n, s.label.length), 1);
  const RW = Math.max(72, Math.min(260, 16 + 8 * longest(M.rows)));
  const HH = Math.max(44, Math.min(170, 12 + 8 * longest(M.columns)));
  const grid = $('grid'), space = $('space'), colhead = $('colhead'), corner = $('corner');
  const rowhead = $('rowhead'), body = $('body'), detail = $('detail');
  grid.dataset.rows = String(R);
  grid.dataset.columns = String(C);
  grid.setAttribute('aria-rowcount', String(R));
  grid.setAttribute('aria-colcount', String(C));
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
    // A row of the grid within the tile, for screen readers; the cells are
    // laid out by the tile's own grid.
    const html = [];
    for (let r = r0; r < r1; ++r) {
      const row = M.cells[r];
      html.push('<div role="row" aria-rowindex="', r + 1, '">');
      for (let c = c0; c < c1; ++c) {
        const cell = row[c];
        html.push('<div role="gridcell" aria-colindex="', c + 1, '" class="cell k', kindIndex[cell.kind],
                  '" data-r="', r, '" data-c="', c, '" data-verdict="', cell.verdict,
                  '">', cell.kind, '</div>');
      }
      html.push('</div>');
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
    markActive();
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
    const row = t.children[r % T];
    return row ? row.children[c % T] || null : null;
  }
  // The cell the keyboard is on is the grid's active descendant, named by
  // its sides and its kind; a cell scrolled out of the document is none.
  let marked = null;
  function cellName(r, c) {
    return fill(X.cell_name, { local: X.local, row: M.rows[r].label, distant: X.distant,
      column: M.columns[c].label, meaning: X.kinds[kindIndex[M.cells[r][c].kind]].meaning });
  }
  function markActive() {
    const e = ar >= 0 ? cellElement(ar, ac) : null;
    if (e === marked) return;
    if (marked) {
      marked.classList.remove('active');
      marked.removeAttribute('id');
      marked.removeAttribute('aria-label');
      marked.removeAttribute('aria-selected');
    }
    marked = e;
    if (e) {
      e.classList.add('active');
      e.id = 'active-cell';
      e.setAttribute('aria-label', cellName(ar, ac));
      e.setAttribute('aria-selected', 'true');
      grid.setAttribute('aria-activedescendant', 'active-cell');
    } else {
      grid.removeAttribute('aria-activedescendant');
    }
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
    const parts = [make('p', 'summary', cellName(r, c)), rows, make('h2', '', X.verdict_heading),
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
    ar = r; ac = c;
    // Scrolls the cell into view, clear of the headers.
    const y = HH + r * CH, x = RW + c * CW;
    if (y - HH < grid.scrollTop) grid.scrollTop = y - HH;
    if (y + CH > grid.scrollTop + grid.clientHeight) grid.scrollTop = y + CH - grid.clientHeight;
    if (x - RW < grid.scrollLeft) grid.scrollLeft = x - RW;
    if (x + CW > grid.scrollLeft + grid.clientWidth) grid.scrollLeft = x + CW - grid.clientWidth;
    render();
    show(r, c);
  }
  grid.addEventListener('keydown', (e) => {
    const page = Math.max(1, Math.floor((grid.clientHeight - HH) / CH) - 1);
    const to = gridMove(e, ar < 0 ? 0 : ar, ac < 0 ? 0 : ac, R, C, page);
    if (to === null) return;
    e.preventDefault();
    setActive(...to);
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
