// SPDX-License-Identifier: MIT
// A file written at once, never over one of the inputs it was made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tfo/network_read.h"

namespace tfo {

/// The error of a path that names one of the files of `inputs`, the same
/// text or the same file by device and inode ("-", standard input, names
/// none): file `path`, line 0, "is an input file, not overwritten"; nothing
/// for a path that names none of them.
std::optional<NetworkError> refuse_input(const std::string& path,
                                         const std::vector<std::string>& inputs);

/// Writes `text` to the file at `path` at once: into a new file in the same
/// folder, which then takes the name `path` (rename), so that a reader sees
/// the old file or the new one, never a part. Refuses a path that names one
/// of the files of `inputs` (refuse_input), with its error "is an input file, not overwritten".
/// Returns the error (file `path`, line 0, the system's reason and `system_error` for a failed
/// write), or nothing when the file was written.
std::optional<NetworkError> write_file_atomically(const std::string& path, std::string_view text,
                                                  const std::vector<std::string>& inputs);

}  // namespace tfo
