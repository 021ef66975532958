// SPDX-License-Identifier: MIT
// The network's report, drawn by tfoNetwork.draw(root, N, level) from N, the
// object that tfo::network_page_data gives: the page of --html --network
// draws the one it embeds, the browser page the one its module computes.
const tfoNetwork = (function () {
  'use strict';
  // Every text from input (labels above all) goes in as text (make), never as markup.
  const { make } = tfoPage;

  // The report's frame in `root`, its heading at `level` (1 to 5) and its
  // sections' one level below.
  function frame(root, level) {
    const element = (tag, id, cls) => {
      const e = make(tag, cls);
      e.id = id;
      return e;
    };
    const search = (id, name) => {
      const box = element('input', id);
      box.type = 'search';
      box.placeholder = 'filter by label';
      box.setAttribute('aria-label', name);
      return box;
    };
    const header = make('header');
    const bar = element('div', 'bar');
    bar.setAttribute('role', 'img');
    bar.setAttribute('aria-label', 'share of calls by kind');
    header.append(element('h' + level, 'heading'), bar, element('ul', 'legend'), element('p', 'totals'));
    const plan = element('section', 'plan-section');
    plan.hidden = true;
    plan.append(make('h' + (level + 1), '', 'Plan'), element('p', 'plan-totals'), element('ol', 'plan'),
                element('figure', 'plan-curve'));
    const all = element('button', 'link-all');
    all.textContent = 'all links';
    all.type = 'button';
    all.hidden = true;
    const linkControls = make('div', 'controls');
    linkControls.append(search('link-filter', 'filter links by label'), element('span', 'kinds'), all,
                        element('span', 'link-count', 'status'));
    const links = make('section');
    links.append(make('h' + (level + 1), '', 'Links'), linkControls, element('div', 'links'));
    const unitControls = make('div', 'controls');
    unitControls.append(search('unit-filter', 'filter units by label'), element('span', 'unit-count', 'status'));
    const units = make('section');
    units.append(make('h' + (level + 1), '', 'Units'), unitControls, element('div', 'units'));
    root.classList.add('network-report');
    root.replaceChildren(header, plan, links, units);
  }

  // An element of SVG with its attributes.
  const svg = (tag, attributes) => {
    const e = document.createElementNS('http://www.w3.org/2000/svg', tag);
    Object.entries(attributes || {}).forEach(([name, value]) => e.setAttribute(name, String(value)));
    return e;
  };

  // Where more changes stop paying: the calls of the best plan found with k
  // changes (a solid line, round marks) and its bound (a dashed line, square
  // marks) against k, titled and labelled so that no colour is needed, and
  // the same figures as a table.
  function curve(figure, P, calls, rateText) {
    figure.replaceChildren();
    if (P.curve.length === 0) {
      figure.hidden = true;
      return;
    }
    figure.hidden = false;
    const W = 560, H = 240, left = 96, right = 16, top = 28, bottom = 44;
    const K = P.curve.length;
    const low = Math.min(P.before, ...P.curve.map((p) => p.calls));
    let high = Math.max(...P.curve.map((p) => p.bound));
    if (high <= low) high = low + 1;
    const x = (k) => left + (K === 1 ? (W - left - right) / 2 : (k - 1) * (W - left - right) / (K - 1));
    const y = (c) => top + (high - c) * (H - top - bottom) / (high - low);
    const chart = svg('svg', { viewBox: '0 0 ' + W + ' ' + H, role: 'img', 'aria-labelledby': 'curve-title curve-desc',
                              class: 'curve' });
    const title = svg('title', { id: 'curve-title' });
    title.textContent = 'Calls on immediate links and their bound against the number of changes';
    const desc = svg('desc', { id: 'curve-desc' });
    const last = P.curve[K - 1];
    desc.textContent = 'With 1 change: ' + calls(P.curve[0].calls) + ' calls, at most ' + calls(P.curve[0].bound) +
        '; with ' + K + ': ' + calls(last.calls) + ' calls, at most ' + calls(last.bound) +
        '. The table below gives every point.';
    chart.append(title, desc);
    const axes = svg('g', { class: 'axes' });
    axes.append(svg('line', { x1: left, y1: top, x2: left, y2: H - bottom }),
                svg('line', { x1: left, y1: H - bottom, x2: W - right, y2: H - bottom }));
    const text = (content, attributes) => {
      const t = svg('text', attributes);
      t.textContent = content;
      return t;
    };
    // At most about ten marks on k, three on calls.
    const step = Math.max(1, Math.ceil(K / 10));
    for (let k = 1; k <= K; k += step) {
      axes.append(svg('line', { x1: x(k), y1: H - bottom, x2: x(k), y2: H - bottom + 4 }),
                  text(String(k), { x: x(k), y: H - bottom + 16, 'text-anchor': 'middle' }));
    }
    [low, (low + high) / 2, high].forEach((c) => {
      // Whole calls: the table gives the thousandths.
      const shown = Math.round(c);
      axes.append(svg('line', { x1: left - 4, y1: y(c), x2: left, y2: y(c) }),
                  text(calls(shown), { x: left - 6, y: y(c) + 4, 'text-anchor': 'end' }));
    });
    axes.append(text('changes (k)', { x: (left + W - right) / 2, y: H - 8, 'text-anchor': 'middle' }),
                text('calls', { x: 4, y: top - 10 }));
    chart.append(axes);
    const series = (field, cls, mark) => {
      const g = svg('g', { class: cls });
      g.append(svg('polyline', { points: P.curve.map((p) => x(p.max_changes) + ',' + y(p[field])).join(' ') }));
      P.curve.forEach((p) => {
        const m = mark(x(p.max_changes), y(p[field]));
        const tip = svg('title');
        tip.textContent = p.max_changes + (p.max_changes === 1 ? ' change: ' : ' changes: ') +
            (field === 'calls' ? calls(p.calls) + ' calls' : 'at most ' + calls(p.bound));
        m.append(tip);
        g.append(m);
      });
      chart.append(g);
    };
    series('bound', 'bound', (cx, cy) => svg('rect', { x: cx - 3.5, y: cy - 3.5, width: 7, height: 7 }));
    series('calls', 'found', (cx, cy) => svg('circle', { cx, cy, r: 3.5 }));
    // The legend, top right: a sample of each line and its name.
    const key = svg('g', { class: 'key' });
    const entry = (cls, name, dx, mark) => {
      const g = svg('g', { class: cls });
      g.append(svg('polyline', { points: (W - right - dx) + ',14 ' + (W - right - dx + 24) + ',14' }),
               mark(W - right - dx + 12, 14));
      key.append(g, text(name, { x: W - right - dx + 30, y: 18 }));
    };
    entry('found', 'calls of the plan found', 330, (cx, cy) => svg('circle', { cx, cy, r: 3.5 }));
    entry('bound', 'bound', 110, (cx, cy) => svg('rect', { x: cx - 3.5, y: cy - 3.5, width: 7, height: 7 }));
    chart.append(key);
    const caption = make('figcaption', '', 'Where more changes stop paying: for each k, the best of the plan\'s ' +
        'first k changes and how many calls no plan of k changes passes.');
    const table = make('table', 'grid curve-table');
    const head = make('tr');
    ['k', 'changes', 'calls', 'mean rate', 'bound'].forEach((name) => {
      const th = make('th', name === 'k' ? '' : 'num', name);
      th.scope = 'col';
      head.append(th);
    });
    const thead = make('thead');
    thead.append(head);
    const body = make('tbody');
    P.curve.forEach((p) => {
      const tr = make('tr');
      [String(p.max_changes), String(p.changes), calls(p.calls), p.mean_rate === null ? '-' : rateText(p.mean_rate),
       calls(p.bound)].forEach((v, i) => tr.append(make('td', i === 0 ? '' : 'num', v)));
      body.append(tr);
    });
    table.append(thead, body);
    const details = make('details');
    details.append(make('summary', '', 'the curve as a table'), table);
    figure.append(chart, caption, details);
  }

  function draw(root, N, level) {
    frame(root, level || 1);
    const $ = (id) => root.querySelector('#' + id);
    const S = N.labels.length, L = N.links.length / 5, K = N.kinds.length;
    const link = (i, f) => N.links[5 * i + f];  // f: 0 local, 1 distant, 2 calls, 3 kind, 4 verdict
    const unit = (s, f) => N.units[8 * s + f];  // f: 0 links, 1 calls, 2..6 by kind, 7 not immediate

    // A number of calls with its thousands grouped: 1234567.5 is "1,234,567.5".
    const calls = (x) => {
      const t = String(x).split('.');
      return t[0].replace(/\B(?=(\d{3})+(?!\d))/g, ',') + (t.length > 1 ? '.' + t[1] : '');
    };
    const percent = (share) => (100 * share).toFixed(1) + '%';
    // A count and its noun, in the singular for exactly one: "1 call", "0.5 calls".
    const count = (x, one, many) => calls(x) + ' ' + (x === 1 ? one : many);
    // A rate in kbit/s as the mode names write it: "7.40", "12.2", "23.85",
    // "11.873" (at least two decimals below 10, one above).
    const rateText = (x) => {
      let t = x.toFixed(3);
      const keep = x < 10 ? 2 : 1;
      while (t.length - t.indexOf('.') - 1 > keep && t.endsWith('0')) t = t.slice(0, -1);
      return t;
    };
    // A link's rate: "12.2" for kind I, "7.40\u219212.2" for kind O, "-" for none.
    const rate = (i) => N.rates[2 * i];
    const linkRate = (i) => (rate(i) === 0 ? '-' : N.kinds[link(i, 3)].letter === 'O'
      ? rateText(rate(i)) + '\u2192' + rateText(N.rates[2 * i + 1]) : rateText(rate(i)));
    // A mean rate and the one after the optimisation, when they differ.
    const meanRate = (t) => (t.mean_rate === null ? '' : 'mean rate ' + rateText(t.mean_rate) +
      (t.mean_rate_after !== t.mean_rate ? '\u2192' + rateText(t.mean_rate_after) : '') + ' kbit/s');
    // Sums of calls are kept in thousandths, which are whole numbers.
    const milli = (x) => Math.round(x * 1000);

    $('heading').textContent = N.heading;

    // The share of calls by kind, as one stacked bar and its legend.
    const bar = $('bar'), legend = $('legend');
    N.kinds.forEach((k, i) => {
      const t = N.totals.kinds[i];
      const segment = make('div', 'segment k' + i);
      segment.style.width = (100 * t.share) + '%';
      segment.title = k.letter + ' ' + k.meaning + ': ' + count(t.calls, 'call', 'calls') + ', ' + percent(t.share);
      segment.dataset.kind = k.letter;
      segment.dataset.share = String(t.share);
      bar.append(segment);
      const li = make('li');
      li.append(make('span', 'swatch k' + i, k.letter), make('span', '', k.meaning),
                make('span', 'count', percent(t.share)),
                make('span', 'detail', count(t.calls, 'call', 'calls') + ' on ' + count(t.links, 'link', 'links') +
                     (t.mean_rate === null ? '' : ', ' + meanRate(t))));
      legend.append(li);
    });
    $('totals').textContent = count(N.totals.links, 'link', 'links') + ', ' +
        count(N.totals.calls, 'call', 'calls') + ', ' + calls(N.totals.immediate) +
        ' of them on links with immediate TFO (I and O)' +
        (N.totals.mean_rate === null ? '' : ', ' + meanRate(N.totals));

    // Labels sort in byte order of their UTF-16 code units, ties by position.
    const byLabel = Array.from({length: S}, (_, s) => s).sort(
        (a, b) => (N.labels[a] < N.labels[b] ? -1 : N.labels[a] > N.labels[b] ? 1 : a - b));
    const rank = new Float64Array(S);
    byLabel.forEach((s, r) => { rank[s] = r; });
    // Verdicts sort by their text.
    const verdictRank = N.verdicts.map((v) => N.verdicts.filter((w) => w.text < v.text).length);
    const typeRank = new Float64Array(S);
    {
      const names = [...new Set(N.types)].sort();
      N.types.forEach((t, s) => { typeRank[s] = names.indexOf(t); });
    }

    // A table of many rows that draws only those in view. `columns` give each
    // cell's text and class and each column's sort key; `rows` is the list of
    // row numbers shown, in order.
    // Ties keep the order of `tie` (or of the rows) in either direction.
    function VirtualTable(host, columns, count, initial, tie) {
      const RH = 24;
      const scroller = make('div', 'scroller');
      scroller.tabIndex = 0;
      const table = make('table', 'grid');
      const head = make('thead'), body = make('tbody');
      const headRow = make('tr');
      table.append(head, body);
      head.append(headRow);
      scroller.append(table);
      host.append(scroller);
      const keys = columns.map(() => null);
      let rows = Array.from({length: count}, (_, i) => i);
      let sortColumn = -1, sortDirection = 1;
      let pending = false;
      const ths = columns.map((c, ci) => {
        const th = make('th', c.numeric ? 'num' : '');
        const button = make('button', 'sort', c.title);
        button.type = 'button';
        button.title = 'Sort by ' + c.title;
        button.addEventListener('click', () => sortBy(ci, ci === sortColumn ? -sortDirection : c.first || 1));
        th.append(button);
        th.setAttribute('aria-sort', 'none');
        headRow.append(th);
        return th;
      });
      function key(ci) {
        if (keys[ci] === null) {
          const k = new Float64Array(count);
          for (let i = 0; i < count; ++i) k[i] = columns[ci].key(i);
          keys[ci] = k;
        }
        return keys[ci];
      }
      function order() {
        if (sortColumn < 0) return;
        const k = key(sortColumn), d = sortDirection;
        rows.sort(tie ? (a, b) => d * (k[a] - k[b]) || tie[a] - tie[b] : (a, b) => d * (k[a] - k[b]) || a - b);
      }
      function sortBy(ci, direction) {
        sortColumn = ci;
        sortDirection = direction;
        ths.forEach((th, i) => {
          th.setAttribute('aria-sort', i !== ci ? 'none' : direction > 0 ? 'ascending' : 'descending');
        });
        order();
        scroller.scrollTop = 0;
        draw();
      }
      function spacer(height) {
        const tr = make('tr', 'spacer');
        const td = make('td');
        td.colSpan = columns.length;
        tr.style.height = height + 'px';
        tr.append(td);
        return tr;
      }
      function draw() {
        pending = false;
        const view = scroller.clientHeight || 480;
        const first = Math.max(0, Math.floor(scroller.scrollTop / RH) - 10);
        const last = Math.min(rows.length, first + Math.ceil(view / RH) + 20);
        const f = document.createDocumentFragment();
        f.append(spacer(first * RH));
        for (let r = first; r < last; ++r) {
          const i = rows[r];
          const tr = make('tr');
          tr.dataset.row = String(i);
          tr.dataset.pos = String(r);
          for (const c of columns) {
            const td = make('td', c.cls ? c.cls(i) : c.numeric ? 'num' : '');
            if (c.fill) {
              c.fill(td, i);
            } else {
              td.textContent = c.text(i);
              // A text the cell may cut short ("...") is whole on hover.
              if (c.long) td.title = td.textContent;
            }
            tr.append(td);
          }
          f.append(tr);
        }
        f.append(spacer((rows.length - last) * RH));
        body.replaceChildren(f);
        table.dataset.shown = String(rows.length);
      }
      scroller.addEventListener('scroll', () => {
        if (!pending) { pending = true; requestAnimationFrame(draw); }
      });
      if (initial) sortBy(initial.column, initial.direction); else draw();
      return {
        // Shows the rows for which `keep` holds, in the current order.
        filter(keep) {
          rows = [];
          for (let i = 0; i < count; ++i) if (keep(i)) rows.push(i);
          order();
          scroller.scrollTop = 0;
          draw();
          return rows;
        },
        redraw: draw,
      };
    }

    const label = (s) => N.labels[s];

    // The links: local, distant, calls, kind, rate and verdict.
    const linkColumns = [
      {title: 'Local', long: true, text: (i) => label(link(i, 0)), key: (i) => rank[link(i, 0)]},
      {title: 'Distant', long: true, text: (i) => label(link(i, 1)), key: (i) => rank[link(i, 1)]},
      {title: 'Calls', numeric: true, first: -1, text: (i) => calls(link(i, 2)), key: (i) => link(i, 2)},
      {title: 'Kind', cls: (i) => 'kind k' + link(i, 3), text: (i) => N.kinds[link(i, 3)].letter,
       key: (i) => link(i, 3)},
      {title: 'Rate', numeric: true, first: -1, text: linkRate, key: rate},
      {title: 'Verdict', long: true, cls: () => 'verdict', text: (i) => N.verdicts[link(i, 4)].text,
       key: (i) => verdictRank[link(i, 4)]},
    ];
    const links = VirtualTable($('links'), linkColumns, L);

    // The filter of the links: text in either label, and the kinds ticked.
    const kindBoxes = $('kinds');
    const ticked = N.kinds.map(() => true);
    N.kinds.forEach((k, i) => {
      const box = make('input');
      box.type = 'checkbox';
      box.checked = true;
      box.dataset.kind = k.letter;
      box.addEventListener('change', () => { ticked[i] = box.checked; filterLinks(); });
      const tag = make('label', 'kindbox');
      tag.append(box, make('span', 'swatch k' + i, k.letter));
      tag.title = k.meaning;
      kindBoxes.append(tag);
    });
    const linkText = $('link-filter');
    let only = null;  // the links of one change of the plan, when chosen
    function filterLinks() {
      const text = linkText.value.toLowerCase();
      const match = N.labels.map((l) => text === '' || l.toLowerCase().includes(text));
      const shown = links.filter((i) => ticked[link(i, 3)] && (match[link(i, 0)] || match[link(i, 1)]) &&
                                        (only === null || only.has(i)));
      let sum = 0;
      for (const i of shown) sum += milli(link(i, 2));
      $('link-count').textContent = calls(shown.length) + ' of ' + count(L, 'link', 'links') + ' shown, ' +
          count(sum / 1000, 'call', 'calls');
    }
    linkText.addEventListener('input', filterLinks);
    filterLinks();

    // The units: every side with its links and calls by kind, most calls on
    // links without immediate TFO first.
    const unitColumns = [
      {title: 'Unit', long: true, text: label, key: (s) => rank[s]},
      {title: 'Type', text: (s) => N.types[s], key: (s) => typeRank[s]},
      {title: 'Links', numeric: true, first: -1, text: (s) => calls(unit(s, 0)), key: (s) => unit(s, 0)},
      {title: 'Calls', numeric: true, first: -1, text: (s) => calls(unit(s, 1)), key: (s) => unit(s, 1)},
      {title: 'By kind', cls: () => 'mini', key: (s) => (unit(s, 1) > 0 ? (unit(s, 2) + unit(s, 3)) / unit(s, 1) : 0),
       fill: (td, s) => {
         const b = make('div', 'minibar');
         for (let k = 0; k < K; ++k) {
           const c = unit(s, 2 + k);
           if (c <= 0) continue;
           const seg = make('div', 'segment k' + k);
           seg.style.width = (100 * c / unit(s, 1)) + '%';
           seg.title = N.kinds[k].letter + ': ' + count(c, 'call', 'calls');
           b.append(seg);
         }
         td.append(b);
       }},
    ];
    N.kinds.forEach((k, i) => {
      unitColumns.push({title: k.letter, numeric: true, first: -1, text: (s) => calls(unit(s, 2 + i)),
                        key: (s) => unit(s, 2 + i)});
    });
    unitColumns.push({title: 'Not immediate', numeric: true, first: -1, text: (s) => calls(unit(s, 7)),
                      key: (s) => unit(s, 7)});
    const units = VirtualTable($('units'), unitColumns, S, {column: unitColumns.length - 1, direction: -1},
                               rank);
    const unitText = $('unit-filter');
    function filterUnits() {
      const text = unitText.value.toLowerCase();
      const shown = units.filter((s) => text === '' || N.labels[s].toLowerCase().includes(text));
      $('unit-count').textContent = calls(shown.length) + ' of ' + calls(S) + ' units shown';
    }
    unitText.addEventListener('input', filterUnits);
    filterUnits();

    // The plan, when there is one: each change with what it gains and loses.
    if (N.plan) {
      const P = N.plan;
      $('plan-section').hidden = false;
      $('plan-totals').textContent = 'Calls on links with immediate TFO: ' + calls(P.before) + ' before, ' +
          calls(P.after) + ' after ' + P.changes.length + (P.changes.length === 1 ? ' change' : ' changes') +
          (P.optimal ? ' (optimal)' : ' (no plan brings more than ' + calls(P.bound) + ')') +
          '; ' + P.found + '. Mean rate of the links running TFO: ' +
          (P.mean_rate === null ? '-' : rateText(P.mean_rate)) +
          ' before, ' +
          (P.mean_rate_after === null ? '-' : rateText(P.mean_rate_after)) +
          ' after (kbit/s).';
      const list = $('plan');
      const modes = (side) => 'ACS ' + (side.ACS.length ? side.ACS.join(' ') : 'none') + ', MACS ' + side.MACS;
      // One item a step: its changes, then what they bring together.
      P.steps.forEach((st, n) => {
        const li = make('li');
        P.changes.slice(st.first, st.first + st.count).forEach((c, i) => {
          li.append(make('span', 'label', label(c.side)), make('span', '', ': ' + modes(c.before) + ' \u2192 ' +
                    modes(c.after) + (i + 1 < st.count ? '; ' : '')));
        });
        li.append(make('span', 'gain', (st.count > 1 ? ' together +' : ' +') + calls(st.gained)),
                  make('span', 'loss', st.lost > 0 ? ' \u2212' + calls(st.lost) : ''),
                  make('span', '', (st.rate_up > 0 ? ', rate up for ' + calls(st.rate_up) : '') +
                       (st.rate_down > 0 ? ', rate down for ' + calls(st.rate_down) : '')));
        const count = st.made.length + st.broken.length;
        const show = make('button', 'show', count === 1 ? 'show its link' : 'show its ' + count + ' links');
        show.type = 'button';
        show.dataset.step = String(n);
        show.dataset.change = String(st.first);
        show.addEventListener('click', () => {
          only = new Set(st.made.concat(st.broken));
          $('link-all').hidden = false;
          filterLinks();
        });
        li.append(' ', show);
        list.append(li);
      });
      curve($('plan-curve'), P, calls, rateText);
      $('link-all').addEventListener('click', () => {
        only = null;
        $('link-all').hidden = true;
        filterLinks();
      });
    }
  }
  return Object.freeze({ draw });
})();
