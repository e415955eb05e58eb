#include "reports/RecordList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace reports {

void RecordList::start() {
    fit_rows();
    lay_out();
}

void RecordList::update() {
    if (viewport_height() == laid_out_height_) return;
    const int first = std::max(0, first_visible());
    fit_rows();
    offset_ = std::clamp(static_cast<float>(first) * row_height, 0.0f, max_offset());
    lay_out();
}

void RecordList::fit_rows() {
    if (min_row_height <= 0) return;
    const float height = viewport_height();
    const float fitting = std::floor(height / min_row_height + 0.001f);
    row_height = fitting >= 1 ? height / fitting : min_row_height;
}

float RecordList::viewport_height() const {
    const auto* rect = object().get<ui::RectTransform>();
    return rect ? rect->size().y : 0;
}

int RecordList::rows_per_page() const {
    return std::max(1, static_cast<int>(viewport_height() / row_height));
}

// The last page starts at a row's top, so the list never opens on a gap above a row.
float RecordList::max_offset() const {
    return std::max(0.0f, static_cast<float>(record_count - rows_per_page()) * row_height);
}

// A small tolerance keeps a row that touches the bottom edge by rounding visible.
int RecordList::first_visible() const {
    return static_cast<int>(std::ceil(offset_ / row_height - 0.001f));
}

int RecordList::last_visible() const {
    const int last = static_cast<int>(std::floor((offset_ + viewport_height()) / row_height + 0.001f)) - 1;
    // No more records at once than there are rows to show them.
    const int by_rows = first_visible() + static_cast<int>(rows.size()) - 1;
    return std::min({last, record_count - 1, by_rows});
}

int RecordList::record_of(int row) const {
    return row >= 0 && row < static_cast<int>(bound_.size()) ? bound_[row] : 0;
}

void RecordList::set_record_count(int count) {
    record_count = std::max(count, 0);
    std::fill(bound_.begin(), bound_.end(), 0);
    scroll_to(offset_);
}

void RecordList::scroll_to(float offset) {
    offset_ = std::clamp(offset, 0.0f, max_offset());
    lay_out();
}

// A page is counted in whole rows from the row at the top, not added to the offset, so
// that thousands of pages do not add up rounding errors and skip a record.
void RecordList::ScrollUp() {
    scroll_to((std::round(offset_ / row_height) - static_cast<float>(rows_per_page())) * row_height);
}

void RecordList::ScrollDown() {
    scroll_to((std::round(offset_ / row_height) + static_cast<float>(rows_per_page())) * row_height);
}

void RecordList::show_row(int k) {
    const float top = static_cast<float>(k) * row_height;
    if (top < offset_)
        scroll_to(top);
    else if (top + row_height > offset_ + viewport_height())
        scroll_to(top + row_height - viewport_height());
}

void RecordList::lay_out() {
    laid_out_height_ = viewport_height();
    if (content) {
        content->anchored_position.y = offset_;
        content->size_delta.y = row_height * static_cast<float>(record_count);
    }
    const int first = first_visible();
    const int last = last_visible();
    const int pool = static_cast<int>(rows.size());
    std::vector<int> wanted(rows.size(), -1);
    for (int k = std::max(first, 0); k <= last; ++k) wanted[k % pool] = k;
    bound_.resize(rows.size(), 0);
    for (int row = 0; row < pool; ++row) {
        if (rows[row]) rows[row]->set_active(wanted[row] >= 0);
        if (wanted[row] >= 0) place_row(row, wanted[row]);
    }
    if (up_button) up_button->interactable = offset_ > 0;
    if (down_button) down_button->interactable = offset_ < max_offset();
    if (!position_label) return;
    position_label->text = record_count <= 0
                               ? std::string()
                               : "Kayıt " + std::to_string(first + 1) + "–" + std::to_string(last + 1) +
                                     " / " + std::to_string(record_count);
}

void RecordList::place_row(int row, int record) {
    if (auto* rect = rows[row] ? rows[row]->get<ui::RectTransform>() : nullptr) {
        rect->anchored_position.y = -row_height * static_cast<float>(record);
        rect->size_delta.y = row_height;
    }
    const int number = number_at(record);
    if (bound_[row] == number) return;
    bound_[row] = number;
    if (on_bind) on_bind(row, number);
}

int RecordList::number_at(int place) const {
    if (record_numbers.empty()) return place + 1;
    return place < static_cast<int>(record_numbers.size()) ? record_numbers[place] : 0;
}

float RecordList::pixels_per_unit() const {
    const ui::Canvas* canvas = ui::Canvas::of(object());
    return canvas ? canvas->scale_factor(engine::current().input().screen_size()) : 1.0f;
}

void RecordList::on_pointer_down(const ui::Pointer& pointer) {
    drag_start_offset_ = offset_;
    drag_start_y_ = pointer.position.y;
}

// Screen pixels grow downward; a finger moving up pulls later records into view.
void RecordList::on_pointer_drag(const ui::Pointer& pointer) {
    const float moved_units = (drag_start_y_ - pointer.position.y) / pixels_per_unit();
    scroll_to(drag_start_offset_ + moved_units);
}

// A released drag settles on the nearest row, so no row stays half hidden.
void RecordList::on_pointer_up(const ui::Pointer& /*pointer*/, bool /*over*/) {
    scroll_to(std::round(offset_ / row_height) * row_height);
}

const engine::Operations& RecordList::operations() const {
    static const auto table = engine::Operations::of<RecordList>(
        "RecordList", {{"ScrollUp", &RecordList::ScrollUp}, {"ScrollDown", &RecordList::ScrollDown}});
    return table;
}

}  // namespace reports
