// SPDX-License-Identifier: MIT
#include "views/html_page.h"

namespace tfo {

// Writes the two ends of a page. Between the calls the caller adds its style rules, closes the
// style element, and writes the body up to a script element left open, which
// append_html_page_script closes first.
void append_html_page_head(std::string& out, std::string_view title) {
  out += R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src 'none'">
<title>)page";
  out += title;
  out += "</title>\n<style>\n";
}

void append_html_page_script(std::string& out, std::string_view script) {
  out += "</script>\n<script>\n";
  out += kPageCommonScript;
  out += script;
  out += "</script>\n</body>\n</html>\n";
}

}  // namespace tfo
