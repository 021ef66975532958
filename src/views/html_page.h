// SPDX-License-Identifier: MIT
// The frame of the self-contained HTML views (--html --matrix, --html
// --network): the page's head with its Content-Security-Policy, and its
// script, which begins with the one that the views and the browser page share
// (page_common.js, built in as bytes by cmake/embed_files.cmake).
#pragma once

#include <string>
#include <string_view>

namespace tfo {

/// The bytes of src/views/page_common.js without its licence line.
extern const std::string_view kPageCommonScript;

/// Appends the page's start up to its open <style> element: a page that
/// loads nothing (its Content-Security-Policy allows its inline style and
/// script alone), titled `title`, which holds no markup.
void append_html_page_head(std::string& out, std::string_view title);

/// Appends, after the data block that the page's body ends with, the page's
/// script (kPageCommonScript, then `script`) and the page's end.
void append_html_page_script(std::string& out, std::string_view script);

}  // namespace tfo
