#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

namespace engine {

/// The keys as one JSON object, key → integer or string, keys sorted, UTF-8 written as is,
/// indented by 2 spaces, ending in a line feed. Bytes that are not UTF-8 become U+FFFD.
std::string prefs_to_json(const PrefsStore::Snapshot& values);

/// The same object written key by key, for keys given in byte order: what it writes is
/// handed to `flush` every few hundred kilobytes and at finish(), so memory stays small.
class PrefsJsonWriter {
public:
    using Flush = std::function<bool(std::string_view written)>;
    explicit PrefsJsonWriter(Flush flush) : flush_(std::move(flush)) {}

    /// False once a flush failed.
    bool key(std::string_view key, const PrefsStore::Value& value);
    /// Ends the object; false when some of it could not be handed over.
    bool finish();

private:
    Flush flush_;
    std::string out_;
    bool any_ = false;
    bool ok_ = true;
};

/// Reads an object written by prefs_to_json (or by hand). Every value must be a string or
/// an integer from -2147483648 to 2147483647, and no key may be named twice. On any other input returns
/// nothing and puts into `error` what is wrong, naming the offending key.
std::optional<PrefsStore::Snapshot> prefs_from_json(std::string_view text, std::string& error);

/// What a streamed read of such an object is told, key by key in the order of the file.
struct PrefsJsonVisitor {
    /// Whether `key` is named for the first time (a key named twice refuses the file).
    std::function<bool(const std::string& key)> first_time;
    /// A key with a value of an allowed kind, while nothing is wrong with the file so far.
    std::function<void(const std::string& key, const PrefsStore::Value& value)> take;
};

/// Reads the object from `in` as prefs_from_json does, without holding it: each key goes
/// to the visitor as it is read. Returns what is wrong with the file, empty when nothing:
/// the same words, and for a file with several faults the same fault, as prefs_from_json
/// (bad JSON anywhere first, then the first key named twice, a top level that is no object,
/// then the first bad value in the keys' byte order). The visitor's keys are then to be
/// dropped.
std::string read_prefs_json(std::istream& in, const PrefsJsonVisitor& visitor);

}  // namespace engine
