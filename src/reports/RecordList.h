#pragma once

#include <vector>

#include "platform/ui/Selectable.h"

namespace engine {
class GameObject;
}
namespace ui {
class Button;
class RectTransform;
class Text;
}  // namespace ui

namespace reports {

/// A vertical list of equally tall rows inside a viewport (the object it sits on). A
/// finger dragged over the list scrolls it and settles on a row when lifted; ScrollUp and ScrollDown move it
/// by a page for the big arrow buttons. Rows not wholly inside the viewport are hidden, since the toolkit
/// does not clip, so a row is either shown whole or not at all.
class RecordList : public ui::Selectable {
public:
    ui::RectTransform* content = nullptr;   ///< holds the rows; its top is pinned to the viewport's top
    std::vector<engine::GameObject*> rows;  ///< row k at k * row_height below the top
    float row_height = 180;                 ///< layout units, gap included
    ui::Text* position_label = nullptr;     ///< "Kayıt 1–4 / 40", optional
    ui::Button* up_button = nullptr;        ///< optional; not interactable at the top
    ui::Button* down_button = nullptr;      ///< optional; not interactable at the end

    /// Scrolls back by a page (towards record 1).
    void ScrollUp();
    /// Scrolls on by a page.
    void ScrollDown();
    /// Scrolls so that `offset` layout units of the rows lie above the viewport (clamped).
    void scroll_to(float offset);
    /// Brings row k into view.
    void show_row(int k);

    float offset() const { return offset_; }
    float max_offset() const;
    /// Rows wholly visible at the current offset: [first, last], empty when first > last.
    int first_visible() const;
    int last_visible() const;

    void on_pointer_down(const ui::Pointer& pointer) override;
    void on_pointer_drag(const ui::Pointer& pointer) override;
    void on_pointer_up(const ui::Pointer& pointer, bool over) override;

    const engine::Operations& operations() const override;

protected:
    void start() override;

private:
    float viewport_height() const;
    int rows_per_page() const;
    void lay_out();
    float pixels_per_unit() const;

    float offset_ = 0;
    float drag_start_offset_ = 0;
    float drag_start_y_ = 0;
};

}  // namespace reports
