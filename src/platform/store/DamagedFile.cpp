/*
 * Picks an unused dated name next to the damaged file, renames the main file to it and then lets
 * the SQLite companions follow. The main file goes first: if its rename fails, the companions have
 * not been touched and the set stays together.
 */
#include "platform/store/DamagedFile.h"

#include <system_error>

#include "platform/services/FileStamp.h"

namespace engine {
namespace {

std::filesystem::path free_aside_name(const std::filesystem::path& file, const std::string& stamp) {
    const std::string base = file.string() + ".damaged-" + stamp;
    std::filesystem::path candidate = base;
    // A leftover "-wal" also makes a name taken, since it would otherwise be paired with the wrong
    // database. The names tried are base, base-2, base-3 and so on.
    for (int copy = 2;
         std::filesystem::exists(candidate) || std::filesystem::exists(candidate.string() + "-wal"); ++copy) {
        candidate = base + "-" + std::to_string(copy);
    }
    return candidate;
}

}  // namespace

std::optional<std::filesystem::path> move_damaged_file_aside(const std::filesystem::path& file,
                                                             std::chrono::system_clock::time_point when,
                                                             std::string& error) {
    const std::filesystem::path aside = free_aside_name(file, local_file_stamp(when));
    std::error_code failure;
    std::filesystem::rename(file, aside, failure);
    if (failure) {
        error = failure.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const std::filesystem::path from = file.string() + companion;
        std::error_code missing;
        // A store need not have companions, so an absent one is simply passed over.
        if (std::filesystem::exists(from, missing)) {
            std::filesystem::rename(from, aside.string() + companion, missing);
        }
    }
    return aside;
}

}  // namespace engine
