#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace ui {

class Text;

/// A drop-down list: shows the selected option; a touch opens the list of options over
/// everything else (below the control, or above it when there is no room), a touch on an
/// option selects it and closes the list, a touch beside the list closes it unchanged.
class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Text* caption = nullptr;  ///< shows the selected option

    /// Index of the selected option.
    int value() const { return value_; }
    /// Selects an option; the listeners run when the value changes.
    void set_value(int index);
    void set_value_without_notify(int index);

    Dropdown& on_value_changed(engine::Component& target, std::string operation);
    Dropdown& on_value_changed(std::function<void()> listener);

    bool is_open() const { return list_ != nullptr; }
    void show();
    void hide();
    /// The object of option `index` while the list is open ("Item 2"), or null.
    engine::GameObject* option_object(int index) const;

    void on_pointer_click(const Pointer&) override;

protected:
    void start() override { refresh_caption(); }
    void on_destroy() override;

private:
    void refresh_caption();

    int value_ = 0;
    Listeners changed_;
    engine::GameObject* blocker_ = nullptr;
    engine::GameObject* list_ = nullptr;
    std::vector<engine::GameObject*> items_;
};

}  // namespace ui
