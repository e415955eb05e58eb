/*
 * Builds the names of an export's files from a stamp and recognises such names again by pattern.
 * The builders insert the stamp unchecked, while is_written_name accepts only eight digits, a
 * hyphen and six digits, so a changed name needs its pattern changed with it.
 */
#include "research/ExportFiles.h"

#include <regex>

namespace research::export_files {

std::string records_name(const std::string& when, bool pseudonymous) {
    return "oyunlab-kayitlar" + std::string(pseudonymous ? "-adsiz" : "") + "-" + when + ".csv";
}

std::string events_name(const std::string& when) {
    return "oyunlab-olaylar-" + when + ".csv";
}

std::string plays_name(const std::string& when) {
    return "oyunlab-oyunlar-" + when + ".csv";
}

std::string workbook_name(const std::string& when, bool pseudonymous) {
    return "oyunlab-tablolar" + std::string(pseudonymous ? "-adsiz" : "") + "-" + when + ".xlsx";
}

bool is_written_name(const std::string& name) {
    static const std::regex kNames(R"(oyunlab-(kayitlar(-adsiz)?|olaylar|oyunlar)-[0-9]{8}-[0-9]{6}\.csv)");
    static const std::regex kWorkbook(R"(oyunlab-tablolar(-adsiz)?-[0-9]{8}-[0-9]{6}\.xlsx)");
    return name == kPackage || std::regex_match(name, kNames) || std::regex_match(name, kWorkbook);
}

}  // namespace research::export_files
