#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "reports/EraseAllRecords.h"

namespace engine {
class GameObject;
}
namespace ui {
class Text;
}

namespace reports {

class JobRunner;

/// A stored completion mark as the screen says it ("Tamamlandı", "Yarım kaldı"); any other
/// text as it is.
std::string mark_on_screen(const std::string& stored);

/// The data screen: rows of labels showing session records, the report file rewritten
/// each time the screen opens, and the home, erase and survey operations.
///
/// Element k of the label arrays belongs to row k. A scene with a fixed row per record
/// leaves `shownRecord` empty: row k then shows record k + 1. A scene whose rows are
/// recycled as its list scrolls sizes `shownRecord` to its rows (all 0) and calls
/// ShowRecord for each row it binds to a record.
class Manager : public engine::Component {
public:
    std::vector<ui::Text*> Name;
    std::vector<ui::Text*> Time;
    std::vector<ui::Text*> ShapesTime;
    std::vector<ui::Text*> Wrong;
    std::vector<ui::Text*> ShapesWrong;
    std::vector<ui::Text*> True;
    std::vector<ui::Text*> ShapesTrue;
    std::vector<engine::GameObject*> panels;  ///< row panels, hidden until filled
    std::vector<ui::Text*> notDone;
    std::vector<ui::Text*> ShapesNotDone;
    std::vector<ui::Text*> ShapesDone;
    std::vector<ui::Text*> done;
    std::vector<ui::Text*> sex;
    std::vector<ui::Text*> age;
    std::vector<ui::Text*> info;
    std::vector<int> shownRecord;    ///< per row: the record it shows (1-based), 0: none
    int a = 0;                       ///< number of session records: "Session", read at creation
    std::string exitTime;            ///< exit-time piece of the report block written last
    std::string dayTime;             ///< day-time piece of the report block written last
    ui::Text* statusText = nullptr;  ///< optional: the survey button's outcome, a report file not written
    /// Optional: runs the erase beside the game; without one it runs within the press.
    JobRunner* jobs = nullptr;
    /// Optional: run after a withdrawal or an erase changed what the store holds, so the
    /// screen's counts and list show it at once; with the numbers of the records the store
    /// holds now when the caller has them (a job read them beside the game), else null.
    std::function<void(const std::vector<std::int32_t>* stored)> on_records_changed;
    void records_changed(const std::vector<std::int32_t>* stored = nullptr) const {
        if (on_records_changed) on_records_changed(stored);
    }

    /// Loads "Entry" when "FirstScene" is 0, "Entry 1" when it is 1; otherwise stays.
    void GoHome();
    /// Erases every record and everything of the children in the data folder (the store,
    /// the report file, the mailing copy, the opened links, the log). The rows keep their
    /// texts until the screen opens again.
    void ResAllPrefs();
    /// How the last ResAllPrefs of this screen went; nothing before the first.
    const std::optional<EraseOutcome>& last_erase() const { return last_erase_; }
    /// The last ResAllPrefs began an erase (it was not refused while another job ran).
    bool erase_started() const { return erase_started_; }
    /// Calls `then` once the erase the last ResAllPrefs began has ended (at once when it has).
    void when_erased(std::function<void()> then);
    /// Opens the survey form (the survey_url setting) in the browser.
    void Anket();
    /// Row `row` now shows record `session`: fills it from the store.
    void ShowRecord(int row, int session);
    /// The row showing record `session`, -1 when none does.
    int row_of(int session) const;

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;

private:
    /// Fills the row that shows session record a, if one does.
    void FillBoxes(int a);
    void fill_row(int k, int a);
    /// Rewrites "/Data.txt" from records 1..a.
    void CreateText();
    void show_unfinished_erasure();
    bool has_row(int k) const;

    void erase_ended(const EraseOutcome& outcome, bool on_screen);

    std::optional<EraseOutcome> last_erase_;
    bool erase_started_ = false;
    bool erase_running_ = false;
    std::function<void()> after_erase_;
};

}  // namespace reports
