#include "games/throwing/Practice180Link.h"

#include "games/throwing/throw360.h"
#include "platform/engine/Engine.h"
#include "records/WayOut.h"

namespace games::throwing {

const engine::Operations& Practice180Link::operations() const {
    static const auto table = engine::Operations::of<Practice180Link>(
        "Practice180Link", {{"OpenPractice", &Practice180Link::OpenPractice},
                            {"LeavePractice", &Practice180Link::LeavePractice}});
    return table;
}

void Practice180Link::OpenPractice() {
    // Records the leave and asks for "Router360"; the later request below replaces it.
    if (t360) t360->leave_for_router(records::way_out::Practice);
    engine::current().load_scene("180");
}

void Practice180Link::LeavePractice() {
    // Back to the menu, not into a new play of "360": that play would write into the
    // record of the play just left.
    engine::current().load_scene("Router360");
}

}  // namespace games::throwing
