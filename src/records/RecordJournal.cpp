/*
 * Holds the one journal the recorders report to. journal() returns the installed one, or a
 * stand-by that reports each call as a programming error, so callers need no null check.
 */
#include "records/RecordJournal.h"

#include <string>

#include "platform/engine/Engine.h"

namespace records {

namespace {

class MissingJournal final : public RecordJournal {
public:
    std::int64_t play_started(std::string_view) override {
        missing("a play's start");
        // The caller still gets a play number, 0, and may pass it to play_closed later.
        return 0;
    }
    void play_closed(std::int64_t) override { missing("a play's end"); }
    void right() override { missing("a right action"); }
    void wrong() override { missing("a wrong action"); }
    void completed() override { missing("a completed mark"); }
    void left(std::string_view) override { missing("a left mark"); }
    void opened_for_new_child(std::int32_t) override { missing("a new child's record"); }
    void opened_for_same_child(std::int32_t) override { missing("a record of the same child"); }
    void quit_stamped(std::int32_t) override { missing("a record's quit stamp"); }

private:
    static void missing(std::string_view what) {
        // Without a running engine there is nowhere to report, so the call is dropped.
        if (engine::Engine::has_current())
            engine::current().report_programming_error("records: no journal installed to take " +
                                                       std::string(what));
    }
};

// Not owned: whoever installs a journal keeps it alive until another, or null, is installed.
RecordJournal* installed = nullptr;

}  // namespace

RecordJournal& journal() {
    static MissingJournal missing;
    return installed ? *installed : missing;
}

void install_journal(RecordJournal* journal) {
    installed = journal;
}

}  // namespace records
