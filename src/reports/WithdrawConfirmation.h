#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "reports/ErasureJobs.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
class Text;
}  // namespace ui

namespace reports {

class JobRunner;
class Manager;
struct JobContext;

/// Withdrawal of one child from the data screen. Each record row shows its participant ID
/// and a withdraw button; the button does not erase: it opens a panel naming the ID and
/// how many records it has, and only that panel's confirm button erases the child's
/// records, events and stamps (research::withdraw_participant). The report file is then
/// rewritten and the child's rows are shown empty.
class WithdrawConfirmation : public engine::Component {
public:
    Manager* manager = nullptr;                   ///< the rows' labels and the report pieces
    engine::GameObject* withdrawPanel = nullptr;  ///< hidden until a withdraw button is pressed
    ui::Text* participantText = nullptr;          ///< the panel's line naming the ID
    ui::Text* questionText = nullptr;             ///< the panel's question with the record count
    ui::Text* recordsText = nullptr;              ///< the panel's list of the record numbers, optional
    ui::Text* statusText = nullptr;               ///< says what was erased
    JobRunner* jobs = nullptr;                    ///< optional: runs the withdrawal beside the game
    /// Records erased while the screen is open.
    int withdrawn_count() const { return static_cast<int>(withdrawn_.size()); }
    std::vector<ui::Text*> participantLabels;     ///< row k: the ID of the record it shows, short form
    std::vector<ui::Button*> withdrawButtons;     ///< row k: opens the panel for the record it shows

    /// For the withdraw button of record `session`: opens the panel for the record's child.
    /// Does nothing for a record without a participant ID.
    void WithdrawParticipant(std::int32_t session);
    /// For the panel's confirm button: erases the child chosen, rewrites the report file
    /// and empties the child's rows.
    void WithdrawConfirm();
    /// For the panel's cancel button.
    void WithdrawCancel();

    /// Row `row` now shows record `session`: its ID and button, or, once withdrawn, an
    /// empty row.
    void ShowParticipant(int row, std::int32_t session);

    /// The participant ID the open panel names; empty while it is closed.
    const std::string& chosen() const { return chosen_; }
    /// The short form shown on a row: "P-7K2M" of "P-7K2M-9XQ4-RT3A".
    static std::string short_form(const std::string& participant);

    const engine::Operations& operations() const override;

protected:
    void start() override;

private:
    /// What a withdrawal's job hands back to the screen.
    struct WithdrawalOutcome {
        std::string participant;
        std::vector<std::int32_t> sessions;
        bool erased = false;  ///< the transaction was committed
        int records = 0;
        ErasureProgress progress;
        bool report_written = false;
        std::string exit_time, day_time;
    };
    static void withdraw(JobContext& job, WithdrawalOutcome& outcome);
    void withdrawal_ended(const WithdrawalOutcome& outcome, bool on_screen);
    void show_participants();
    void show_empty_row(int row);
    void show_panel(bool shown);
    void show_withdrawn(std::int32_t session);
    std::vector<std::int32_t> sessions_of(const std::string& participant) const;

    std::string chosen_;
    std::set<std::int32_t> withdrawn_;  // records erased while the screen is open
};

}  // namespace reports
