#pragma once

#include <string>

namespace pemi::core {

// The name of an SQLite VFS that reads a database through a descriptor the
// caller has already opened and checked, never through a path: open
// `descriptor_database_name(fd)` with it. It reads only, takes no lock and
// opens no journal or WAL file; the descriptor stays the caller's and must
// outlive the connection.
const char* descriptor_vfs();
std::string descriptor_database_name(int fd);

}  // namespace pemi::core
