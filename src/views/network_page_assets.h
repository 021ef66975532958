// SPDX-License-Identifier: MIT
// The HTML network page's style sheet and script: the bytes of
// src/views/network_page.css and src/views/network_page.js without their
// licence lines, built in by cmake/embed_files.cmake.
#pragma once

#include <string_view>

namespace tfo {

/// What the page's <style> element holds.
extern const std::string_view kNetworkPageStyle;
/// What the page's last <script> element holds.
extern const std::string_view kNetworkPageScript;

}  // namespace tfo
