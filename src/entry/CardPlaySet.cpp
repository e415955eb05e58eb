/*
 * Stores 1 under the CardPlay key at scene start, replacing any earlier value.
 */
#include "entry/CardPlaySet.h"

#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"

namespace entry {

void CardPlaySet::start() {
    engine::prefs().set_int(records::key::CardPlay, 1);
}

}  // namespace entry
