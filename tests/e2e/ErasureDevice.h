// A data folder with two children whose names and infos contain one another ("Şu" /
// "Şusan"), filled through the real executable as a device in use holds it, for the
// erasure tests; and the erasure run one step at a time.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace erasure_test {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ProcessResult;

struct Child {
    std::string name, info;
};
extern const Child kShort;
extern const Child kLong;

std::string read_bytes(const fs::path& file);
int count_of(const std::string& bytes, const std::string& needle);
/// Every regular file under the folder (links are not followed), by path inside it.
std::map<std::string, std::string> folder_bytes(const fs::path& folder);
/// A value as the files carry it: typed, form-escaped (links) and with %20 (mail bodies).
std::vector<std::string> forms_of(const std::string& value);
/// The forms an ID was written or typed in: as given, lower case without hyphens.
std::vector<std::string> id_forms(const std::string& id);
/// Erasure jobs the store still holds (read with a connection of the test's own).
int pending_jobs(const fs::path& folder);

std::vector<std::string> on_data_screen(std::vector<std::string> steps);
extern const std::vector<std::string> kWithdrawFirstRecord;
extern const std::vector<std::string> kEraseAll;

/// A data folder driven through the real executable.
class Device {
public:
    explicit Device(const fs::path& folder) : folder_(folder) {}

    const fs::path& folder() const { return folder_; }
    std::string data() const { return folder_.string(); }

    ProcessResult play(const std::string& name, const std::vector<std::string>& steps,
                       const std::vector<std::string>& flags = {}) const;
    std::vector<std::string> script_file(const std::string& name,
                                         const std::vector<std::string>& steps) const;
    /// The participant ID of each record, in record order.
    std::vector<std::string> participants() const;
    /// The rows of the records export.
    json records() const;
    static std::string participant_in(const json& record);
    /// The record of the child with this ID; null when none.
    json record_of(const std::string& id) const;

private:
    fs::path folder_;
};

std::vector<std::string> registration(bool consent, const char* guide, const Child& child);

/// A filled device (short child first, or long child first), built once per process.
const fs::path& device_template(bool short_first);

/// A fresh copy of a filled device (short child first, or long child first).
struct DeviceCopy {
    explicit DeviceCopy(bool short_first);
    engine::TempDir dir{"oyunlab-erasure"};
    Device device{dir.path() / "data"};
};

void make_damaged_copy(const Device& device);

/// Nothing of the withdrawn child in any file (its values match only inside the other
/// child's longer values), and every file but the store holds the kept child's values as
/// often as before.
void expect_only_the_other_child_left(const std::map<std::string, std::string>& before,
                                      const fs::path& folder, const Child& gone, const std::string& gone_id,
                                      const Child& kept, const std::string& kept_id);

enum class Erasure { withdraw_by_command, withdraw_by_screen, erase_all };

std::vector<std::string> erasure_arguments(const Device& device, Erasure erasure, const std::string& id);
/// The steps an erasure run named ("erasure step N: NAME"), in order.
std::vector<std::string> steps_in(const std::string& output);
/// Runs the erasure one step at a time: each step waits for a line on its input. With
/// `kill_at`, the program gets that many lines and is killed while it waits at step
/// `kill_at`, before doing it; else it goes through. Returns the steps it named.
std::vector<std::string> run_steps(const Device& device, Erasure erasure, const std::string& id,
                                   std::optional<int> kill_at);

}  // namespace erasure_test
