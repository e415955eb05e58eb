/*
 * Turns what is typed into the page's input into edits the game can apply to its own field.
 * g_shown holds the text last exchanged with the page: showing the input sets it, and each edit
 * taken is the difference from it and then replaces it. The input must therefore be shown before
 * edits are taken, or the first one is measured against stale text.
 */
#include "platform/web/TextEntry.h"

#include <emscripten.h>

#include <cstdlib>

namespace web {

namespace {

std::string g_shown;     // the field's text as last handed over
render::RectF g_placed;  // where the input was last put

bool same_place(const render::RectF& a, const render::RectF& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void place(const render::RectF& field) {
    g_placed = field;
    EM_ASM({ Module.oyunlabPage.placeTextEntry($0, $1, $2, $3); }, field.x, field.y, field.w, field.h);
}

bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int code_points(std::string_view text) {
    int count = 0;
    for (char c : text)
        if (!continuation_byte(c)) ++count;
    return count;
}

}  // namespace

// Bytes are compared first, then the common length steps back while it would split a character in
// either text. From "aç" to "aö" two bytes match (a and the shared C3) and the third is a
// continuation byte, so the length drops to 1: one backspace, then "ö" inserted.
TextEdit edit_between(std::string_view before, std::string_view after) {
    std::size_t common = 0;
    while (common < before.size() && common < after.size() && before[common] == after[common]) ++common;
    while (common > 0 && common < before.size() && continuation_byte(before[common])) --common;
    while (common > 0 && common < after.size() && continuation_byte(after[common])) --common;
    return {.backspaces = code_points(before.substr(common)), .inserted = std::string(after.substr(common))};
}

void show_text_entry(std::string_view text, const render::RectF& field, bool hidden) {
    g_shown = std::string(text);
    place(field);
    EM_ASM({ Module.oyunlabPage.showTextEntry(UTF8ToString($0), $1); }, g_shown.c_str(), hidden);
}

void place_text_entry(const render::RectF& field) {
    if (!same_place(field, g_placed)) place(field);
}

bool text_entry_holds(std::string_view text) {
    return g_shown == text;
}

void hide_text_entry() {
    EM_ASM({ Module.oyunlabPage.hideTextEntry(); });
}

std::optional<TextEdit> take_text_edit() {
    char* value = reinterpret_cast<char*>(EM_ASM_INT({
        const entry = Module.oyunlabPage.takeTextEntry();
        return entry === null ? 0 : stringToNewUTF8(entry);
    }));  // wasm32: a pointer fits an int
    if (!value) return std::nullopt;
    // The page hands "\n" at the end when Enter was pressed.
    std::string now(value);
    std::free(value);
    bool enter = false;
    if (!now.empty() && now.back() == '\n') {
        now.pop_back();
        enter = true;
    }
    TextEdit edit = edit_between(g_shown, now);
    edit.enter = enter;
    // Becomes the base of the next edit, without the newline, so the next call reports only what
    // was typed after this one.
    g_shown = now;
    return edit;
}

}  // namespace web
