#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Log;
class PrefsStore;
class StoreReader;
}  // namespace engine

namespace app {

/// What `oyunlab export` was asked for.
struct ExportRequest {
    std::string format;                        ///< "csv" or "json"
    std::optional<std::filesystem::path> out;  ///< else standard output
    bool events = false;                       ///< the event log instead of the records
    bool consents = false;                     ///< the consents given instead of the records
    bool plays = false;                        ///< one row per play instead of the records
    bool codebook = false;                     ///< what every column of every export holds
    bool pseudonymous = false;                 ///< without "PlayerName" and "PlayerInfo"
    std::filesystem::path data_folder;         ///< whose files --out may not replace
};

/// `oyunlab export --format csv|json [--events|--plays|--consents|--codebook] [--pseudonymous]
/// [--out FILE]`: every session record, event, play or consent, or the codebook, to FILE or
/// to standard output. A file is written
/// whole or not at all, and synced (written beside it, synced, renamed, folder synced). FILE
/// may not be one of the data folder's own files (the store and its journal, the lock, the
/// log, the report, the settings). Returns the exit code.
/// The table (or, for xlsx, every table) is written row by row as the store is read, so
/// memory does not grow with the store; a store that cannot be read to its end, a full disk
/// or an output that fails is said, with exit code 1, and leaves no file under FILE.
int export_records(engine::StoreReader& store, const ExportRequest& request, engine::Log& log);
/// The same from a store opened whole (a file of an older version, read through a copy).
int export_records(const engine::PrefsStore& store, const ExportRequest& request, engine::Log& log);

/// Whether `out` names one of the data folder's own files (the store and its companions,
/// the lock, the log, the report, the settings), which no command's --out may replace.
bool is_protected(const std::filesystem::path& out, const std::filesystem::path& data_folder);

/// `oyunlab export --codebook`: what every column of every export holds; needs no store.
int export_codebook(const ExportRequest& request, engine::Log& log);

}  // namespace app
