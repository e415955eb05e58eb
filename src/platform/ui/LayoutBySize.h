#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Builders.h"

namespace ui {

class RectTransform;

/// Moves elements between two layouts by the height of their canvas in layout units,
/// checked every frame: below `short_below` units each element takes its short rectangle,
/// otherwise its tall one. A screen too short for a column of buttons (a phone held
/// sideways) then lays them out otherwise instead of shrinking them.
class LayoutBySize : public engine::Component {
public:
    struct Entry {
        RectTransform* element = nullptr;
        Rect tall;
        Rect short_rect;
    };
    std::vector<Entry> entries;
    float short_below = 0;

    /// Takes the element's current rectangle as its tall one.
    void add(engine::GameObject& element, const Rect& short_rect);
    bool is_short() const { return short_; }

protected:
    void start() override { update(); }
    void update() override;

private:
    bool short_ = false;
    bool applied_ = false;
};

}  // namespace ui
