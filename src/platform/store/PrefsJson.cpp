/*
 * Streams preferences to and from one JSON object. Writing gathers entries in a buffer that goes
 * to the flush callback once it is large enough, and again at the end. Reading lets the JSON
 * parser drive KeyReader, which passes acceptable top-level values to the visitor at once but
 * reports faults only after the parse. A visitor may therefore have received keys from a file that
 * is refused in the end, which is why prefs_from_json drops its partial snapshot.
 */
#include "platform/store/PrefsJson.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/services/JsonText.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kPiece = 256 * 1024;

/// Follows the parser's events, keeping for each top-level key only what is needed to
/// take it or to say what is wrong with it.
class KeyReader : public nlohmann::json_sax<Json> {
public:
    explicit KeyReader(const PrefsJsonVisitor& visitor) : visitor_(visitor) {}

    bool null() override { return scalar("a value of type null"); }
    bool boolean(bool) override { return scalar("a value of type boolean"); }
    // The parser sends integers with a minus sign here and the others to number_unsigned, so
    // 2147483647 is taken there and 2147483648 refused there.
    bool number_integer(number_integer_t value) override {
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            return taken(static_cast<std::int32_t>(value), "number");
        return scalar("the integer " + Json(value).dump() + ", which is outside 32 bits", "number");
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return taken(static_cast<std::int32_t>(value), "number");
        return scalar("the integer " + Json(value).dump() + ", which is outside 32 bits", "number");
    }
    bool number_float(number_float_t value, const string_t&) override {
        return scalar("the number " + Json(value).dump() + ", which is not an integer", "number");
    }
    bool string(string_t& value) override { return taken(std::move(value), "string"); }
    bool binary(binary_t&) override { return scalar("a value of type binary", "binary"); }
    bool start_object(std::size_t) override { return open("object"); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open("array"); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        // Top-level keys are met at depth 1. Names inside a nested object come deeper and must not
        // replace key_, which still names the outer key.
        if (depth_ != 1) return true;
        key_ = std::move(name);
        if (duplicate_.empty() && !visitor_.first_time(key_)) duplicate_ = key_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
        syntax_ = std::string("not valid JSON: ") + failure.what();
        return false;
    }

    std::string error() const {
        if (!syntax_.empty()) return syntax_;
        if (!duplicate_.empty()) return "key \"" + duplicate_ + "\" is named twice";
        // Checked before bad_value_ because the elements of a top-level array also sit at depth 1:
        // [null] records a bad value too, yet the array is the fault to name.
        if (top_ != "object") return "the top level must be an object of keys, found " + top_;
        return bad_value_;
    }

private:
    bool wrong() const { return !syntax_.empty() || !duplicate_.empty() || !bad_value_.empty(); }

    // A value at the top level is the document; one at depth 1 a key's.
    bool scalar(const std::string& found, const char* type = nullptr) {
        // Without a type, the last word of the description serves: "a value of type null" gives
        // "null". Numbers pass theirs, since their descriptions end in words such as "bits".
        if (depth_ == 0) top_ = type ? type : found.substr(found.rfind(' ') + 1);
        if (depth_ == 1) refuse(found);
        return true;
    }
    bool taken(PrefsStore::Value value, const char* type) {
        if (depth_ == 0) top_ = type;
        if (depth_ == 1 && !wrong()) visitor_.take(key_, value);
        return true;
    }
    bool open(const char* type) {
        if (depth_ == 0) top_ = type;
        if (depth_ == 1) refuse(std::string("a value of type ") + type);
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    // The first bad value in the keys' order is the one named, as when the file was read whole.
    void refuse(const std::string& found) {
        // With "b": null followed by "a": [], the second refusal replaces the first because "a"
        // sorts lower, so the message names "a".
        if (!bad_key_ || key_ < *bad_key_) {
            bad_key_ = key_;
            bad_value_ = "key \"" + key_ + "\": expected a string or a 32-bit integer, found " + found;
        }
    }

    const PrefsJsonVisitor& visitor_;
    int depth_ = 0;
    std::string top_, key_, syntax_, duplicate_, bad_value_;
    std::optional<std::string> bad_key_;
};

}  // namespace

bool PrefsJsonWriter::key(std::string_view key, const PrefsStore::Value& value) {
    out_ += any_ ? ",\n  " : "{\n  ";
    any_ = true;
    append_json_text(out_, key);
    out_ += ": ";
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        char digits[16];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, *number).ptr);
    } else {
        append_json_text(out_, std::get<std::string>(value));
    }
    // Checked after a whole entry, so a piece can exceed kPiece by part of one. After a failed
    // flush the callback is not called again, but the buffer is still cleared to keep memory
    // bounded.
    if (out_.size() >= kPiece) {
        ok_ = ok_ && flush_(out_);
        out_.clear();
    }
    return ok_;
}

bool PrefsJsonWriter::finish() {
    out_ += any_ ? "\n}\n" : "{}\n";
    ok_ = ok_ && flush_(out_);
    out_.clear();
    return ok_;
}

std::string prefs_to_json(const PrefsStore::Snapshot& values) {
    std::string text;
    PrefsJsonWriter writer([&text](std::string_view written) {
        text += written;
        return true;
    });
    // The snapshot is a sorted map, so the keys come out in byte order.
    for (const auto& [key, value] : values) writer.key(key, value);
    writer.finish();
    return text;
}

std::string read_prefs_json(std::istream& in, const PrefsJsonVisitor& visitor) {
    KeyReader reader(visitor);
    // The result can be ignored because parse_error keeps the message. The other handlers return
    // true even after a fault, so the parse reaches any later bad JSON, which error() ranks first.
    Json::sax_parse(in, &reader);
    return reader.error();
}

std::optional<PrefsStore::Snapshot> prefs_from_json(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    PrefsStore::Snapshot values;
    // Kept apart from values, which lacks refused keys: in {"a": null, "a": 1} the second "a" must
    // still count as a repeat.
    std::set<std::string, std::less<>> seen;
    error = read_prefs_json(
        in, {.first_time = [&](const std::string& key) { return seen.insert(key).second; },
             .take = [&](const std::string& key,
                         const PrefsStore::Value& value) { values.insert_or_assign(key, value); }});
    if (!error.empty()) return std::nullopt;
    return values;
}

}  // namespace engine
