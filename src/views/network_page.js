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
    plan.append(make('h' + (level + 1), '', 'Plan'), element('p', 'plan-totals'), element('ol', 'plan'));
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
      $('link-all').addEventListener('click', () => {
        only = null;
        $('link-all').hidden = true;
        filterLinks();
      });
    }
  }
  return Object.freeze({ draw });
})();
