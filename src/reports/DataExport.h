#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "research/ExportFiles.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace reports {

class JobRunner;
struct JobContext;

/// The data screen's export: the same CSV files as `oyunlab export --format csv` (the
/// session records, the event log and the plays) written into the "exports" folder of the
/// data folder, with or without the children's names and notes, as the supervisor chooses
/// on its panel, on the desktop the same tables in one workbook for a spreadsheet
/// (research/ExportWorkbook), and beside them datapackage.json, the Frictionless Data package that
/// describes the newest export's files. The screen then says where the files are, or that
/// nothing was written. In a browser the files are then downloaded: a page's folder exists
/// only inside the page.
class DataExport : public engine::Component {
public:
    engine::GameObject* exportPanel = nullptr;  ///< hidden until the export button is pressed
    ui::Text* statusText = nullptr;             ///< where the files went, or why not
    JobRunner* jobs = nullptr;                  ///< optional: runs the export beside the game

    /// The folder the files go to, under the data folder.
    static constexpr std::string_view kFolder = research::export_files::kFolder;
    /// The data package describing the newest export, beside its files.
    static constexpr std::string_view kPackageFile = research::export_files::kPackage;

    /// What the choice panel says happens to the files.
    static std::string_view panel_explanation();
    /// A name the export writes in kFolder ("oyunlab-kayitlar-<stamp>.csv", …).
    static bool writes_name(const std::string& name);

    /// For the export button: opens the choice panel.
    void OpenExportPanel();
    /// For the panel's buttons: writes both files, with or without names and notes.
    void ExportWithNames();
    void ExportPseudonymous();
    void CloseExportPanel();

    /// The files written last (empty before the first export).
    const std::filesystem::path& records_file() const { return records_file_; }
    const std::filesystem::path& events_file() const { return events_file_; }
    const std::filesystem::path& plays_file() const { return plays_file_; }
    /// The workbook of the same tables (desktop only; empty in a browser).
    const std::filesystem::path& workbook_file() const { return workbook_file_; }

    const engine::Operations& operations() const override;

protected:
    void start() override;

private:
    /// What an export's job hands back to the screen.
    struct ExportOutcome {
        bool exported = false;
        std::vector<std::filesystem::path> written;  ///< records, events, plays, [workbook,] package
        std::string screen_text;                     ///< where the files went, or why not
    };
    void export_files(bool pseudonymous);
    static void write_export(JobContext& job, const std::string& when, bool pseudonymous,
                             ExportOutcome& outcome);
    void export_ended(const ExportOutcome& outcome, bool pseudonymous, bool on_screen);
    void say(std::string text);
    /// Where files leave as downloads (a page): hands them to the browser.
    void hand_to_browser(const std::vector<std::filesystem::path>& written, bool pseudonymous);

    std::filesystem::path records_file_, events_file_, plays_file_, workbook_file_;
};

}  // namespace reports
