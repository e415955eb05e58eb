#pragma once

#include <cstdint>
#include <string_view>

/// What the recorders hand to the research layer above them: each play and its marks for
/// the event log, and each record opened, to be stamped (participant ID, consent, version).
/// The research layer installs its journal (research::install); records knows only this.
namespace records {

class RecordJournal {
public:
    virtual ~RecordJournal() = default;

    /// A play of `game` (a records::game_name) starts; returns its number in the event log.
    virtual std::int64_t play_started(std::string_view game) = 0;
    virtual void play_closed(std::int64_t play) = 0;
    virtual void right() = 0;
    virtual void wrong() = 0;
    virtual void completed() = 0;
    /// `way`: a records::way_out name.
    virtual void left(std::string_view way) = 0;

    /// Record `session` was opened for a newly registered child.
    virtual void opened_for_new_child(std::int32_t session) = 0;
    /// Record `session` was opened for the child of record session − 1.
    virtual void opened_for_same_child(std::int32_t session) = 0;
    /// The application quit with record `session` the newest, stamped as the quit stamps it.
    virtual void quit_stamped(std::int32_t session) = 0;
};

/// The installed journal. Without one, each call is a programming error (logged): a play
/// or a record that research never hears of would be an unseen loss.
RecordJournal& journal();
/// Makes `journal` the one journal() returns; null goes back to none.
void install_journal(RecordJournal* journal);

}  // namespace records
