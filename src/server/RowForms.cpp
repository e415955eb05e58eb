#include "server/RowForms.h"

#include <algorithm>
#include <regex>

#include "records/GameNames.h"
#include "records/RecordSchema.h"
#include "research/EventCodes.h"
#include "research/EventKind.h"
#include "research/ParticipantId.h"
#include "server/RequestErrors.h"

namespace server {

namespace {

using nlohmann::json;

// What a value may be is told in the refusal; the value itself is not echoed, since a
// refused one may be a child's name.
[[noreturn]] void refuse(std::string_view where, std::string_view form) {
    throw BadRequest(std::string(where) + " is not " + std::string(form));
}

bool short_code(const std::string& text, std::size_t longest) {
    return !text.empty() && text.size() <= longest && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':' || c == '/';
    });
}

template <typename Names>
bool one_of(const std::string& text, const Names& names) {
    return std::find(std::begin(names), std::end(names), text) != std::end(names);
}

const std::regex& item_form() {
    static const std::regex form("[A-Za-z0-9_.:/-]{1,64}( [a-z0-9_.-]*[0-9_][a-z0-9_.-]*){0,3}");
    return form;
}

void check_pattern(const json& row, const char* field, std::string_view pattern) {
    if (!row.contains(field)) return;
    if (!std::regex_match(row[field].get<std::string>(), std::regex(std::string(pattern))))
        refuse(std::string("events.rows.") + field, "a stable code of the event log");
}

}  // namespace

void check_participant(const json& value, std::string_view where) {
    if (value.is_null()) return;
    if (!research::is_participant_id(value.get<std::string>()))
        refuse(where, "a participant ID of the form P-XXXX-XXXX-XXXX (names never leave the device)");
}

void check_record_key(const std::string& key) {
    // The device sends a key by its prefix alone (the row carries the record's number).
    const records::RecordKey* entry = records::record_key(key);
    if (!entry || entry->identifies_child)
        throw BadRequest(
            "records.keys holds a key that is no non-identifying key of the record schema "
            "(names and information texts never leave the device)");
}

void check_event_codes(const json& row) {
    constexpr std::string_view kGames[] = {records::game_name::Cards, records::game_name::Shapes,
                                           records::game_name::Throwing, records::game_name::Emotions};
    namespace kind = research::event_kind;
    constexpr std::string_view kKinds[] = {kind::PlayStarted, kind::Shown,  kind::Right,
                                           kind::Wrong,       kind::Touch,  kind::Completed,
                                           kind::Left,        kind::Paused, kind::Resumed};
    // The device sends an empty game and item for what happens outside a play or object.
    if (row.contains("game") && !row["game"].get<std::string>().empty() &&
        !one_of(row["game"].get<std::string>(), kGames))
        refuse("events.rows.game", "Cards, Shapes, Throwing or Emotions");
    if (!one_of(row["kind"].get<std::string>(), kKinds))
        refuse("events.rows.kind", "a kind of the event log");
    // The item is a way out's or a scene object's name ("panel3", "RedBall", "Stack s1_01"):
    // ASCII, whose words after the first are numbered codes, never a typed full name.
    if (row.contains("item") && !row["item"].get<std::string>().empty() &&
        !std::regex_match(row["item"].get<std::string>(), item_form()))
        refuse("events.rows.item", "a scene object's ASCII name");
    check_pattern(row, "stimulus", research::event_code::kStimulusPattern);
    check_pattern(row, "answer", research::event_code::kAnswerPattern);
}

void check_text_version(const json& value) {
    if (!short_code(value.get<std::string>(), 16)) refuse("consents.text_version", "a short ASCII code");
}

}  // namespace server
