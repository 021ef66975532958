// SPDX-License-Identifier: MIT
// The HTML matrix page's style sheet and script: the bytes of
// src/views/html_matrix.css and src/views/html_matrix.js without their
// licence lines, built in by cmake/embed_files.cmake.
#pragma once

#include <string_view>

namespace tfo {

/// What the page's <style> element holds.
extern const std::string_view kHtmlMatrixStyle;
/// What the page's last <script> element holds.
extern const std::string_view kHtmlMatrixScript;

}  // namespace tfo
