/*
 * Keeps a selected index within the options and shows the matching text in the caption. A click
 * builds the open list from ordinary panels and buttons under the canvas root, and a click on an
 * option goes through set_value and then hide. Whether the list is open is known only from list_,
 * so the code that closes it clears list_, blocker_ and items_ together.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace ui {

void Dropdown::set_value(int index) {
    // Compared after clamping: with three options and value 2, set_value(7) stays at 2 and runs no
    // listener.
    const int before = value_;
    set_value_without_notify(index);
    if (value_ != before) changed_.run();
}

void Dropdown::set_value_without_notify(int index) {
    value_ = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    refresh_caption();
}

Dropdown& Dropdown::on_value_changed(engine::Component& target, std::string operation) {
    changed_.add(target, std::move(operation));
    return *this;
}

Dropdown& Dropdown::on_value_changed(std::function<void()> listener) {
    changed_.add(std::move(listener));
    return *this;
}

void Dropdown::refresh_caption() {
    // With no options the value is 0, which fails this check, so the caption is emptied.
    if (caption) caption->text = value_ < static_cast<int>(options.size()) ? options[value_] : std::string();
}

void Dropdown::on_pointer_click(const Pointer&) {
    if (is_open())
        hide();
    else
        show();
}

void Dropdown::show() {
    // A second list would overwrite the pointers to the first, and the row height below divides by
    // the option count.
    if (is_open() || options.empty()) return;
    Canvas* canvas = Canvas::of(object());
    const engine::Vec2 screen = engine::Engine::current().input().screen_size();
    const auto placement = place(object(), screen);
    if (!canvas || !placement) return;

    // The list hangs from the canvas root so that it is drawn over everything else.
    const float k = canvas->scale_factor(screen);
    const render::RectF px = placement->pixels;
    // Pixels count down from the top of the screen and layout units up from the bottom, hence the
    // flip.
    const float left = px.x / k, top = (screen.y - px.y) / k, width = px.w / k, room = screen.y / k;
    const float pad = 12, count = static_cast<float>(options.size());
    // Long lists get shorter rows so that every option stays on screen.
    const float row = std::min(px.h / k, (room - 2 * pad - 16) / count);
    const float height = row * count + 2 * pad;
    const float below = top - px.h / k - height, above = top;
    // Below the control if it fits, else above, else moved to stay on screen, covering the control
    // if it must.
    const float bottom = below >= 0               ? below
                         : above + height <= room ? above
                                                  : std::clamp(below, 0.0f, room - height);

    engine::Scene& scene = object().scene();
    engine::GameObject& root = canvas->object();
    // Alpha 0 draws nothing, but the panel still takes touches. Made before the list, it lies
    // under it and catches only touches beside it.
    blocker_ = &panel(scene, root, object().name() + " Blocker", stretch(), {0, 0, 0, 0}).object();
    button_on(*blocker_).on_click([this] { hide(); });

    Image& box = panel(scene, root, object().name() + " List",
                       anchor_bottom_left({left, bottom}, {width, height}), theme().panel);
    box.corner_radius = theme().radius * 0.6f;
    box.drop_shadow = true;
    list_ = &box.object();
    items_.clear();
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const Rect place = anchor_top_left({pad, -pad - row * i}, {width - 2 * pad, row});
        Image& item =
            panel(scene, *list_, "Item " + std::to_string(i), place,
                  i == value_ ? engine::Color{1.0f, 0.90f, 0.55f, 1} : engine::Color{1, 1, 1, 0.01f});
        item.corner_radius = theme().radius * 0.4f;
        button_on(item.object()).on_click([this, i] {
            set_value(i);
            hide();
        });
        Text& label = text(scene, item.object(), "Text", stretch({24, 0, 24, 0}), options[i],
                           caption ? caption->font_size : theme().body_size);
        label.align = HAlign::Left;
        items_.push_back(&item.object());
    }
}

void Dropdown::hide() {
    if (!is_open()) return;
    engine::Engine& engine = engine::Engine::current();
    // Either object may already have been destroyed by other code.
    if (!blocker_->gone()) engine.destroy(*blocker_);
    if (!list_->gone()) engine.destroy(*list_);
    blocker_ = list_ = nullptr;
    items_.clear();
}

engine::GameObject* Dropdown::option_object(int index) const {
    if (!is_open() || index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[index];
}

void Dropdown::on_destroy() {
    // Only forgets the objects; hide() is what destroys them.
    blocker_ = list_ = nullptr;
    items_.clear();
}

}  // namespace ui
