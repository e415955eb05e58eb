#pragma once

#include <filesystem>
#include <string>

namespace engine {

class Log;

/// Where the data folder is kept beyond this process. On the desktop it is on disk: there
/// is nothing to mount or save, and it is always kept (FolderKeeping.cpp). The browser
/// build's folder lives in the page's memory; these calls keep it in the browser's
/// persistent storage (IndexedDB), written by one tab of the site at a time
/// (platform/web/BrowserStorage.cpp, web/page/storage.js). A write is durable only once the
/// save that carried it has finished: that is when the page counts it as saved
/// (window.oyunlab.storage), never before.

/// Takes the site's writer lock (asking the adult first when another tab has the game
/// open), mounts the folder and loads what the storage holds; waits for all of it. Returns
/// false (and says why in the browser console) when the storage cannot be read: nothing
/// is then saved in this visit, so that nothing stored is overwritten.
bool mount_data_folder(const std::filesystem::path& folder);

/// Saves what changed in the folder since the last save (one save at a time; a failed
/// save is retried, and reopens the storage), and writes the storage's news (failures,
/// recovery, hand-over to another tab) to the game's log.
void save_data_folder_if_changed(Log& log);

/// Whether what the folder holds is being kept, and if not, why.
enum class Keeping {
    kept,
    save_failing,  ///< a save failed; retried until one succeeds
    unreadable,    ///< the storage could not be read at the start: nothing is saved in this visit
    moved_away,    ///< the game continues in another tab of the site; this one writes no more
    storage_lost,  ///< the stored copy was cleared or deleted: all is unsaved until a save succeeds
};

struct KeepingState {
    Keeping keeping = Keeping::kept;
    /// While saves fail: the local time ("HH:MM") of the oldest change not saved.
    std::string unsaved_since;
};

KeepingState data_folder_keeping();

}  // namespace engine
