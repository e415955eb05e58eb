#pragma once

#include <string>

namespace ui {
class Text;
}

namespace entry {

/// The supervisor's door to the data screen: a code opens it only when it is exactly one
/// of the texts of the `supervisor_codes` setting (case, spaces and every character
/// count). Without that setting no code opens it; this is logged once per holder, naming
/// the settings file, so a supervisor who cannot get in can see why.
class SupervisorCode {
public:
    /// True when `code` equals one of the configured codes.
    bool accepts(const std::string& code);
    /// After a wrong code typed into the field whose text label is `code_label`: the
    /// field is emptied and keeps the focus, so the adult can type again at once.
    static void retry(ui::Text* code_label);

private:
    bool told_missing_ = false;
};

}  // namespace entry
