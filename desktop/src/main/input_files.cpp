/*
 * Reads a whole input into memory in 64 KiB chunks, from a named file that is closed on every
 * return path or from standard input, which stays open.
 */
#include "main/input_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "main/door_values.hpp"

namespace pemi_pet {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

pemi::core::Result<std::string> read_input_file(std::string_view path) {
    const bool from_stdin = path == "-";
    const std::string name = from_stdin ? "standard input" : std::string(path);
    std::unique_ptr<std::FILE, CloseFile> opened;
    std::FILE* file = stdin;
    if (!from_stdin) {
        opened.reset(std::fopen(std::string(path).c_str(), "rb"));
        if (!opened) return pemi::core::fail("cannot open " + name + ": " + std::strerror(errno));
        file = opened.get();
    }
    std::string data;
    char chunk[65536];
    // The data may overshoot the limit by up to one chunk; that surplus is what tells an oversized
    // input from one of exactly MAX_INPUT_BYTES, which still passes.
    while (data.size() <= MAX_INPUT_BYTES) {
        const auto count = std::fread(chunk, 1, sizeof chunk, file);
        data.append(chunk, count);
        // A short count means end of input or an error; ferror below tells which.
        if (count < sizeof chunk) break;
    }
    if (std::ferror(file))
        return pemi::core::fail("cannot read " + name + ": " + std::strerror(errno));
    if (data.size() > MAX_INPUT_BYTES) return pemi::core::fail(name + " is larger than 1 MiB");
    return data;
}

}  // namespace pemi_pet
