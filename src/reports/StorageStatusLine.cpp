#include "reports/StorageStatusLine.h"

#include <utility>

#include "platform/services/StorageStatus.h"
#include "platform/ui/Text.h"
#include "reports/ServerPanel.h"

namespace reports {

void StorageStatusLine::start() {
    if (!source) source = [] { return with_sync_status(engine::storage_status()); };
    known_ = source();
    // An outcome written as the screen opened (an unfinished erasure) comes first.
    if (statusText && statusText->text.empty() && !known_.empty()) show(known_);
}

void StorageStatusLine::update() {
    if (!source || !statusText) return;
    std::string now = source();
    if (now == known_) return;
    known_ = std::move(now);
    // The line is still empty or still says what this wrote: nobody else has told anything since.
    const bool ours = statusText->text.empty() || (wrote_ && statusText->text == written_);
    if (ours && !known_.empty()) show(known_);
}

void StorageStatusLine::show(std::string text) {
    written_ = text;
    wrote_ = true;
    statusText->text = std::move(text);
}

}  // namespace reports
