#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace sync_faults {

/// What a store holds that the study server must hold too, keyed by number: one text per
/// event, record and consent, made of every field the server keeps of it.
struct StoreRows {
    std::map<std::int64_t, std::string> events, records, consents;
    std::set<std::string> participants;  ///< every child the store names anywhere
    std::set<std::string> device_ids;    ///< the identities it synced under
};

/// A device of the harness that is the real program: a data folder with a real store, run
/// through the oyunlab executable as separate processes (a whole visit played by the
/// autoplay, `enrol`, `sync`, `withdraw`, `backup`, `restore`), so that a kill is the kill of
/// a real process and a restore is a real store put back.
class StoreDevice {
public:
    /// A new device in `folder` (made empty), its plays seeded from `seed`.
    StoreDevice(std::filesystem::path folder, std::uint32_t seed);

    const std::filesystem::path& folder() const { return folder_; }
    /// A whole visit, offline: a child registered, games played, the data screen opened;
    /// exit 0.
    bool play();
    bool enrol(const std::string& server, const std::string& code);
    /// One `oyunlab sync`: its exit code (0: everything acknowledged).
    int sync();
    /// `oyunlab sync` killed (SIGKILL, by strace) at its `when`th system call `call`; true
    /// when the kill came, false when the sync ended before it.
    bool sync_killed(const std::string& call, int when);
    /// The device's own withdrawal of a child.
    bool withdraw(const std::string& participant);
    /// A whole copy of the store as it is now, kept to be restored later.
    bool keep_copy(const std::filesystem::path& file);
    /// The store is lost and the older copy `file` is put back in its place, as a new file
    /// in a new folder (the way the program restores a backup); the device goes on there.
    bool restore_from(const std::filesystem::path& file, std::filesystem::path new_folder);

    /// What its store holds now.
    StoreRows rows() const;
    /// The first problem met, for the harness's report.
    const std::string& problem() const { return problem_; }

private:
    int run(const std::string& arguments, const std::string& wrapper = "");

    std::filesystem::path folder_;
    std::uint32_t seed_;
    int runs_ = 0;
    std::string problem_;
};

}  // namespace sync_faults
