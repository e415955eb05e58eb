/*
 * Runs the export command and turns each usable CSV line after the header into an ExportedEvent.
 */
#include "support/ExportedEvents.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/RunProcess.h"

namespace testing_support {

namespace {

// Knows no quoting, and an empty field at the end of a line gives no cell: "a,b," yields two.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
}

}  // namespace

std::vector<ExportedEvent> exported_events(const std::string& data_folder, bool with_touches) {
    const auto out = run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data_folder});
    EXPECT_EQ(out.exit_code, 0) << out.errors;
    std::vector<ExportedEvent> events;
    std::stringstream in(out.output);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto c = split(line);
        // Index 7 is the highest read unconditionally, so a line needs eight cells. Index 5 is the
        // kind.
        if (c.size() < 8 || (!with_touches && c[5] == "touch")) continue;
        ExportedEvent event{std::stoll(c[0]), std::stoll(c[3]), c[4], c[5], c[7]};
        // Shorter lines keep the stimulus and answer empty.
        if (c.size() > 12) {
            event.stimulus = c[11];
            event.answer = c[12];
        }
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace testing_support
