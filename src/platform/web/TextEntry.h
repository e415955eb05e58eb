#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/render/DrawList.h"

namespace web {

/// A tablet shows its own keyboard (with every Turkish letter) only for a real text field,
/// so the browser build edits the focused input field through an HTML input placed over it.

/// Shows the HTML input exactly over the field's rectangle on screen (layout points, the
/// page's CSS pixels) holding the field's text, and focuses it; `hidden` types it as a
/// password field's dots (a supervisor code).
void show_text_entry(std::string_view text, const render::RectF& field, bool hidden);
/// Moves the shown input with its field (a resize, a zoom, a turned tablet); nothing is
/// handed to the page while the rectangle stays the same.
void place_text_entry(const render::RectF& field);
void hide_text_entry();
/// Whether the HTML input holds `text` as of the last edit taken (the game may have changed
/// its field since, as a wrong code empties it).
bool text_entry_holds(std::string_view text);

/// What was typed since the last call: code points deleted from the end, then text added.
struct TextEdit {
    int backspaces = 0;
    std::string inserted;
    bool enter = false;
};
std::optional<TextEdit> take_text_edit();

/// The edit that turns one text into the other (keeping their common start, cut at a
/// code point boundary).
TextEdit edit_between(std::string_view before, std::string_view after);

}  // namespace web
