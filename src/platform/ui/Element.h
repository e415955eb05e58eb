#pragma once

#include "platform/engine/Component.h"

namespace render {
class DrawList;
}

namespace ui {

struct Placement;
class Selectable;

/// What an element draws into.
struct DrawContext {
    render::DrawList& list;
    double time = 0;  ///< seconds of unscaled time, for blinking carets
};

/// Base of every visible or touchable UI component. Elements on one object draw in the
/// order they were added, before the object's children.
class Element : public engine::Component {
public:
    /// Takes touches: when off, touches pass through to what lies below.
    bool raycast_target = true;

    virtual void draw(DrawContext& /*context*/, const Placement& /*placement*/) {}
    virtual Selectable* as_selectable() { return nullptr; }
};

}  // namespace ui
