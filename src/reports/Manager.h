#pragma once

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

/// The data screen: one row of labels per session record (element k belongs to record
/// k + 1), the report file rewritten each time the screen opens, and the home, erase and
/// survey operations. The scene provides a row for every record.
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
    int a = 0;             ///< number of session records: "Session", read at creation
    std::string exitTime;  ///< exit-time piece of the report block written last
    std::string dayTime;   ///< day-time piece of the report block written last

    /// Loads "Entry" when "FirstScene" is 0, "Entry 1" when it is 1; otherwise stays.
    void GoHome();
    /// Erases every record and everything of the children in the data folder (the store,
    /// the report file, the mailing copy, the opened links, the log). The rows keep their
    /// texts until the screen opens again.
    void ResAllPrefs();
    /// How the last ResAllPrefs of this screen went; nothing before the first.
    const std::optional<EraseOutcome>& last_erase() const { return last_erase_; }
    /// Opens the survey form (the survey_url setting) in the browser.
    void Anket();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void start() override;

private:
    /// Fills row a - 1 from session record a.
    void FillBoxes(int a);
    /// Rewrites "/Data.txt" from records 1..a.
    void CreateText();
    bool has_row(int k) const;

    std::optional<EraseOutcome> last_erase_;
};

}  // namespace reports
