#pragma once

#include <functional>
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

/// A vertical list of `record_count` equally tall rows inside a viewport (the object it
/// sits on). A finger dragged over the list scrolls it and settles on a row when lifted;
/// ScrollUp and ScrollDown move it by a page for the big arrow buttons. Rows not wholly
/// inside the viewport are hidden, since the toolkit does not clip, so a row is either
/// shown whole or not at all.
///
/// Only a few row objects exist, however many records there are: record k is shown by
/// row k % rows.size(), moved to its place, and on_bind is called whenever a row starts
/// showing another record, so opening, scrolling and leaving cost the same for ten
/// records or ten thousand.
///
/// With a min_row_height, the rows share the viewport's height: as many as fit at that
/// height, each stretched a little so that no gap is left below the last. The list lays
/// itself out again when the viewport's height changes (a resized window), keeping the
/// first record in view.
class RecordList : public ui::Selectable {
public:
    ui::RectTransform* content = nullptr;   ///< holds the rows; its top is pinned to the viewport's top
    std::vector<engine::GameObject*> rows;  ///< the recycled row objects
    int record_count = 0;  ///< records in the list; record k lies k * row_height below the top
    /// The record number at each place of the list; empty: place k shows record k + 1.
    std::vector<int> record_numbers;
    float row_height = 180;    ///< layout units, gap included; set by the list when min_row_height is
    float min_row_height = 0;  ///< 0: rows keep row_height
    /// Fills row `row` with record number `session` when it starts showing it.
    std::function<void(int row, int session)> on_bind;
    ui::Text* position_label = nullptr;  ///< "Kayıt 1–4 / 40", optional
    ui::Button* up_button = nullptr;     ///< optional; not interactable at the top
    ui::Button* down_button = nullptr;   ///< optional; not interactable at the end

    /// Scrolls back by a page (towards record 1).
    void ScrollUp();
    /// Scrolls on by a page.
    void ScrollDown();
    /// Scrolls so that `offset` layout units of the rows lie above the viewport (clamped).
    void scroll_to(float offset);
    /// The list now holds `count` records: every shown row is bound again, so it shows the
    /// store as it is now.
    void set_record_count(int count);
    /// Brings row k into view.
    void show_row(int k);

    float offset() const { return offset_; }
    float max_offset() const;
    /// Records (0-based) wholly visible at the current offset: [first, last], empty when first > last.
    int first_visible() const;
    int last_visible() const;
    /// The record number row `row` shows; 0 when it shows none.
    int record_of(int row) const;

    void on_pointer_down(const ui::Pointer& pointer) override;
    void on_pointer_drag(const ui::Pointer& pointer) override;
    void on_pointer_up(const ui::Pointer& pointer, bool over) override;

    const engine::Operations& operations() const override;

protected:
    void start() override;
    void update() override;

private:
    /// Sets row_height so that a whole number of rows fills the viewport.
    void fit_rows();
    float viewport_height() const;
    int rows_per_page() const;
    void lay_out();
    float pixels_per_unit() const;

    void place_row(int row, int record);
    int number_at(int place) const;

    std::vector<int> bound_;  // per row: the record number shown, 0: none
    float offset_ = 0;
    float drag_start_offset_ = 0;
    float drag_start_y_ = 0;
    float laid_out_height_ = -1;  // viewport height of the last lay_out
};

}  // namespace reports
