#include "platform/ui/Listeners.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

void Listeners::add(engine::Component& target, std::string operation) {
    entries_.push_back({&target, std::move(operation), {}});
}

void Listeners::add(std::function<void()> call) {
    entries_.push_back({nullptr, {}, std::move(call)});
}

void Listeners::run() const {
    // A listener may add listeners or load a scene; walk a copy.
    const std::vector<Entry> entries = entries_;
    for (const Entry& entry : entries) {
        if (entry.call) {
            entry.call();
        } else if (entry.target && !entry.target->object().gone()) {
            entry.target->call(entry.operation);
        }
    }
}

}  // namespace ui
