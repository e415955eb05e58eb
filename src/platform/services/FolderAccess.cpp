/*
 * Reads, writes, deletes and lists entries below one folder, refusing symbolic links met on the
 * way down. An operation opens the folder afresh, walks to the parent of the given name one
 * component at a time, looks at what stands at the last component, and then acts on it relative to
 * the parent's descriptor. Working from descriptors ties these steps to the folder that was walked
 * to, even if it is renamed meanwhile. Failures travel back in a FileProblem, which text() turns
 * into a sentence.
 */
#include "platform/services/FolderAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/DurableFile.h"

namespace engine {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A failed fstatat counts as missing whatever its cause, and leaves errno set, which walk() relies
// on for its message. A link is reported as a link even when its target is gone.
EntryKind kind_at(int parent, const std::string& leaf) {
    struct stat there {};
    if (fstatat(parent, leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::missing;
    if (S_ISLNK(there.st_mode)) return EntryKind::link;
    if (S_ISREG(there.st_mode)) return EntryKind::file;
    if (S_ISDIR(there.st_mode)) return EntryKind::folder;
    return EntryKind::other;
}

FileProblem problem_of(FileProblem::Kind kind, const std::filesystem::path& name, std::string reason = {}) {
    return {kind, name.string(), std::move(reason)};
}

FileProblem system_problem(const std::filesystem::path& name) {
    return problem_of(FileProblem::Kind::failed, name, std::strerror(errno));
}

// A single write may take fewer bytes than offered: of 10 bytes the first call may take 4, and the
// loop then offers the remaining 6. Empty content succeeds without a call.
bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t wrote = ::write(fd, content.data(), content.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so EIO is put there for the message that the
            // caller builds from it.
            if (wrote == 0) errno = EIO;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

/// The folder reached by `components` from `top`, one name at a time, none of them a link.
UniqueFd walk(UniqueFd top, const std::filesystem::path& components, FileProblem& problem) {
    std::filesystem::path so_far;
    for (const auto& piece : components) {
        if (piece.empty() || piece == ".") continue;
        so_far /= piece;
        // Refused wherever it appears, so "a/../b" fails with the name "a/.." although it would
        // end up inside the folder.
        if (piece == "..") {
            problem = problem_of(FileProblem::Kind::not_regular, so_far, "leaves the folder");
            return {};
        }
        // O_NOFOLLOW guards just the last component of a path, which is why one component is
        // opened per call.
        const int next = openat(top.get(), piece.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next < 0) {
            // Looked up after the failure just to explain it; for a missing entry the message uses
            // the errno that this lookup left.
            const EntryKind there = kind_at(top.get(), piece.string());
            if (there == EntryKind::link)
                problem = problem_of(FileProblem::Kind::link, so_far);
            else if (there == EntryKind::missing)
                problem = system_problem(so_far);
            else
                problem = problem_of(FileProblem::Kind::not_regular, so_far);
            return {};
        }
        top.reset(next);
    }
    return top;
}

}  // namespace

std::string FileProblem::text() const {
    switch (kind) {
        case Kind::link:
            return name + " is a symbolic link; it is left alone and nothing is read or written through it";
        case Kind::not_regular:
            return name + " is not the file or folder it should be" +
                   (reason.empty() ? "" : " (" + reason + ")") + "; it is left alone";
        case Kind::failed:
            return name + ": " + reason;
        case Kind::none:
            break;
    }
    return {};
}

UniqueFd FolderAccess::open_parent(const std::filesystem::path& name, FileProblem& problem) const {
    // An empty folder_ stands for the current directory. For "Data.txt" the parent path is empty,
    // so walk() returns this descriptor unchanged; for "exports/a.csv" it goes one step down.
    UniqueFd top(open(folder_.empty() ? "." : folder_.c_str(), kFolderFlags));
    if (!top.valid()) {
        problem = problem_of(FileProblem::Kind::failed, folder_, std::strerror(errno));
        return {};
    }
    return walk(std::move(top), name.parent_path(), problem);
}

// Missing is accepted like a regular file, so that writers can create it and remove() can count it
// as deleted; read() then fails in its own openat. problem is set just when the answer is false.
bool FolderAccess::usable_file(int parent, const std::string& leaf, const std::filesystem::path& name,
                               FileProblem& problem) const {
    const EntryKind there = kind_at(parent, leaf);
    if (there == EntryKind::link) problem = problem_of(FileProblem::Kind::link, name);
    if (there == EntryKind::folder || there == EntryKind::other)
        problem = problem_of(FileProblem::Kind::not_regular, name);
    return there == EntryKind::missing || there == EntryKind::file;
}

bool FolderAccess::write_whole(const std::filesystem::path& name, std::string_view content,
                               FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    if (!parent.valid() || !usable_file(parent.get(), leaf, name, problem)) return false;
    // The partial file's name is checked as well as the target's, so a link or folder standing
    // there is refused under its own name before replace_file_at starts.
    if (!content.empty()) {
        const std::string partial = leaf + std::string(kPartialSuffix);
        std::filesystem::path partial_name = name;
        partial_name += kPartialSuffix;
        if (!usable_file(parent.get(), partial, partial_name, problem)) return false;
        std::string error;
        if (replace_file_at(parent.get(), leaf, content, error)) return true;
        problem = problem_of(FileProblem::Kind::failed, name, error);
        return false;
    }
    const UniqueFd file(
        openat(parent.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    // The file is synced first and then its folder, because a newly created entry is durable only
    // once the folder that lists it is synced too.
    if (!file.valid() || fsync(file.get()) != 0 || fsync(parent.get()) != 0) {
        problem = system_problem(name);
        return false;
    }
    return true;
}

bool FolderAccess::write_in_pieces(const std::filesystem::path& name, const ContentProducer& produce,
                                   FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    if (!parent.valid() || !usable_file(parent.get(), leaf, name, problem)) return false;
    std::filesystem::path partial_name = name;
    partial_name += kPartialSuffix;
    if (!usable_file(parent.get(), leaf + std::string(kPartialSuffix), partial_name, problem)) return false;
    std::string error;
    if (replace_file_at_in_pieces(parent.get(), leaf, produce, error)) return true;
    problem = problem_of(FileProblem::Kind::failed, name, error);
    return false;
}

bool FolderAccess::append(const std::filesystem::path& name, std::string_view content,
                          FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    if (!parent.valid() || !usable_file(parent.get(), leaf, name, problem)) return false;
    // O_APPEND places each write at the current end of the file, also when another descriptor has
    // written meanwhile. Empty content still creates a missing file.
    const UniqueFd file(
        openat(parent.get(), leaf.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.valid() || !write_all(file.get(), content)) {
        problem = system_problem(name);
        return false;
    }
    return true;
}

std::optional<std::string> FolderAccess::read(const std::filesystem::path& name, FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    if (!parent.valid() || !usable_file(parent.get(), leaf, name, problem)) return std::nullopt;
    const UniqueFd file(openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        problem = system_problem(name);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = system_problem(name);
            return std::nullopt;
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool FolderAccess::remove(const std::filesystem::path& name, FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    // With no "exports" folder there is no "exports/a.csv" either, so the file counts as deleted.
    // problem stays filled in even then, so the result is what tells.
    if (!parent.valid())
        return problem.kind == FileProblem::Kind::failed && kind_of(name) == EntryKind::missing;
    if (!usable_file(parent.get(), leaf, name, problem)) return false;
    if (unlinkat(parent.get(), leaf.c_str(), 0) == 0 || errno == ENOENT) return true;
    problem = system_problem(name);
    return false;
}

bool FolderAccess::make_folder(const std::filesystem::path& name, FileProblem& problem) const {
    const UniqueFd parent = open_parent(name, problem);
    const std::string leaf = name.filename().string();
    if (!parent.valid()) return false;
    // Makes the last component only; its parents must exist. EEXIST is no verdict yet, as a file
    // or a link at the name gives it too, so kind_at() decides afterwards.
    if (mkdirat(parent.get(), leaf.c_str(), 0755) != 0 && errno != EEXIST) {
        problem = system_problem(name);
        return false;
    }
    const EntryKind there = kind_at(parent.get(), leaf);
    if (there == EntryKind::folder) return true;
    problem =
        problem_of(there == EntryKind::link ? FileProblem::Kind::link : FileProblem::Kind::not_regular, name);
    return false;
}

EntryKind FolderAccess::kind_of(const std::filesystem::path& name) const {
    FileProblem problem;
    const UniqueFd parent = open_parent(name, problem);
    if (!parent.valid())
        return problem.kind == FileProblem::Kind::link ? EntryKind::link : EntryKind::missing;
    return kind_at(parent.get(), name.filename().string());
}

std::vector<std::string> FolderAccess::names_in(const std::filesystem::path& subfolder) const {
    FileProblem problem;
    // "entry" is a placeholder that is never opened: open_parent() drops the last component, so
    // "exports/entry" leads to "exports" and a bare "entry" to the folder itself.
    UniqueFd folder = open_parent(subfolder / "entry", problem);
    std::vector<std::string> names;
    DIR* listing = folder.valid() ? fdopendir(folder.get()) : nullptr;
    // An empty result may mean an empty folder or one that could not be opened.
    if (!listing) return names;
    folder.release();  // the listing closes it
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
    return names;
}

}  // namespace engine
