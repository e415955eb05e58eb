#pragma once

#include <filesystem>

namespace web {

/// The data folder of the browser build lives in the page's memory; these calls keep it in
/// the browser's persistent storage (IndexedDB). A write is durable only once the save
/// that carried it has finished: that is when the page counts it as saved
/// (window.oyunlab.storage), never before.

/// Mounts the persistent storage over the folder and loads what it holds; waits for the
/// load. Returns false (and says why in the browser console) when the storage is not
/// available: the game then runs, but nothing it records outlives the page.
bool mount_data_folder(const std::filesystem::path& folder);

/// Starts a save of the folder when any file in it changed since the last save began (one
/// save at a time; a change made during a save starts the next one once it ends).
void save_data_folder_if_changed(const std::filesystem::path& folder);

}  // namespace web
