#pragma once

#include <cstdint>

#include "platform/store/PrefsStore.h"
#include "records/Keys.h"

namespace records {

/// The guide character the child chose on the entry screen, who speaks the hints and the
/// praise. Stored under "Guide" (and copied into each record's "GuideCount") as these
/// numbers, which the stores, the exports and the codebook keep.
enum class Guide : std::int32_t { None = 0, Girl = 1, Boy = 2 };

/// The guide the store holds; a number outside the three is neither girl nor boy.
inline Guide chosen_guide(const engine::PrefsStore& store) {
    return static_cast<Guide>(store.get_int(key::Guide));
}

inline void store_guide(engine::PrefsStore& store, Guide guide) {
    store.set_int(key::Guide, static_cast<std::int32_t>(guide));
}

}  // namespace records
