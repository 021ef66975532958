// SPDX-License-Identifier: MIT
#include "console/network_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "engine/exit_status.h"
#include "engine/sink.h"
#include "tfo/network.h"
#include "tfo/text.h"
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
      write_all(err_fd, "tfo-decide: " + printable_text(name) + ": " + reason + "\n");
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
    if (request.plan) plan = plan_network(network, {request.max_changes, request.threads});
    put_html_network(out, request.sides, request.links, network, report, plan ? &*plan : nullptr);
  } else if (request.csv) {
    // One table: the changes with --plan, else the links.
    if (request.plan) {
      put_csv_plan(out, network, plan_network(network, {request.max_changes, request.threads}));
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
    PlanOptions options;
    options.max_changes = request.max_changes;
    options.threads = request.threads;
    Plan plan = plan_network(network, options);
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
