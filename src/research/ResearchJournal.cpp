/*
 * Forwards what the recorders report to the research layer: plays and answers go to the event log,
 * opened and quit records to the stamps. It keeps no state of its own.
 */
#include "research/ResearchJournal.h"

#include "research/EventLog.h"
#include "research/RecordStamps.h"
#include "research/Research.h"

namespace research {

namespace {

class ResearchJournal final : public records::RecordJournal {
public:
    // events() is asked on each call, not once, so a log installed later receives the next event
    // without a new journal.
    std::int64_t play_started(std::string_view game) override { return events().play_started(game); }
    void play_closed(std::int64_t play) override { events().play_closed(play); }
    void right() override { events().right(); }
    void wrong() override { events().wrong(); }
    void completed() override { events().completed(); }
    void left(std::string_view way) override { events().left(way); }
    void opened_for_new_child(std::int32_t session) override { stamp_new_child(session); }
    void opened_for_same_child(std::int32_t session) override { stamp_same_child(session); }
    void quit_stamped(std::int32_t session) override { stamp_quit(session); }
};

}  // namespace

// One object serves the whole run, so the address handed to install_journal stays valid.
records::RecordJournal& research_journal() {
    static ResearchJournal journal;
    return journal;
}

}  // namespace research
