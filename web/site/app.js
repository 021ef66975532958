// SPDX-License-Identifier: MIT
// The page: lays out what the module returns. Every rule and every text of
// the decision comes from the C++ library through the module.
'use strict';

createTfo().then((tfo) => {
  const $ = (id) => document.getElementById(id);
  const make = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  const types = JSON.parse(tfo.codecTypes());
  const kinds = JSON.parse(tfo.outcomeKinds()).kinds;
  const kindIndex = {};
  kinds.forEach((k, i) => { kindIndex[k.letter] = i; });
  const typeByName = {};
  types.forEach((t) => { typeByName[t.name] = t; });
  const words = JSON.parse(tfo.pageTexts());
  for (const e of document.querySelectorAll('[data-text]')) e.textContent = words[e.dataset.text];
  document.title = words.title;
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
      number.replaceChildren(...t.configurations.map((c) => new Option(String(c.number), String(c.number))));
      if ([...number.options].some((o) => o.value === keep)) number.value = keep;
      // Only narrowband and GSM sides can be written out.
      form.disabled = t.family === 'wideband';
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
    return {
      controls: [type, form, number, ...written],
      set,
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

  const modes = (list) => (list.length ? list.join(' ') : words.empty_set);
  // Shows the decision of the line; with `fill`, also its sides in the form.
  function show(text, fill) {
    if (text.trim() === '') { result.replaceChildren(); return; }
    const d = JSON.parse(tfo.decideLine(text));
    if (fill && d.accepted) {
      local.set(d.local_form);
      distant.set(d.distant_form);
    }
    if (!d.accepted) {
      const p = make('p', 'message', d.message);
      p.dataset.rejection = d.rejection;
      result.replaceChildren(p);
      return;
    }
    const head = make('div', 'verdict-line');
    const badge = make('span', 'badge k' + kindIndex[d.kind], d.kind);
    badge.title = kinds[kindIndex[d.kind]].meaning;
    const verdict = make('pre', 'verdict', d.text);
    verdict.dataset.verdict = d.verdict;
    head.append(badge, verdict);
    const parts = [head];
    if (d.report !== '') parts.push(make('pre', 'report', d.report));
    const sets = make('table', 'sets');
    for (const [k, v] of [['iACS', modes(d.iACS)], ['oACS', modes(d.oACS)], ['cSCS', modes(d.cSCS)]]) {
      const tr = make('tr');
      tr.append(make('th', '', k), make('td', '', v));
      sets.append(tr);
    }
    parts.push(sets);
    if (d.steps.length) {
      const ol = make('ol', 'steps');
      for (const s of d.steps) ol.append(make('li', '', s));
      parts.push(make('h3', '', words.steps), ol);
    }
    result.replaceChildren(...parts);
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

  // The second tab: every preferred configuration of one type against every one of another.
  const rowsType = $('rows-type'), columnsType = $('columns-type');
  for (const t of types) {
    rowsType.append(new Option(t.name, t.name));
    columnsType.append(new Option(t.name, t.name));
  }
  rowsType.value = 'FR_AMR';
  columnsType.value = 'HR_AMR';
  function drawMatrix() {
    const m = JSON.parse(tfo.typeMatrix(rowsType.value, columnsType.value));
    const table = $('type-matrix');
    const thead = make('thead'), tbody = make('tbody');
    const hr = make('tr');
    hr.append(make('th', '', words.corner));
    for (const c of m.columns) hr.append(make('th', '', c.label));
    thead.append(hr);
    m.rows.forEach((row, r) => {
      const tr = make('tr');
      tr.append(make('th', '', row.label));
      m.columns.forEach((col, c) => {
        const cell = m.cells[r][c];
        const td = make('td', 'k' + kindIndex[cell.kind]);
        td.dataset.verdict = cell.verdict;
        const b = make('button', '', cell.kind);
        b.title = cell.text;
        b.addEventListener('focus', () => { $('type-cell').textContent = rowsType.value + ' ' + row.label + '  ' + columnsType.value + ' ' + col.label + ': ' + cell.text; });
        b.addEventListener('mouseenter', () => b.dispatchEvent(new Event('focus')));
        b.addEventListener('click', () => {
          line.value = rowsType.value + ' ' + row.label + '  ' + columnsType.value + ' ' + col.label;
          selectTab('case');
          show(line.value, true);
          saveFragment();
        });
        td.append(b);
        tr.append(td);
      });
      tbody.append(tr);
    });
    table.replaceChildren(thead, tbody);
    const legend = $('type-legend');
    legend.replaceChildren(...kinds.map((k, i) => {
      const li = make('li');
      li.append(make('span', 'cell k' + i, k.letter), make('span', '', k.meaning), make('b', '', String(m.counts[k.letter])));
      return li;
    }));
  }
  rowsType.addEventListener('change', () => { drawMatrix(); saveFragment(); });
  columnsType.addEventListener('change', () => { drawMatrix(); saveFragment(); });

  function selectTab(name) {
    for (const n of ['case', 'matrix']) {
      $('tab-' + n).setAttribute('aria-selected', String(n === name));
      $('panel-' + n).hidden = n !== name;
    }
    if (name === 'matrix') drawMatrix();
  }
  $('tab-case').addEventListener('click', () => { selectTab('case'); saveFragment(); });
  $('tab-matrix').addEventListener('click', () => { selectTab('matrix'); saveFragment(); });

  function load() {
    const p = new URLSearchParams(location.hash.slice(1));
    if (p.has('rows') && typeByName[p.get('rows')]) rowsType.value = p.get('rows');
    if (p.has('columns') && typeByName[p.get('columns')]) columnsType.value = p.get('columns');
    selectTab(p.get('tab') === 'matrix' ? 'matrix' : 'case');
    if (p.has('case')) {
      line.value = p.get('case');
      show(line.value, true);
    } else {
      fromForm();
    }
  }
  window.addEventListener('hashchange', load);
  load();
  document.body.dataset.ready = '1';
});
