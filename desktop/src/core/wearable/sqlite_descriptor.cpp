/*
 * Gives SQLite a read-only VFS whose database is a descriptor already open in this process. The
 * number travels inside the database name: descriptor_database_name() writes it as decimal text,
 * and vfs_open() parses it back into the DescriptorFile that later reads and size queries use.
 * Writes are refused, while locks and syncs succeed without doing anything. descriptor_vfs() has
 * to run before a connection names this VFS, since its first call registers it.
 */
#include "core/wearable/sqlite_descriptor.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace pemi::core {
namespace {

constexpr const char* VFS_NAME = "pemi-descriptor";
constexpr std::string_view NAME_PREFIX = "descriptor-";

struct DescriptorFile {
    sqlite3_file base;  // first, as SQLite's own files begin
    int fd;
};

int descriptor_of(sqlite3_file* file) { return reinterpret_cast<DescriptorFile*>(file)->fd; }

// Must not close the descriptor: the caller's own close would then hit a number that may already
// belong to another file.
int file_close(sqlite3_file*) { return SQLITE_OK; }

int file_read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    auto* bytes = static_cast<char*>(buffer);
    int got = 0;
    while (got < amount) {
        // pread() leaves the descriptor's own position alone. When 1000 of 4096 bytes arrive, the
        // next turn asks for 3096 at offset + 1000.
        const ssize_t read = ::pread(descriptor_of(file), bytes + got,
                                     static_cast<std::size_t>(amount - got), offset + got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return SQLITE_IOERR_READ;
        if (read == 0) break;
        got += static_cast<int>(read);
    }
    if (got == amount) return SQLITE_OK;
    // SQLite expects the rest of a short read zeroed.
    std::memset(bytes + got, 0, static_cast<std::size_t>(amount - got));
    return SQLITE_IOERR_SHORT_READ;
}

int file_refuse_write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int file_refuse_truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int file_sync(sqlite3_file*, int) { return SQLITE_OK; }

int file_size(sqlite3_file* file, sqlite3_int64* size) {
    struct stat info {};
    if (::fstat(descriptor_of(file), &info) != 0) return SQLITE_IOERR_FSTAT;
    *size = info.st_size;
    return SQLITE_OK;
}

int file_lock(sqlite3_file*, int) { return SQLITE_OK; }
int file_reserved(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
// Tells SQLite that no opcode is handled here, so it falls back to its defaults.
int file_control(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int file_sector(sqlite3_file*) { return 4096; }
// With this flag SQLite skips locking and looks for no changes, so the file must stay unaltered
// while a connection reads it.
int file_characteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

sqlite3_io_methods make_methods() {
    sqlite3_io_methods methods{};
    // Version 1 ends at xDeviceCharacteristics, so SQLite does not look for the shared-memory and
    // mapping methods left null.
    methods.iVersion = 1;
    methods.xClose = file_close;
    methods.xRead = file_read;
    methods.xWrite = file_refuse_write;
    methods.xTruncate = file_refuse_truncate;
    methods.xSync = file_sync;
    methods.xFileSize = file_size;
    methods.xLock = file_lock;
    methods.xUnlock = file_lock;
    methods.xCheckReservedLock = file_reserved;
    methods.xFileControl = file_control;
    methods.xSectorSize = file_sector;
    methods.xDeviceCharacteristics = file_characteristics;
    return methods;
}
const sqlite3_io_methods FILE_METHODS = make_methods();

// Only the main database, by the name descriptor_database_name() gives it.
int vfs_open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    // SQLite calls xClose even after a failed open if pMethods is set, so it stays null until the
    // descriptor is accepted.
    file->pMethods = nullptr;
    const std::string_view text = name != nullptr ? name : "";
    // A connection has to be opened with SQLITE_OPEN_READONLY. Temporary files come through here
    // too and are refused.
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0 || (flags & SQLITE_OPEN_READWRITE) != 0 ||
        !text.starts_with(NAME_PREFIX))
        return SQLITE_CANTOPEN;
    const auto digits = text.substr(NAME_PREFIX.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    // The whole rest must be one number: "descriptor-17" gives 17, while "descriptor-",
    // "descriptor-17x" and "descriptor--1" are refused.
    if (error != std::errc() || end != digits.data() + digits.size() || fd < 0)
        return SQLITE_CANTOPEN;
    reinterpret_cast<DescriptorFile*>(file)->fd = fd;
    file->pMethods = &FILE_METHODS;
    if (out_flags != nullptr) *out_flags = SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int vfs_delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }

// No journal, WAL or other file beside the database exists for this VFS.
int vfs_access(sqlite3_vfs*, const char*, int, int* result) {
    *result = 0;
    return SQLITE_OK;
}

// Keeps the name as it is, since a directory put in front would fail the prefix test in
// vfs_open(). The terminator counts towards `size`.
int vfs_full_name(sqlite3_vfs*, const char* name, int size, char* out) {
    const auto length = std::strlen(name);
    if (length >= static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

// The default VFS. Ours is registered with 0, as not the default, or the calls below would end up
// calling themselves.
sqlite3_vfs* platform_vfs() { return sqlite3_vfs_find(nullptr); }

int vfs_randomness(sqlite3_vfs*, int size, char* out) {
    return platform_vfs()->xRandomness(platform_vfs(), size, out);
}
int vfs_sleep(sqlite3_vfs*, int microseconds) {
    return platform_vfs()->xSleep(platform_vfs(), microseconds);
}
int vfs_time(sqlite3_vfs*, double* now) {
    return platform_vfs()->xCurrentTime(platform_vfs(), now);
}
int vfs_last_error(sqlite3_vfs*, int, char*) { return 0; }

sqlite3_vfs make_vfs() {
    sqlite3_vfs vfs{};
    vfs.iVersion = 1;
    // SQLite allocates this many bytes per file, which is what makes the casts to DescriptorFile
    // valid.
    vfs.szOsFile = sizeof(DescriptorFile);
    vfs.mxPathname = 64;
    vfs.zName = VFS_NAME;
    vfs.xOpen = vfs_open;
    vfs.xDelete = vfs_delete;
    vfs.xAccess = vfs_access;
    vfs.xFullPathname = vfs_full_name;
    vfs.xRandomness = vfs_randomness;
    vfs.xSleep = vfs_sleep;
    vfs.xCurrentTime = vfs_time;
    vfs.xGetLastError = vfs_last_error;
    return vfs;
}

}  // namespace

const char* descriptor_vfs() {
    // Static because SQLite keeps the pointer, and not const because it links the struct into its
    // own list. Registration runs once, so a failure gives nullptr on later calls too.
    static sqlite3_vfs vfs = make_vfs();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? VFS_NAME : nullptr;
}

std::string descriptor_database_name(int fd) {
    return std::string(NAME_PREFIX) + std::to_string(fd);
}

}  // namespace pemi::core
