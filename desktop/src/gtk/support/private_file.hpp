#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::gtk {

// Where the pet keeps a file of its own: the user's choices under
// $XDG_CONFIG_HOME/pemi-pet/, what it remembers by itself under
// $XDG_STATE_HOME/pemi-pet/. Each owner names its own file.
std::string config_file_path(std::string_view name);
std::string state_file_path(std::string_view name);

// A small regular file read whole through one descriptor, opened without
// waiting; otherwise why not, naming the file, and `limit_words` ("1 MiB")
// when it is larger than `limit` bytes.
core::Result<std::string> read_regular_file(const std::string& path, std::size_t limit,
                                            std::string_view limit_words);

// A small file of the pet's own, read whole; nothing when it is missing,
// unreadable, not a regular file (a FIFO is never waited on) or larger than
// `limit`.
std::optional<std::string> read_small_file(const std::string& path, std::size_t limit);

// Writes `text` to `path` whole or not at all, readable by the user alone,
// making its folders (0700) first.
core::Status write_private_file(const std::string& path, std::string_view text);

}  // namespace pemi::gtk
