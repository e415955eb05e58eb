// The store's JSON import: any text is accepted or refused with a reason, never a crash;
// what is accepted keeps the promised value types and comes back unchanged through export.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/PrefsJson.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto values = engine::prefs_from_json(text, error);
    if (!values) {
        require(!error.empty(), "a refusal says why");
        return 0;
    }
    const std::string exported = engine::prefs_to_json(*values);
    require(!exported.empty() && exported.back() == '\n', "the export ends in a line feed");
    std::string again_error;
    const auto again = engine::prefs_from_json(exported, again_error);
    require(again.has_value(), "an export is accepted again");
    require(*again == *values, "accepted keys round-trip through the export");
    require(engine::prefs_to_json(*again) == exported, "the export is stable");
    return 0;
}
