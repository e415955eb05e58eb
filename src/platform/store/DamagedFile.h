#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// Moves a damaged database file aside to "<name>.damaged-YYYYMMDD-HHMMSS" (local time of
/// `when`), together with its "-wal" and "-shm" companions, which become
/// "<aside name>-wal" and "<aside name>-shm" so that SQLite still pairs them. When the
/// dated name is taken, "-2", "-3", … is appended. Nothing is deleted. Returns the aside
/// name, or nothing with a reason in `error` when the main file could not be moved.
std::optional<std::filesystem::path> move_damaged_file_aside(const std::filesystem::path& file,
                                                             std::chrono::system_clock::time_point when,
                                                             std::string& error);

}  // namespace engine
