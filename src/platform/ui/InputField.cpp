/*
 * Edits the string held by the label Text, which is the only copy of the field's content. The
 * EventSystem owns the focus: a touch asks it for focus, and it then calls insert, backspace and
 * end_edit. Each change of text also updates the placeholder.
 */
#include "platform/ui/InputField.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace ui {

namespace {
std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
    // counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
const std::string& empty_text() {
    static const std::string none;
    return none;
}
}  // namespace

const std::string& InputField::text() const {
    return text_component ? text_component->text : empty_text();
}

void InputField::set_text(std::string text) {
    // Replaces the text as given: the character limit and the line-break filter apply only in
    // insert(), and no listener runs.
    if (text_component) text_component->text = std::move(text);
    refresh_placeholder();
}

InputField& InputField::on_end_edit(engine::Component& target, std::string operation) {
    end_edit_.add(target, std::move(operation));
    return *this;
}

InputField& InputField::on_end_edit(std::function<void()> listener) {
    end_edit_.add(std::move(listener));
    return *this;
}

bool InputField::is_focused() const {
    const EventSystem* events = EventSystem::current();
    return events && events->focused() == this;
}

void InputField::activate() {
    if (EventSystem* events = EventSystem::current()) events->set_focus(this);
}

void InputField::insert(std::string_view utf8) {
    if (!text_component || !interactable) return;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte tells how many bytes the character has, so it is added whole or not at
        // all.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const std::string_view point = utf8.substr(i, length);
        i += length;
        if (point == "\n" || point == "\r") continue;  // one line only
        // Checked for each character, so a long paste is cut at the limit instead of refused.
        if (character_limit > 0 &&
            code_points(text_component->text) >= static_cast<std::size_t>(character_limit))
            break;
        text_component->text += point;
    }
    refresh_placeholder();
}

void InputField::backspace() {
    if (!text_component || text_component->text.empty()) return;
    std::string& t = text_component->text;
    // Steps back over continuation bytes to the lead byte: for one ASCII letter and a two-byte
    // letter, cut goes from 2 to 1 and one letter remains.
    std::size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t.erase(cut);
    refresh_placeholder();
}

void InputField::end_edit() {
    end_edit_.run();
}

void InputField::on_pointer_down(const Pointer&) {
    activate();
}

void InputField::refresh_placeholder() {
    if (placeholder) placeholder->object().set_active(text().empty());
}

}  // namespace ui
