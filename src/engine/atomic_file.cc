// SPDX-License-Identifier: MIT
// A file written at once: a new file beside it, then renamed over it, never
// over one of the files it was made from.
#include "tfo/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/descriptor.h"

namespace tfo {
namespace {

// Whether `path` names one of `inputs`.
bool names_an_input(const std::string& path, const std::vector<std::string>& inputs) {
  struct stat target {};
  bool exists = ::stat(path.c_str(), &target) == 0;
  for (const std::string& input : inputs) {
    if (input == "-") continue;
    if (input == path) return true;
    struct stat given {};
    if (exists && ::stat(input.c_str(), &given) == 0 && given.st_dev == target.st_dev &&
        given.st_ino == target.st_ino) {
      return true;
    }
  }
  return false;
}

NetworkError system_error(const std::string& path, int error) {
  return {path, 0, std::strerror(error), error};
}

}  // namespace

std::optional<NetworkError> refuse_input(const std::string& path,
                                         const std::vector<std::string>& inputs) {
  if (!names_an_input(path, inputs)) return std::nullopt;
  return NetworkError{path, 0, "is an input file, not overwritten", 0};
}

std::optional<NetworkError> write_file_atomically(const std::string& path, std::string_view text,
                                                  const std::vector<std::string>& inputs) {
  if (std::optional<NetworkError> wrong = refuse_input(path, inputs)) return wrong;
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A new file beside the target, under a name no other file has.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(::getpid()) + "." +
                std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return system_error(path, errno);
  }
  if (fd < 0) return system_error(path, EEXIST);
  // A file that is replaced keeps its permissions.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  int error = 0;
  while (!text.empty() && error == 0) {
    ssize_t written = write_waiting(fd, text.data(), text.size());
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      continue;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return system_error(path, error);
  }
  return std::nullopt;
}

}  // namespace tfo
