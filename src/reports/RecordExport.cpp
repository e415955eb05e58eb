#include "reports/RecordExport.h"

#include <nlohmann/json.hpp>

#include <map>

#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/Keys.h"
#include "records/StoredRecords.h"
#include "research/CsvField.h"

namespace reports {

namespace {

constexpr std::string_view kExitTime = records::key::ExitTime;

int newest_record(const engine::PrefsStore& prefs) {
    return prefs.get_int(records::key::Session);
}

bool left_out(const ExportColumn& column, ExportOptions options) {
    return options.pseudonymous &&
           (column.prefix == records::key::PlayerName || column.prefix == records::key::PlayerInfo);
}

using Stamps = std::map<std::int32_t, engine::RecordStamp>;

Stamps stamps_of(const engine::PrefsStore& prefs) {
    Stamps found;
    if (const engine::ResearchTables* tables = prefs.research_tables())
        for (auto& stamp : tables->stamps()) found.emplace(stamp.session, std::move(stamp));
    return found;
}

// The stamp's texts in the order of stamp_columns(); empty texts for a record without one.
std::vector<std::string> stamp_fields(const Stamps& stamps, int session) {
    const auto place = stamps.find(session);
    if (place == stamps.end()) return std::vector<std::string>(stamp_columns().size());
    const engine::RecordStamp& stamp = place->second;
    return {stamp.participant, stamp.consent_time, stamp.consent_version, stamp.app_version,
            stamp.consent_participant};
}

}  // namespace

const std::vector<ExportColumn>& export_columns() {
    static const std::vector<ExportColumn> columns = {
        {"SessionNumber", true},
        {"GuideCount", true},
        {"PlayerName", false},
        {"PlayerInfo", false},
        {"PlayerSex", false},
        {"PlayerAge", false},
        {"True", true},
        {"Wrong", true},
        {"Time", true},
        {"TouchNumber", true},
        {"CardsFinished", false},
        {"CardsNotFinished", false},
        {"ShapesTrue", true},
        {"ShapesWrong", true},
        {"ShapesTime", true},
        {"ShapesFinished", false},
        {"ShapesNotFinished", false},
        {"360True", true},
        {"360Wrong", true},
        {"360Time", true},
        {"TouchNumber360", true},
        {"360Finished", false},
        {"360NotFinished", false},
        {"EmotionsTrue", true},
        {"EmotionsWrong", true},
        {"EmotionsTime", true},
        {"EmotionsTouchNumber", true},
        {"EmotionsFinished", false},
        {"EmotionsNotFinished", false},
        {kExitTime, true},
        {records::key::DayTime, false},
    };
    return columns;
}

const std::vector<std::string_view>& stamp_columns() {
    static const std::vector<std::string_view> columns = {"participant", "consent_time", "consent_version",
                                                          "app_version", "consent_participant"};
    return columns;
}

std::string export_csv(const engine::PrefsStore& prefs, ExportOptions options) {
    std::string out = "session";
    for (const auto& column : export_columns()) {
        if (left_out(column, options)) continue;
        out += ',';
        research::append_csv_field(out, column.prefix);
    }
    for (std::string_view name : stamp_columns()) {
        out += ',';
        out += name;
    }
    out += "\r\n";
    const Stamps stamps = stamps_of(prefs);
    for (const int n : records::stored_records(prefs, newest_record(prefs))) {
        out += std::to_string(n);
        for (const auto& column : export_columns()) {
            if (left_out(column, options)) continue;
            out += ',';
            const std::string key = records::session_key(column.prefix, n);
            if (!column.integer)
                research::append_csv_field(out, prefs.get_string(key));
            else if (column.prefix != kExitTime || prefs.has_key(key))
                out += std::to_string(prefs.get_int(key));
        }
        for (const std::string& field : stamp_fields(stamps, n)) {
            out += ',';
            research::append_csv_field(out, field);
        }
        out += "\r\n";
    }
    return out;
}

std::string export_json(const engine::PrefsStore& prefs, ExportOptions options) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    const Stamps stamps = stamps_of(prefs);
    for (const int n : records::stored_records(prefs, newest_record(prefs))) {
        nlohmann::ordered_json row;
        row["session"] = n;
        for (const auto& column : export_columns()) {
            if (left_out(column, options)) continue;
            const std::string key = records::session_key(column.prefix, n);
            auto& field = row[std::string(column.prefix)];
            if (!column.integer)
                field = prefs.get_string(key);
            else if (column.prefix != kExitTime || prefs.has_key(key))
                field = prefs.get_int(key);
            else
                field = nullptr;
        }
        const auto fields = stamp_fields(stamps, n);
        for (std::size_t i = 0; i < fields.size(); ++i) row[std::string(stamp_columns()[i])] = fields[i];
        rows.push_back(std::move(row));
    }
    // Texts that are not UTF-8 become U+FFFD rather than failing the whole export.
    return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace reports
