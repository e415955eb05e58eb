#include "research/ConsentExport.h"

#include <nlohmann/json.hpp>

#include "platform/store/ResearchTables.h"
#include "research/CsvField.h"

namespace research {

namespace {

std::vector<engine::ConsentRow> consents_of(const engine::ResearchTables* tables) {
    return tables ? tables->consents() : std::vector<engine::ConsentRow>{};
}

std::string status_of(const engine::ConsentRow& consent) {
    if (!consent.for_child) return "device";
    return consent.participant.empty() ? "unclaimed" : "child";
}

}  // namespace

const std::vector<std::string_view>& consent_columns() {
    static const std::vector<std::string_view> columns = {"consent", "accepted_at", "text_version",
                                                          "participant", "status"};
    return columns;
}

std::string consents_csv(const engine::ResearchTables* tables) {
    std::string out;
    for (std::size_t i = 0; i < consent_columns().size(); ++i) {
        if (i) out += ',';
        out += consent_columns()[i];
    }
    out += "\r\n";
    for (const engine::ConsentRow& consent : consents_of(tables)) {
        out += std::to_string(consent.id);
        const std::string status = status_of(consent);
        for (const std::string* field :
             {&consent.accepted_at, &consent.text_version, &consent.participant, &status}) {
            out += ',';
            append_csv_field(out, *field);
        }
        out += "\r\n";
    }
    return out;
}

std::string consents_json(const engine::ResearchTables* tables) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const engine::ConsentRow& consent : consents_of(tables)) {
        nlohmann::ordered_json row;
        row["consent"] = consent.id;
        row["accepted_at"] = consent.accepted_at;
        row["text_version"] = consent.text_version;
        row["participant"] = consent.participant;
        row["status"] = status_of(consent);
        rows.push_back(std::move(row));
    }
    return rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace research
