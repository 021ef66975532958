// SPDX-License-Identifier: MIT
// The page: lays out what the module returns. Every rule and every text of
// the decision comes from the C++ library through the module.
'use strict';

createTfo().then((tfo) => {
  const { $, make, fill, gridMove } = tfoPage;  // page_common.js
  const types = JSON.parse(tfo.codecTypes());
  const kinds = JSON.parse(tfo.outcomeKinds()).kinds;
  const kindIndex = {};
  kinds.forEach((k, i) => { kindIndex[k.letter] = i; });
  const impossible = kinds.find((k) => k.name === 'impossible');
  const typeByName = {};
  types.forEach((t) => { typeByName[t.name] = t; });
  const words = JSON.parse(tfo.pageTexts());
  for (const e of document.querySelectorAll('[data-text]')) e.textContent = words[e.dataset.text];
  document.title = words.title;
  $('tabs').setAttribute('aria-label', words.tabs);
  $('version').textContent = tfo.version();

  // One side's fields: the type, then a preferred number or the sets written out.
  function sideForm(box, id) {
    const field = (label, control) => {
      const l = make('label', '', label);
      l.append(control);
      box.append(l);
      return control;
    };
    const type = field(words.type, make('select'));
    type.id = id + '-type';
    for (const t of types) type.append(new Option(t.name, t.name));
    const form = field(words.given_as, make('select'));
    form.id = id + '-form';
    form.append(new Option(words.by_number, 'number'), new Option(words.by_sets, 'sets'));
    const number = field(words.number, make('select'));
    number.id = id + '-number';
    const text = (name, width, hint) => {
      const i = make('input');
      i.id = id + '-' + name.toLowerCase();
      i.size = width;
      i.placeholder = hint;
      i.spellcheck = false;
      return field(name, i);
    };
    const acs = text('ACS', 9, 'x--x-x-x');
    const scs = text('SCS', 9, 'xxxxxxxx');
    const macs = text('MACS', 2, '4');
    const om = field('OM', make('select'));
    om.id = id + '-om';
    for (const v of words.om_yes_no.split(' ')) om.append(new Option(v, v));
    const written = [acs, scs, macs, om];
    function refresh() {
      const t = typeByName[type.value];
      const keep = number.value;
      number.replaceChildren(...(t ? t.configurations : []).map(
        (c) => new Option(String(c.number), String(c.number))));
      if ([...number.options].some((o) => o.value === keep)) number.value = keep;
      // Only narrowband and GSM sides can be written out.
      form.disabled = t !== undefined && t.family === 'wideband';
      if (form.disabled) form.value = 'number';
      const bySets = form.value === 'sets';
      number.parentElement.hidden = bySets;
      for (const w of written) w.parentElement.hidden = !bySets;
    }
    type.addEventListener('change', refresh);
    form.addEventListener('change', refresh);
    refresh();
    // Shows a side as the module read it from a line.
    function set(f) {
      type.value = f.type;
      form.value = f.number === null ? 'sets' : 'number';
      refresh();
      if (f.number !== null) number.value = String(f.number);
      acs.value = f.ACS;
      scs.value = f.SCS;
      macs.value = String(f.MACS);
      om.value = f.OM;
    }
    // Shows no side: the line in the field is none the form could show.
    function clear() {
      for (const s of [type, number, om]) s.selectedIndex = -1;
      for (const i of [acs, scs, macs]) i.value = '';
      refresh();
    }
    return {
      controls: [type, form, number, ...written],
      set,
      clear,
      text() {
        if (form.value === 'number') return type.value + ' ' + number.value;
        return [type.value, acs.value, scs.value, macs.value, om.value].join(' ');
      },
      refresh,
    };
  }
  const local = sideForm($('local'), 'local');
  const distant = sideForm($('distant'), 'distant');
  const line = $('case');
  const result = $('result');
  const status = $('status');

  // The tool's table with the two sides one above the other, for a narrow
  // screen: each line's fields that start left of the distant side's name go
  // to the local part, the others (after the line's first field) to the
  // distant part. Lines before the table stay whole.
  function stackedReport(report) {
    const columns = (text) => {
      const fields = [];
      let at = 0;
      for (const f of text.split('\t')) {
        fields.push({ at, text: f });
        at = Math.floor((at + f.length) / 8) * 8 + 8;
      }
      return fields;
    };
    const lines = report.replace(/\n$/, '').split('\n');
    const first = lines.findIndex((l) => l.startsWith('\t') && l.split('\t').filter((f) => f.trim()).length >= 2);
    const box = make('div', 'report-stacked');
    if (first < 0) {
      box.append(make('pre', 'report-text', report));
      return box;
    }
    const head = columns(lines[first]);
    const split = head[head.length - 1].at;
    const before = lines.slice(0, first).join('\n').trim();
    if (before) box.append(make('pre', 'report-text', before));
    const near = [], far = [];
    for (const l of lines.slice(first)) {
      const fields = columns(l);
      const label = fields[0].at === 0 ? fields[0].text : '';
      near.push(fields.filter((f) => f.at < split).map((f) => f.text).join('\t').trimEnd());
      far.push([label, ...fields.filter((f) => f.at >= split).map((f) => f.text)].join('\t').trimEnd());
    }
    box.append(make('pre', 'report-side', near.join('\n')), make('pre', 'report-side', far.join('\n')));
    return box;
  }

  function glossary() {
    const box = make('section', 'glossary');
    box.setAttribute('aria-labelledby', 'glossary-heading');
    const h = make('h2', '', words.glossary_heading);
    h.id = 'glossary-heading';
    const dl = make('dl');
    for (const entry of words.glossary.split('\n')) {
      const [term, meaning] = entry.split('\t');
      dl.append(make('dt', '', term), make('dd', '', meaning));
    }
    box.append(h, dl);
    return box;
  }

  const modes = (list) => (list.length ? list.join(' ') : words.empty_set);
  // Shows the decision of the line; with `fill`, also its sides in the form
  // (or no side, for a rejected line).
  function show(text, fillForm) {
    if (text.trim() === '') {
      result.replaceChildren(make('p', 'note', words.empty_line));
      status.textContent = words.empty_line;
      return;
    }
    const d = JSON.parse(tfo.decideLine(text));
    if (d.command) {
      const said = words[d.command + '_line'];
      const p = make('p', 'note', said);
      p.dataset.command = d.command;
      result.replaceChildren(p);
      status.textContent = said;
      return;
    }
    if (fillForm) {
      if (d.accepted) {
        local.set(d.local_form);
        distant.set(d.distant_form);
      } else {
        local.clear();
        distant.clear();
      }
    }
    if (!d.accepted) {
      const p = make('p', 'message', d.message);
      p.dataset.rejection = d.rejection;
      const parts = [p];
      let said = d.message;
      if (d.detail) {
        const n = make('p', 'detail', d.detail);
        parts.push(n);
        said += ' ' + n.textContent;
      }
      result.replaceChildren(...parts);
      status.textContent = said;
      return;
    }
    const head = make('div', 'verdict-line');
    const badge = make('span', 'badge k' + kindIndex[d.kind], d.kind);
    badge.title = kinds[kindIndex[d.kind]].meaning;
    const verdict = make('pre', 'verdict', d.text);
    verdict.dataset.verdict = d.verdict;
    head.append(badge, verdict);
    const parts = [head];
    const table = make('div', 'table-box');
    const sets = make('table', 'sets');
    for (const [k, v] of [['iACS', modes(d.iACS)], ['oACS', modes(d.oACS)], ['cSCS', modes(d.cSCS)]]) {
      const tr = make('tr');
      tr.append(make('th', '', k), make('td', '', v));
      sets.append(tr);
    }
    const figures = make('div', 'figures');
    if (d.report !== '') {
      const report = make('pre', 'report', d.report);
      report.tabIndex = 0;
      report.setAttribute('role', 'region');
      report.setAttribute('aria-label', words.report_table);
      figures.append(report, stackedReport(d.report));
    }
    figures.append(sets);
    table.append(figures, glossary());
    parts.push(table);
    if (d.steps.length) {
      const ol = make('ol', 'steps');
      for (const s of d.steps) ol.append(make('li', '', s));
      parts.push(make('h2', '', words.steps), ol);
    }
    result.replaceChildren(...parts);
    status.textContent = d.text;
  }

  // The fragment holds the line and the tab, so that a link reproduces them.
  // Written a moment after the last change: browsers ignore a flood of
  // history updates.
  let saving = 0;
  function saveFragment() {
    clearTimeout(saving);
    saving = setTimeout(writeFragment, 250);
  }
  function writeFragment() {
    const p = new URLSearchParams();
    p.set('case', line.value);
    if (!$('panel-matrix').hidden) {
      p.set('tab', 'matrix');
      p.set('rows', $('rows-type').value);
      p.set('columns', $('columns-type').value);
    }
    if (!$('panel-network').hidden) p.set('tab', 'network');
    history.replaceState(null, '', '#' + p.toString());
  }
  function fromForm() {
    line.value = local.text() + '  ' + distant.text();
    show(line.value);
    saveFragment();
  }
  for (const c of [...local.controls, ...distant.controls]) {
    c.addEventListener('input', fromForm);
    c.addEventListener('change', fromForm);
  }
  line.addEventListener('input', () => { show(line.value, true); saveFragment(); });

  // The second tab: every preferred configuration of one type against every
  // one of another, a grid with one tab stop and the arrow keys inside.
  const rowsType = $('rows-type'), columnsType = $('columns-type');
  for (const t of types) {
    rowsType.append(new Option(t.name, t.name));
    columnsType.append(new Option(t.name, t.name));
  }
  rowsType.value = 'FR_AMR';
  columnsType.value = 'HR_AMR';
  let buttons = [];  // buttons[r][c]
  let at = [0, 0];   // the cell that takes the tab stop
  function moveTo(r, c, focus) {
    r = Math.max(0, Math.min(buttons.length - 1, r));
    c = Math.max(0, Math.min(buttons[0].length - 1, c));
    buttons[at[0]][at[1]].tabIndex = -1;
    at = [r, c];
    const b = buttons[r][c];
    b.tabIndex = 0;
    if (focus) b.focus();
  }
  function drawMatrix() {
    const m = JSON.parse(tfo.typeMatrix(rowsType.value, columnsType.value));
    const table = $('type-matrix');
    table.setAttribute('aria-label', fill(words.matrix_name, { rows: rowsType.value, columns: columnsType.value }));
    const thead = make('thead'), tbody = make('tbody');
    const hr = make('tr');
    hr.append(make('th', '', words.corner));
    for (const c of m.columns) {
      const th = make('th', '', c.label);
      th.scope = 'col';
      hr.append(th);
    }
    thead.append(hr);
    const cellText = $('type-cell');
    cellText.textContent = words.matrix_hint;
    buttons = [];
    m.rows.forEach((row, r) => {
      const tr = make('tr');
      const th = make('th', '', row.label);
      th.scope = 'row';
      tr.append(th);
      buttons.push([]);
      m.columns.forEach((col, c) => {
        const cell = m.cells[r][c];
        const td = make('td', 'k' + kindIndex[cell.kind]);
        td.dataset.verdict = cell.verdict;
        const b = make('button', '', cell.kind);
        b.tabIndex = -1;
        b.title = cell.text;
        b.setAttribute('aria-label', fill(words.cell_name, {
          local: words.local, row: row.label, distant: words.distant, column: col.label,
          meaning: kinds[kindIndex[cell.kind]].meaning,
        }));
        const describe = () => {
          cellText.textContent = rowsType.value + ' ' + row.label + '  ' + columnsType.value + ' ' + col.label + ': ' + cell.text;
        };
        b.addEventListener('focus', () => { moveTo(r, c, false); describe(); });
        b.addEventListener('mouseenter', describe);
        b.addEventListener('click', () => {
          line.value = rowsType.value + ' ' + row.label + '  ' + columnsType.value + ' ' + col.label;
          selectTab('case', false);
          show(line.value, true);
          saveFragment();
        });
        buttons[r].push(b);
        td.append(b);
        tr.append(td);
      });
      tbody.append(tr);
    });
    table.replaceChildren(thead, tbody);
    at = [0, 0];
    buttons[0][0].tabIndex = 0;
    const legend = $('type-legend');
    legend.replaceChildren(...kinds.map((k, i) => {
      const li = make('li');
      li.append(make('span', 'cell k' + i, k.letter), make('span', '', k.meaning), make('b', '', String(m.counts[k.letter])));
      return li;
    }));
    const none = $('type-none');
    const total = m.rows.length * m.columns.length;
    none.hidden = m.counts[impossible.letter] !== total;
    none.textContent = none.hidden ? '' : fill(words.never_tfo, {
      rows: rowsType.value, columns: columnsType.value, letter: impossible.letter,
      meaning: impossible.meaning,
    });
  }
  $('type-matrix').addEventListener('keydown', (e) => {
    const to = gridMove(e, at[0], at[1], buttons.length, buttons[0].length, 8);
    if (to === null) return;
    e.preventDefault();
    moveTo(to[0], to[1], true);
  });
  rowsType.addEventListener('change', () => { drawMatrix(); saveFragment(); });
  columnsType.addEventListener('change', () => { drawMatrix(); saveFragment(); });

  // The third tab: the report of a network from its two files, computed here
  // by the module and drawn by the script of the tool's HTML report.
  const range = JSON.parse(tfo.planRange());
  const planOn = $('plan-on'), planChanges = $('plan-changes');
  planChanges.min = String(range.least);
  planChanges.max = String(range.most);
  planChanges.value = String(range.default);
  planOn.addEventListener('change', () => { planChanges.disabled = !planOn.checked; });
  // One file's box: the bytes of the file chosen or dropped, while the box
  // shows them unchanged, else the lines typed in it, named as the tool names
  // values that come from no file.
  function fileBox(name) {
    const box = $(name + '-box'), input = $(name + '-file'), text = $(name + '-text');
    const note = $(name + '-note');
    let file = null;
    async function take(f) {
      const bytes = new Uint8Array(await f.arrayBuffer());
      text.value = new TextDecoder().decode(bytes);
      file = { name: f.name, bytes, shown: text.value };
      note.textContent = fill(words.file_loaded, { name: f.name, bytes: String(bytes.length) });
    }
    input.addEventListener('change', () => { if (input.files.length) take(input.files[0]); });
    box.addEventListener('dragover', (e) => {
      e.preventDefault();
      box.classList.add('dropping');
    });
    box.addEventListener('dragleave', () => box.classList.remove('dropping'));
    box.addEventListener('drop', (e) => {
      e.preventDefault();
      box.classList.remove('dropping');
      if (e.dataTransfer.files.length) take(e.dataTransfer.files[0]);
    });
    text.addEventListener('input', () => {
      if (file && text.value !== file.shown) {
        file = null;
        note.textContent = '';
      }
    });
    return () => (file ? [file.name, file.bytes] : [name, text.value]);
  }
  const sidesOf = fileBox('sides'), linksOf = fileBox('links');
  // A file dropped beside the boxes is not opened in place of the page.
  for (const type of ['dragover', 'drop']) {
    window.addEventListener(type, (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
    });
  }
  const networkStatus = $('network-status');
  function makeReport() {
    const [sidesName, sides] = sidesOf();
    const [linksName, links] = linksOf();
    // A number the module cannot take as an int is out of range as well.
    const k = Number(planChanges.value);
    const changes = Number.isInteger(k) && Math.abs(k) < 2 ** 31 ? k : -1;
    const r = JSON.parse(tfo.networkReport(sidesName, sides, linksName, links, planOn.checked, changes));
    const errors = $('network-errors'), report = $('network-report');
    if (r.refused || r.errors) {
      const parts = [make('p', 'message', r.refused || words.network_errors)];
      if (r.errors) parts.push(make('pre', 'errors', r.errors.join('\n')));
      errors.replaceChildren(...parts);
      errors.hidden = false;
      report.replaceChildren();
      networkStatus.textContent = r.refused || words.network_errors + ' ' + r.errors.join(' ');
      return;
    }
    errors.hidden = true;
    errors.replaceChildren();
    tfoNetwork.draw(report, r, 2);
    networkStatus.textContent = report.querySelector('#totals').textContent;
  }
  // A large network's plan takes seconds: the page says it is at work, and
  // computes once that is drawn. data-answers counts the answers given.
  const working = $('network-working');
  let answers = 0;
  $('network-run').addEventListener('click', () => {
    const panel = $('panel-network');
    panel.setAttribute('aria-busy', 'true');
    working.hidden = false;
    networkStatus.textContent = words.network_working;
    requestAnimationFrame(() => setTimeout(() => {
      try {
        makeReport();
      } finally {
        working.hidden = true;
        panel.setAttribute('aria-busy', 'false');
        panel.dataset.answers = String(++answers);
      }
    }, 0));
  });

  // The tabs: one tab stop; the arrow keys, Home and End move between them
  // and show the tab they reach.
  const tabNames = ['case', 'matrix', 'network'];
  function selectTab(name, focus) {
    for (const n of tabNames) {
      const tab = $('tab-' + n);
      tab.setAttribute('aria-selected', String(n === name));
      tab.tabIndex = n === name ? 0 : -1;
      $('panel-' + n).hidden = n !== name;
    }
    if (focus) $('tab-' + name).focus();
    if (name === 'matrix') drawMatrix();
  }
  for (const n of tabNames) {
    $('tab-' + n).addEventListener('click', () => { selectTab(n, false); saveFragment(); });
  }
  $('tabs').addEventListener('keydown', (e) => {
    const i = tabNames.findIndex((n) => $('tab-' + n) === document.activeElement);
    if (i < 0) return;
    let j;
    switch (e.key) {
      case 'ArrowLeft': j = (i + tabNames.length - 1) % tabNames.length; break;
      case 'ArrowRight': j = (i + 1) % tabNames.length; break;
      case 'Home': j = 0; break;
      case 'End': j = tabNames.length - 1; break;
      default: return;
    }
    e.preventDefault();
    selectTab(tabNames[j], true);
    saveFragment();
  });

  function load() {
    const p = new URLSearchParams(location.hash.slice(1));
    if (p.has('rows') && typeByName[p.get('rows')]) rowsType.value = p.get('rows');
    if (p.has('columns') && typeByName[p.get('columns')]) columnsType.value = p.get('columns');
    selectTab(tabNames.includes(p.get('tab')) ? p.get('tab') : 'case', false);
    line.value = p.has('case') ? p.get('case') : words.first_case;
    show(line.value, true);
  }
  window.addEventListener('hashchange', load);
  load();
  document.body.dataset.ready = '1';
});
