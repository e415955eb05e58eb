#include "games/throwing/Practice180Link.h"

#include "games/throwing/throw360.h"
#include "platform/engine/Engine.h"

namespace games::throwing {

const engine::Operations& Practice180Link::operations() const {
    static const auto table = engine::Operations::of<Practice180Link>(
        "Practice180Link", {{"OpenPractice", &Practice180Link::OpenPractice},
                            {"LeavePractice", &Practice180Link::LeavePractice}});
    return table;
}

void Practice180Link::OpenPractice() {
    // Records the leave and asks for "Router360"; the later request below replaces it.
    if (t360) t360->Router360Button();
    engine::current().load_scene("180");
}

void Practice180Link::LeavePractice() {
    engine::current().load_scene("360");
}

}  // namespace games::throwing
