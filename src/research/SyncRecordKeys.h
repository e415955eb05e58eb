#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace research {

/// A session key read as one record's field: the prefix and the record's number.
struct RecordField {
    std::string_view prefix;
    std::int64_t record = 0;
};

/// Every reading of `key` as a record's field ("TouchNumber3601" is both "TouchNumber" of
/// record 3601 and "TouchNumber360" of record 1); none for a key of no record.
std::vector<RecordField> record_fields(std::string_view key);

/// Whether the field identifies the child (its name, the adult's free text), as the
/// records' schema table says: such fields never leave the device.
bool identifies_child(std::string_view prefix);

}  // namespace research
