/*
 * Gives the store tests a common fixture, in which repeated opens share one path and one log, and
 * helpers that read and write whole files as raw bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "support/TempDir.h"

namespace engine {

/// A quiet log, a temp folder and the store file inside it.
class StoreFixture {
protected:
    StoreFixture() { log.set_echo(Log::Echo::Off); }

    std::filesystem::path file() const { return dir.file("prefs.db"); }
    std::unique_ptr<PrefsStore> open_store() { return PrefsStore::open(file(), log); }

    TempDir dir{"oyunlab-store"};
    Log log;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are written out
    // before the caller goes on.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace engine
