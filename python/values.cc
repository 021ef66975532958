// SPDX-License-Identifier: MIT
// The values every group hands out: the enumerations Verdict, Rejection,
// PairClass and OutcomeKind made from the library's names, ParseError, Case,
// and the objects made once when the module loads.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common.h"
#include "tfo/tfo.h"

namespace tfo_python {
namespace {

// Builds the Python objects that the bindings hand out again and again, and keeps them in one
// cache. bind_values() fills it in a fixed order: names and mode sets, then the enumerations, then
// the exception and the named tuple. Outcome kinds come before verdicts, because each verdict's
// kind property borrows an object already cached. Raising a ParseError or looking up a verdict or
// kind reads the cache, so it must have been filled first. Objects stored with release() leave one
// owned reference in the cache, and later users go through borrowed().
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  return text;
}

// The tool's message for a rejection, without its bell bytes, line feed and
// trailing blanks.
std::string rejection_message(tfo::Rejection rejection) {
  std::string text;
  // Bells are dropped wherever they stand, and before trimming, since a bell at the end would
  // otherwise shield the blanks in front of it.
  for (char c : tfo::rejection_text(rejection)) {
    if (c != '\a') text += c;
  }
  // trimmed() gives a view into the local text, so it is copied into a string before that text
  // goes away.
  return std::string(trimmed(text));
}

// The enumeration type `name` of the module, made from the library's names,
// ordered by value as the tool orders them.
py::object make_enum(py::module_& m, const py::object& base, const char* name, const char* doc,
                     int count, int first, const auto& name_of) {
  py::list members;
  // Each member is a (name, value) pair, with values running without gaps from first to first +
  // count - 1. With first = 1 and count = 3 the values are 1, 2 and 3.
  for (int i = first; i < first + count; ++i) members.append(py::make_tuple(name_of(i), i));
  // Calling the base with a name and members is Python's functional way to make an Enum. The
  // module argument matters for pickling, which looks the type up again under tfo.
  py::object type = base(name, members, py::arg("module") = "tfo");
  type.attr("__doc__") = doc;
  m.attr(name) = type;
  return type;
}

// A read-only property of an enumeration's members, from a table by value.
void add_member_property(const py::object& type, const char* name, const char* doc,
                         std::vector<py::object> values) {
  // The getter owns the table through a shared pointer, so the property values live as long as the
  // Python function does.
  auto table = std::make_shared<std::vector<py::object>>(std::move(values));
  py::cpp_function get([table](const py::object& self) {
    // The member's value is the index into the table. This suits enumerations that start at 0, as
    // Verdict and OutcomeKind do; one starting at 1 would need an unused first entry. An index
    // past the end throws and reaches Python as IndexError.
    return (*table).at(py::cast<std::size_t>(self.attr("value")));
  });
  // The two None arguments leave out the setter and the deleter, so assigning to the property of a
  // member raises AttributeError.
  py::object property =
      py::module_::import("builtins").attr("property")(get, py::none(), py::none(), doc);
  py::setattr(type, name, property);
}

// The ordered base of the enumerations: members compare by value, as the tool
// orders verdicts, rejections, pair classes and kinds.
constexpr const char* kOrderedEnum = R"(
import enum

class _OrderedEnum(enum.Enum):
    def __lt__(self, other):
        return self.value < other.value if type(other) is type(self) else NotImplemented
    def __le__(self, other):
        return self.value <= other.value if type(other) is type(self) else NotImplemented
    def __gt__(self, other):
        return self.value > other.value if type(other) is type(self) else NotImplemented
    def __ge__(self, other):
        return self.value >= other.value if type(other) is type(self) else NotImplemented
)";

}  // namespace

// Null until bind_values() runs. Functions that read it do not test for null.
Cache* cache = nullptr;

std::string type_name_of(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// Decodes text that may quote arbitrary input bytes. A byte that is not valid UTF-8 does not fail
// but is written as an escape: 0xFF becomes the four characters \xff.
py::str quoting_text(const std::string& text) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "backslashreplace");
  if (decoded == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(decoded);
}

// Builds the exception object first and raises it afterwards, because code, message and detail
// have to be set on the instance. With an empty detail, the tool's own message takes its place
// both in str() and in .detail.
[[noreturn]] void raise_parse_error(tfo::Rejection rejection, const std::string& detail) {
  std::string message = rejection_message(rejection);
  std::string_view code = tfo::rejection_name(rejection);
  const std::string& words = detail.empty() ? message : detail;
  py::object error =
      borrowed(cache->parse_error)(quoting_text(words + " (" + std::string(code) + ")"));
  // Rejections are cached from value 1 on, so slot 0 holds no member, and a rejection of value 0
  // must not be passed here.
  error.attr("code") = borrowed(cache->rejections[static_cast<int>(rejection)]);
  error.attr("message") = message;
  error.attr("detail") = quoting_text(words);
  // PyErr_SetObject takes references of its own, so the local error object may go out of scope.
  // error_already_set then picks up the pending Python error and carries it through the C++
  // frames.
  PyErr_SetObject(cache->parse_error, error.ptr());
  throw py::error_already_set();
}

// Hands out the cached member, so the same verdict is the same Python object each time and can be
// compared with "is".
py::object verdict_object(tfo::Verdict verdict) {
  return borrowed(cache->verdicts[static_cast<int>(verdict)]);
}

py::object kind_object(tfo::OutcomeKind kind) {
  return borrowed(cache->kinds[static_cast<int>(kind)]);
}

void bind_values(py::module_& m) {
  // The cache must exist before anything below stores into it. This function holds no matching
  // delete, so the objects stay for later calls.
  cache = new Cache();
  for (int t = 0; t < kTypeCount; ++t) {
    cache->type_names[t] = tfo::bare_type_name(static_cast<tfo::CodecType>(t));
  }
  int rank = 0;
  // -1 marks a type that has no rank yet; the loop below depends on it to tell a first appearance
  // from a repeat.
  cache->type_rank.fill(-1);
  for (const tfo::CodecTypeName& known : tfo::codec_type_names()) {
    // A type may appear under several names, and only the first sets its rank. For names of types
    // A, B, A the ranks are A = 0 and B = 1, and the third entry changes nothing.
    if (cache->type_rank[known.type] < 0) cache->type_rank[known.type] = rank++;
  }
  for (int i = 0; i < 8; ++i) {
    // Index 0 is the highest bit: 128 >> i runs from 128 at i = 0 down to 1 at i = 7. The wideband
    // loop below does the same from 16 down to 1.
    cache->amr_names[i] = trimmed(tfo::amr_mode_name(static_cast<tfo::ModeSet>(128 >> i)));
  }
  for (int i = 0; i < 5; ++i) {
    cache->wb_names[i] = trimmed(tfo::wb_mode_name(static_cast<tfo::ModeSet>(16 >> i)));
  }
  auto fill_sets = [](bool wideband, PyObject** frozensets, PyObject** tuples) {
    int modes = mode_count(wideband);
    // Walks every bit pattern, the empty set included, so a set's bits serve directly as its
    // index. Eight modes give 256 entries, five give 32, and the arrays passed in must hold that
    // many.
    for (int set = 0; set < (1 << modes); ++set) {
      py::list names;
      for (int i = 0; i < modes; ++i) {
        if ((set & mode_bit(i, wideband)) != 0) names.append(mode_name(i, wideband));
      }
      // release() gives up the wrapper's ownership without dropping the reference, so the object
      // survives the local variable and belongs to the cache.
      frozensets[set] = py::frozenset(names).release().ptr();
      tuples[set] = py::tuple(names).release().ptr();
    }
  };
  fill_sets(false, cache->amr_frozensets.data(), cache->amr_tuples.data());
  fill_sets(true, cache->wb_frozensets.data(), cache->wb_tuples.data());

  py::dict scope;
  // The class statement takes its __module__ from this name; without it the class would not say
  // which module it belongs to.
  scope["__name__"] = "tfo._tfo";
  py::exec(kOrderedEnum, scope);
  py::object base = scope["_OrderedEnum"];
  m.attr("_OrderedEnum") = base;
  py::object verdict =
      make_enum(m, base, "Verdict",
                "Every verdict the tool gives, in the tool's order; the names are the "
                "identifiers of --json. .text, .kind and .is_immediate come from the library.",
                tfo::kVerdictCount, 0,
                [](int i) { return std::string(tfo::verdict_name(static_cast<tfo::Verdict>(i))); });
  py::object kind = make_enum(
      m, base, "OutcomeKind",
      "The five kinds of outcome, one letter each in the matrix views (.letter, .meaning).",
      tfo::kOutcomeKindCount, 0,
      [](int i) { return std::string(tfo::outcome_name(static_cast<tfo::OutcomeKind>(i))); });
  std::vector<py::object> letters;
  std::vector<py::object> meanings;
  for (int k = 0; k < tfo::kOutcomeKindCount; ++k) {
    auto outcome = static_cast<tfo::OutcomeKind>(k);
    // Calling the enumeration with a value looks up the existing member and does not create a new
    // one.
    cache->kinds[k] = kind(k).release().ptr();
    letters.push_back(py::str(std::string(1, tfo::outcome_letter(outcome))));
    meanings.push_back(py::str(std::string(tfo::outcome_meaning(outcome))));
  }
  add_member_property(kind, "letter", "The kind's letter in the matrix: I, O, M, R or -.", letters);
  add_member_property(kind, "meaning", "The kind in a few words, as the legend shows it.",
                      meanings);
  std::vector<py::object> texts;
  std::vector<py::object> kinds;
  std::vector<py::object> immediate;
  for (int i = 0; i < tfo::kVerdictCount; ++i) {
    auto v = static_cast<tfo::Verdict>(i);
    cache->verdicts[i] = verdict(i).release().ptr();
    std::string text(tfo::verdict_text(v));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    cache->verdict_texts[i] = py::str(text).release().ptr();
    texts.push_back(borrowed(cache->verdict_texts[i]));
    // Reads the kinds cached by the loop above, which is why OutcomeKind has to be finished before
    // this point.
    kinds.push_back(borrowed(cache->kinds[static_cast<int>(tfo::outcome_kind(v))]));
    immediate.push_back(py::bool_(tfo::is_immediate(v)));
  }
  add_member_property(verdict, "text",
                      "The verdict as the tool prints it after '==> ', without the final line "
                      "feed.",
                      texts);
  add_member_property(verdict, "kind", "The verdict's tfo.OutcomeKind.", kinds);
  add_member_property(verdict, "is_immediate", "True when TFO runs at once, whatever follows.",
                      immediate);
  // Value 0 gets no member: the values run from 1 to kRejectionCount - 1, and the loop that caches
  // them starts at 1 as well.
  py::object rejection = make_enum(
      m, base, "Rejection", "Why a line is no case; the names are the identifiers of --json.",
      kRejectionCount - 1, 1,
      [](int i) { return std::string(tfo::rejection_name(static_cast<tfo::Rejection>(i))); });
  for (int i = 1; i < kRejectionCount; ++i) cache->rejections[i] = rejection(i).release().ptr();
  py::object pair_class = make_enum(
      m, base, "PairClass", "The kind of type pair, each decided by its own procedure.",
      kPairClassCount, 1,
      [](int i) { return std::string(tfo::pair_class_name(static_cast<tfo::PairClass>(i))); });
  // The classes are numbered from 1 and the last one is included, so the cached array needs a slot
  // at index kPairClassCount.
  for (int i = 1; i <= kPairClassCount; ++i) {
    cache->pair_classes[i] = pair_class(i).release().ptr();
  }

  py::dict attributes;
  attributes["__doc__"] =
      "A line or a side that the tool rejects. A ValueError with .code (a tfo.Rejection), "
      ".message (the tool's text without its bell bytes) and .detail (what is wrong, "
      "naming the value and what it may be); str() is the detail and the code.";
  attributes["__module__"] = "tfo";
  py::object builtins = py::module_::import("builtins");
  // Calls type(name, bases, attributes), as a class statement would. With ValueError as the base,
  // a caller's "except ValueError" catches it too.
  py::object parse_error =
      builtins.attr("type")("ParseError", py::make_tuple(builtins.attr("ValueError")), attributes);
  cache->parse_error = parse_error.release().ptr();
  // parse_error became empty when it was released on the line before, so the module attribute has
  // to be set from the cache.
  m.attr("ParseError") = borrowed(cache->parse_error);

  py::object case_type = py::module_::import("collections")
                             .attr("namedtuple")("Case", py::make_tuple("local", "distant"),
                                                 py::arg("module") = "tfo");
  case_type.attr("__doc__") =
      "One case: the local and the distant side, a named tuple (local, distant = case).";
  // _make builds a Case from a single iterable. It must be fetched before case_type is released
  // below, since the wrapper is null after that.
  cache->case_make = py::object(case_type.attr("_make")).release().ptr();
  cache->case_type = case_type.release().ptr();
  m.attr("Case") = borrowed(cache->case_type);
}

}  // namespace tfo_python
