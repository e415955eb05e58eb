#include "reports/RecordChart.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/RecordSchema.h"

namespace reports {

namespace {

void show(RecordChart::Bar& bar, int count, int scale, float full_width) {
    if (bar.bar) bar.bar->size_delta.x = RecordChart::bar_width(count, scale, full_width);
    if (bar.number) bar.number->text = std::to_string(count);
}

}  // namespace

float RecordChart::bar_width(int count, int scale, float full_width) {
    if (count < 1 || scale < 1) return 0;
    return full_width * static_cast<float>(std::min(count, scale)) / static_cast<float>(scale);
}

// Each game has its own scale, its goal, widened when a count goes beyond it, so a full
// green bar reads "completed" and no bar runs out of its place.
void RecordChart::fill() {
    const engine::PrefsStore& prefs = engine::prefs();
    for (int g = 0; g < kGames; ++g) {
        const int rights = prefs.get_int(records::session_key(*kKeys[g].right, session));
        const int wrongs = prefs.get_int(records::session_key(*kKeys[g].wrong, session));
        const int scale = std::max({kKeys[g].goal, rights, wrongs});
        show(right[g], rights, scale, full_width);
        show(wrong[g], wrongs, scale, full_width);
    }
}

}  // namespace reports
