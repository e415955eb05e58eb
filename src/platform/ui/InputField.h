#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace ui {

class Text;

/// A one-line text entry. A touch focuses it (the platform then opens text input, an
/// on-screen keyboard where there is one); typed text and Backspace edit its label.
/// Editing ends, and the end-of-editing listeners run, when Enter is pressed or when the
/// focus leaves (a touch elsewhere), whether or not the text changed.
class InputField : public Selectable {
public:
    Text* text_component = nullptr;  ///< the label that shows (and holds) the text
    Text* placeholder = nullptr;     ///< shown while the text is empty
    int character_limit = 0;         ///< code points; 0: no limit

    const std::string& text() const;
    void set_text(std::string text);

    InputField& on_end_edit(engine::Component& target, std::string operation);
    InputField& on_end_edit(std::function<void()> listener);

    bool is_focused() const;
    /// Takes the focus (as a touch does).
    void activate();

    // Editing, from the event system (the same path SDL text input takes).
    void insert(std::string_view utf8);
    void backspace();
    /// Ends editing: runs the listeners. The event system calls it when the focus leaves.
    void end_edit();

    void on_pointer_down(const Pointer&) override;

private:
    void refresh_placeholder();
    Listeners end_edit_;
};

}  // namespace ui
