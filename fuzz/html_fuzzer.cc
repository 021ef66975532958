// SPDX-License-Identifier: MIT
// libFuzzer target: the --html page of a matrix whose labels, and whose file
// name, are any bytes. The input's first line (at most 100 bytes, "/" as
// "_") names the file of sides, the rest is the file. The page must be the
// template of a page made from plain sides, byte for byte, except inside its
// two JSON blocks; those hold no "<" at all (so no label can open a tag or
// close the script element), are strict JSON, and the matrix block is the
// value `--json --matrix` prints. The heading names the file as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_common.h"

namespace tfo::fuzz {
namespace {

constexpr std::string_view kMatrixOpen = "<script type=\"application/json\" id=\"matrix\">";
constexpr std::string_view kExplainOpen = "<script type=\"application/json\" id=\"explain\">";

// The template: the page up to the first block, between the blocks, after them.
struct Template {
  std::string head, middle, tail;
};

// The pieces of a page; false when it does not have the template's shape.
bool cut(std::string_view page, std::string_view& head, std::string_view& first,
         std::string_view& middle, std::string_view& second, std::string_view& tail) {
  std::size_t a = page.find(kMatrixOpen);
  if (a == std::string_view::npos) return false;
  a += kMatrixOpen.size();
  std::size_t b = page.find('<', a);
  std::size_t c = page.find(kExplainOpen, b);
  if (b == std::string_view::npos || c == std::string_view::npos) return false;
  c += kExplainOpen.size();
  std::size_t d = page.find('<', c);
  if (d == std::string_view::npos) return false;
  head = page.substr(0, a);
  first = page.substr(a, b - a);
  middle = page.substr(b, c - b);
  second = page.substr(c, d - c);
  tail = page.substr(d);
  return true;
}

const Template& page_template() {
  static const Template t = [] {
    std::string path = temp_dir() + "/plain";
    write_file(path, "plain FR_AMR 1\n");
    Run run = run_tool({"--html", "--matrix", path, "FR_AMR"}, "");
    require(run.status == 0, "the plain page is made");
    std::string_view head, first, middle, second, tail;
    require(cut(run.out, head, first, middle, second, tail), "the plain page has two blocks");
    return Template{std::string(head), std::string(middle), std::string(tail)};
  }();
  return t;
}

Json block_json(std::string_view block, const char* what) {
  require(block.find('<') == std::string_view::npos, "no '<' in a JSON block", block);
  require(block.find("\xe2\x80\xa8") == std::string_view::npos &&
              block.find("\xe2\x80\xa9") == std::string_view::npos,
          "no raw line or paragraph separator in a JSON block");
  return require_json(block, what, true);
}

}  // namespace
}  // namespace tfo::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tfo::fuzz::page_template();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tfo::fuzz;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos || end > 100) return -1;
  std::string name = "s" + std::string(bytes.substr(0, end));
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '_';
  }
  bytes.remove_prefix(end + 1);
  std::string path = temp_dir() + "/" + name;
  write_file(path, bytes);
  // Columns from the same file put the labels on both axes.
  std::string columns = name.size() % 2 == 0 ? path : "FR_AMR";
  Run page = run_tool({"--html", "--matrix", path, columns}, "");
  Run json = run_tool({"--json", "--matrix", path, columns}, "");
  ::unlink(path.c_str());
  require(page.status == json.status && page.err == json.err,
          "the page and the JSON report the same", page.err);
  if (json.out.empty()) {
    require(page.out.empty(), "no page without a matrix");
    return 0;
  }
  const Template& t = page_template();
  std::string_view head, first, middle, second, tail;
  require(cut(page.out, head, first, middle, second, tail), "the page has two JSON blocks");
  require(head == t.head && middle == t.middle && tail == t.tail,
          "outside its JSON blocks the page is the template");
  Json matrix = block_json(first, "the matrix block is strict JSON");
  json.out.pop_back();
  require(canonical(matrix) == canonical(require_json(json.out, "--json is strict JSON")),
          "the matrix block is what --json prints");
  Json texts = block_json(second, "the explain block is strict JSON");
  const Json* heading = texts.get("heading");
  std::string local = "rows: local " + replace_bad_utf8(path) + " (";
  require(
      heading != nullptr && heading->kind == Json::Kind::string && heading->text.starts_with(local),
      "the heading names the file", heading != nullptr ? heading->text : "");
  return 0;
}
