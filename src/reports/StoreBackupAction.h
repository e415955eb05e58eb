#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace reports {

class JobRunner;
struct JobContext;

/// The data screen's (its export panel's, beside a DataExport on the same object) "Yedekle" (back up): a
/// whole copy of the store, the same as `oyunlab backup`, written into the exports folder as
/// "oyunlab-yedek-<stamp>.sqlite3", where a withdrawal reaches it; in a browser it is then downloaded through
/// the exports' download route. The screen says where the copy is, or that none was written.
class StoreBackupAction : public engine::Component {
public:
    ui::Text* statusText = nullptr;  ///< where the copy went, or why not
    JobRunner* jobs = nullptr;       ///< optional: takes the copy beside the game

    /// The name of a backup taken at the local stamp `stamp` ("20270103-101500").
    static std::string file_name(const std::string& stamp);

    /// For the button.
    void BackUpStore();

    /// The copy written last (empty before the first).
    const std::filesystem::path& written() const { return written_; }

    const engine::Operations& operations() const override;

private:
    /// What a backup's job hands back to the screen.
    struct BackupOutcome {
        std::filesystem::path written;  ///< empty: none was written
        std::string screen_text;        ///< why not
    };
    static void write_backup(JobContext& job, const std::string& name, BackupOutcome& outcome);
    void backup_ended(const BackupOutcome& outcome, const std::string& name, bool on_screen);
    void say(std::string text);

    std::filesystem::path written_;
};

}  // namespace reports
