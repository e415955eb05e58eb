/*
 * Writes consents as one table, either from tables in memory (export_consents) or row by row from
 * a store (stream_consents). Both paths go through write_consent, so their rows have the same
 * cells in the same order.
 */
#include "research/ConsentExport.h"

#include <charconv>

#include "platform/store/ResearchTables.h"
#include "platform/store/StoreReader.h"

namespace research {

namespace {

// for_child decides first: a device consent stays "device" whatever its participant holds.
std::string_view status_of(const engine::ConsentRow& consent) {
    if (!consent.for_child) return "device";
    return consent.participant.empty() ? "unclaimed" : "child";
}

// The whole text must be a number: "3" gives 3, while "", "3a" (parsing stops before the a) and a
// number too large for 64 bits give a missing cell.
void version(TableWriter& writer, std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        writer.missing();
    else
        writer.integer(value);
}

void write_consent(TableWriter& writer, const engine::ConsentRow& consent) {
    writer.integer(consent.id);
    writer.text_or_missing(consent.accepted_at);
    version(writer, consent.text_version);
    writer.text_or_missing(consent.participant);
    writer.text(status_of(consent));
    writer.end_row();
}

}  // namespace

bool stream_consents(engine::StoreReader& store, TableWriter& writer) {
    const bool read = store.for_each_consent([&](const engine::ConsentRow& consent) {
        write_consent(writer, consent);
        return writer.ok();
    });
    // Finished even after a failed read, and ok() is asked again afterwards so that a failure
    // while finishing counts too.
    writer.finish();
    return read && writer.ok();
}

std::string export_consents(const engine::ResearchTables* tables, ExportFormat format, ExportInfo info) {
    const ExportTable& table = consents_table();
    TableWriter writer(format, table, TableWriter::all_columns(table), std::move(info));
    if (!tables) return writer.finish();
    for (const engine::ConsentRow& consent : tables->consents()) write_consent(writer, consent);
    return writer.finish();
}

}  // namespace research
