// SPDX-License-Identifier: MIT
#include "console/network_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/exit_status.h"
#include "engine/sink.h"
#include "tfo/network.h"
#include "views/network_html.h"
#include "views/network_views.h"

namespace tfo {
namespace {

// The whole file ("-": `in_fd`), or the system's reason it cannot be read.
bool read_file(std::string_view name, int in_fd, std::string& text, std::string& reason) {
  int fd = in_fd;
  if (name != "-") {
    fd = ::open(std::string(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
  }
  // A whole file is read into room made for it once.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    text.reserve(static_cast<std::size_t>(status.st_size) + 1);
  }
  int error = 0;
  bool read = read_fd(fd, text, error);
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

}  // namespace

int run_network(const NetworkRequest& request, int in_fd, int out_fd, int err_fd) {
  if (request.sides == "-" && request.links == "-") {
    write_all(err_fd,
              "tfo-decide: only one file of --network can be read from standard input\n"
              "Try 'tfo-decide --help'.\n");
    return kExitTrouble;
  }
  std::string sides_text;
  std::string links_text;
  std::string reason;
  for (auto [name, text] : {std::pair{request.sides, &sides_text}, {request.links, &links_text}}) {
    if (!read_file(name, in_fd, *text, reason)) {
      write_all(err_fd, "tfo-decide: " + std::string(name) + ": " + reason + "\n");
      return kExitTrouble;
    }
  }
  NetworkRead read =
      read_network(request.sides, sides_text, request.links, links_text, request.threads);
  if (!read) {
    std::string messages;
    for (const NetworkError& wrong : read.errors) messages += "tfo-decide: " + wrong.text() + "\n";
    write_all(err_fd, messages);
    return kExitRejected;
  }
  // The texts are no longer needed: the network holds its labels.
  std::string().swap(sides_text);
  std::string().swap(links_text);
  const Network& network = read.network;
  NetworkReport report = analyse_network(network, request.threads);
  bool failed = false;
  ViewOutput out;
  spill_to_fd(out, out_fd, failed);
  if (request.html) {
    std::optional<Plan> plan;
    if (request.plan) plan = search_plan(request, network, err_fd);
    put_html_network(out,
                     "network: " + std::string(request.sides) + ", " + std::string(request.links),
                     network, report, plan ? &*plan : nullptr);
  } else if (request.json) {
    put_json_network(out, network, report, request.threads);
  } else {
    put_text_network(out, network, report, wants_colour(request.color, out_fd), request.threads);
  }
  if (request.plan && !request.html) {
    out.spill(out.text);
    Plan plan = search_plan(request, network, err_fd);
    if (request.json) {
      put_json_plan(out, network, plan, request.max_changes);
    } else {
      put_text_plan(out, network, plan, request.max_changes);
    }
  }
  out.spill(out.text);
  if (failed) {
    write_all(err_fd, kWriteFailed);
    return kExitTrouble;
  }
  return kExitAccepted;
}

}  // namespace tfo
