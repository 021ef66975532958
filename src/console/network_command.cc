// SPDX-License-Identifier: MIT
#include "console/network_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/descriptor.h"
#include "engine/exit_status.h"
#include "model/threads.h"
#include "tfo/atomic_file.h"
#include "tfo/network.h"
#include "tfo/network_compare.h"
#include "tfo/network_read.h"
#include "tfo/network_review.h"
#include "tfo/text.h"
#include "views/network_html.h"
#include "views/network_views.h"

namespace tfo {
namespace {

// A file's bytes as the command holds them: a large regular file in `bytes`,
// read on several threads; any other in `text`.
struct FileText {
  std::string text;
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;

  std::string_view view() const {
    return bytes ? std::string_view(bytes.get(), size) : std::string_view(text);
  }
  void release() {
    bytes.reset();
    size = 0;
    std::string().swap(text);
  }
};

// A regular file of at least this many bytes is read in pieces on several
// threads: on one, the pages of the room it is read into are touched one by
// one (10^6 links, 46 MB: 45 ms of a 0.3 s report).
constexpr std::size_t kParallelReadBytes = std::size_t{1} << 22;

// `size` bytes of `fd` from offset 0 read on `threads` threads into `bytes`
// with pread(2), pieces of at least a quarter of kParallelReadBytes: 0 when
// all came, else the error number, or -1 when the file ended before (it was
// cut short while it was read).
int read_in_pieces(int fd, char* bytes, std::size_t size, unsigned threads) {
  threads = thread_count(threads, size / (kParallelReadBytes / 4));
  std::vector<int> errors(threads, 0);
  run_parts(size, threads, [&](std::size_t begin, std::size_t end, unsigned t) {
    while (begin < end) {
      ssize_t n = ::pread(fd, bytes + begin, end - begin, static_cast<off_t>(begin));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        errors[t] = n < 0 ? errno : -1;
        return;
      }
      begin += static_cast<std::size_t>(n);
    }
  });
  for (int error : errors) {
    if (error != 0) return error;
  }
  return 0;
}

// The whole file ("-": `in_fd`), or the system's reason it cannot be read.
bool read_file(std::string_view name, int in_fd, unsigned threads, FileText& file,
               std::string& reason) {
  int fd = in_fd;
  if (name != "-") {
    fd = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
  }
  int error = 0;
  bool read = false;
  bool done = false;  // read in pieces, or failed there
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    auto size = static_cast<std::size_t>(status.st_size);
    if (size >= kParallelReadBytes && fd != in_fd) {
      std::unique_ptr<char[]> bytes(new char[size]);
      error = read_in_pieces(fd, bytes.get(), size, threads);
      char more = 0;
      if (error == 0 && ::pread(fd, &more, 1, static_cast<off_t>(size)) == 0) {
        file.bytes = std::move(bytes);
        file.size = size;
        read = done = true;
      } else if (error > 0) {
        done = true;
      }
      // Else the file changed size while it was read: read again, as a stream.
    }
    // A whole file is read into room made for it once.
    if (!done) file.text.reserve(size + 1);
  }
  if (!done) read = read_fd(fd, file.text, error);
  if (!read) reason = std::strerror(error);
  if (fd != in_fd) ::close(fd);
  return read;
}

// The plan's search as the request asks, and on a terminal one line on
// `err_fd` that says how far it is, rewritten as it goes and cleared at the end.
Plan search_plan(const NetworkRequest& request, const Network& network, int err_fd) {
  PlanOptions options;
  options.max_changes = request.max_changes;
  options.threads = request.threads;
  options.time_limit = request.plan_seconds;
  options.min_rate = request.min_rate;
  bool shown = false;
  if (::isatty(err_fd) == 1) {
    options.progress = [&](const PlanProgress& p) {
      double gap =
          p.bound > 0 ? 100.0 * static_cast<double>(p.bound - p.best) / static_cast<double>(p.bound)
                      : 0.0;
      char figures[64];
      std::snprintf(figures, sizeof figures, "gap %.2f %%, %.0f s left", gap, p.seconds_left);
      write_all(err_fd, "\rplan: best " + calls_text(p.best) + ", bound " + calls_text(p.bound) +
                            ", " + figures + "\x1b[K");
      shown = true;
    };
  }
  Plan plan = plan_network(network, options);
  if (shown) write_all(err_fd, "\r\x1b[K");
  return plan;
}

// Reads the network of `sides_text` and `links_text`, or writes every bad
// line's message to `err_fd`.
std::optional<Network> read_or_tell(std::string_view sides, std::string_view sides_text,
                                    std::string_view links, std::string_view links_text,
                                    unsigned threads, int err_fd) {
  NetworkRead read = read_network(sides, sides_text, links, links_text, threads);
  if (read) return std::move(read.network);
  std::string messages;
  for (const NetworkError& wrong : read.errors) messages += "tfo-decide: " + wrong.text() + "\n";
  write_all(err_fd, messages);
  return std::nullopt;
}

// --compare: both configurations read with the one link file, compared and
// written to `out_fd`.
int run_comparison(const NetworkRequest& request, std::string_view sides_text,
                   std::string_view links_text, std::string_view new_sides_text, int out_fd,
                   int err_fd) {
  std::optional<Network> before =
      read_or_tell(request.sides, sides_text, request.links, links_text, request.threads, err_fd);
  std::optional<Network> after = read_or_tell(request.compare, new_sides_text, request.links,
                                              links_text, request.threads, err_fd);
  if (!before || !after) return kExitRejected;
  NetworkComparison comparison = compare_networks(*before, *after, request.threads);
  bool failed = false;
  ViewOutput out;
  spill_to_fd(out, out_fd, failed);
  if (request.html) {
    put_html_comparison(out, request.sides, request.compare, request.links, *before, comparison);
  } else if (request.json) {
    put_json_comparison(out, *before, comparison);
  } else {
    put_text_comparison(out, *before, comparison, wants_colour(request.color, out_fd));
  }
  out.spill(out.text);
  if (failed) {
    write_all(err_fd, kWriteFailed);
    return kExitTrouble;
  }
  return kExitAccepted;
}

// What keeps a file from being written, as the tool says it: "tfo-decide: FILE: REASON".
void tell(const NetworkError& wrong, int err_fd) {
  write_all(err_fd, "tfo-decide: " + wrong.file + ": " + wrong.message + "\n");
}

// --write-sides: the side file with the plan applied, written at once.
bool write_planned_sides(const NetworkRequest& request, std::string_view sides_text,
                         const Network& network, const Plan& plan, int err_fd) {
  std::string path(request.write_sides);
  std::optional<NetworkError> wrong =
      write_file_atomically(path, sides_with_changes(sides_text, network, plan.changes),
                            {std::string(request.sides), std::string(request.links)});
  if (!wrong) return true;
  tell(*wrong, err_fd);
  return false;
}

}  // namespace

int run_network(const NetworkRequest& request, int in_fd, int out_fd, int err_fd) {
  int from_input = static_cast<int>(request.sides == "-") + static_cast<int>(request.links == "-") +
                   static_cast<int>(request.compare == "-");
  if (from_input > 1) {
    write_all(err_fd,
              "tfo-decide: only one file of --network can be read from standard input\n"
              "Try 'tfo-decide --help'.\n");
    return kExitTrouble;
  }
  FileText sides_file;
  FileText links_file;
  FileText new_sides_file;
  std::string reason;
  for (auto [name, file] : {std::pair{request.sides, &sides_file},
                            {request.links, &links_file},
                            {request.compare, &new_sides_file}}) {
    if (file == &new_sides_file && request.compare.empty()) continue;
    if (!read_file(name, in_fd, request.threads, *file, reason)) {
      write_all(err_fd, "tfo-decide: " + printable_text(name) + ": " + reason + "\n");
      return kExitTrouble;
    }
  }
  // A plan that could not be written is not searched.
  if (!request.write_sides.empty()) {
    if (std::optional<NetworkError> wrong =
            refuse_input(std::string(request.write_sides),
                         {std::string(request.sides), std::string(request.links)})) {
      tell(*wrong, err_fd);
      return kExitTrouble;
    }
  }
  if (!request.compare.empty()) {
    return run_comparison(request, sides_file.view(), links_file.view(), new_sides_file.view(),
                          out_fd, err_fd);
  }
  std::optional<Network> read = read_or_tell(request.sides, sides_file.view(), request.links,
                                             links_file.view(), request.threads, err_fd);
  if (!read) return kExitRejected;
  // The texts are no longer needed: the network holds its labels. The side
  // file's stays for --write-sides.
  if (request.write_sides.empty()) sides_file.release();
  links_file.release();
  const Network& network = *read;
  NetworkReport report = analyse_network(network, request.threads);
  bool failed = false;
  ViewOutput out;
  spill_to_fd(out, out_fd, failed);
  std::optional<Plan> plan;
  if (request.html) {
    if (request.plan) plan = search_plan(request, network, err_fd);
    put_html_network(out, request.sides, request.links, network, report, plan ? &*plan : nullptr);
  } else if (request.csv) {
    // One table: the changes with --plan, else the links.
    if (request.plan) {
      plan = search_plan(request, network, err_fd);
      put_csv_plan(out, network, *plan);
    } else {
      put_csv_network(out, network, report, request.threads);
    }
  } else if (request.json) {
    put_json_network(out, network, report, request.threads);
  } else {
    put_text_network(out, network, report, wants_colour(request.color, out_fd), request.threads);
  }
  if (request.plan && !request.html && !request.csv) {
    out.spill(out.text);
    plan = search_plan(request, network, err_fd);
    if (request.json) {
      put_json_plan(out, network, *plan, request.max_changes);
    } else {
      put_text_plan(out, network, *plan, request.max_changes);
    }
  }
  out.spill(out.text);
  if (failed) {
    write_all(err_fd, kWriteFailed);
    return kExitTrouble;
  }
  if (plan && !request.write_sides.empty() &&
      !write_planned_sides(request, sides_file.view(), network, *plan, err_fd)) {
    return kExitTrouble;
  }
  return kExitAccepted;
}

}  // namespace tfo
