/*
 * Finds the element that reacts to a touch by climbing from an object towards the root.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"

namespace ui {

Selectable* selectable_of(engine::GameObject& object) {
    // A non-interactable selectable ends the search too, so one above it is not returned instead.
    for (engine::Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& component : t->object().components())
            if (auto* element = dynamic_cast<Element*>(component.get()))
                if (Selectable* selectable = element->as_selectable()) return selectable;
    return nullptr;
}

}  // namespace ui
