// SPDX-License-Identifier: MIT
// What the HTML views (html_matrix.js, network_page.js) and the browser page
// (web/site/app.js) share, as the one global tfoPage. The views have it at the
// head of their script; the page loads it as a script of its own first.
const tfoPage = (function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  // Every text from input (labels above all) goes in as text, never as markup.
  const make = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };
  // Puts values into a text's {name} places.
  const fill = (text, values) => text.replace(/\{(\w+)\}/g, (_, k) => values[k]);
  // Where the key of the keydown event `e` moves a grid's active cell from row
  // r, column c, in a grid of `rows` by `columns`: [row, column], yet to be
  // kept inside the grid, or null for a key that moves nothing. The arrow
  // keys move by one cell, PageUp and PageDown by `page` rows, Home and End
  // to the row's first and last cells, with Ctrl to the grid's.
  const gridMove = (e, r, c, rows, columns, page) => {
    switch (e.key) {
      case 'ArrowUp': return [r - 1, c];
      case 'ArrowDown': return [r + 1, c];
      case 'ArrowLeft': return [r, c - 1];
      case 'ArrowRight': return [r, c + 1];
      case 'PageUp': return [r - page, c];
      case 'PageDown': return [r + page, c];
      case 'Home': return [e.ctrlKey ? 0 : r, 0];
      case 'End': return [e.ctrlKey ? rows - 1 : r, columns - 1];
      default: return null;
    }
  };
  return Object.freeze({ $, make, fill, gridMove });
})();
