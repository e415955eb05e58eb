#pragma once

#include <string>

namespace ui {
class Text;
}

namespace entry {

/// What a code typed into a supervisor code field comes to.
enum class CodeVerdict {
    Open,           ///< one of the configured codes: the data screen opens
    Wrong,          ///< counted as a wrong code
    Waiting,        ///< typed during the wait after too many wrong codes: refused, not counted
    Empty,          ///< nothing typed: not a try
    NotConfigured,  ///< no usable code in the settings: nothing can open the data screen
};

/// The supervisor's door to the data screen: a code opens it only when it is exactly one
/// of the `supervisor_codes` setting (case, spaces and every character count), or the
/// code of one of its hashes. Wrong codes are counted for the whole run (CodeAttempts);
/// without a usable setting no code opens it, logged once per holder naming the settings
/// file, so a supervisor who cannot get in can see why.
class SupervisorCode {
public:
    /// The verdict on `code`, counted and logged (never the code itself).
    CodeVerdict judge(const std::string& code);
    /// judge(), and for any verdict but Open the panel of the field whose text label is
    /// `code_label` says so; true when the data screen may open.
    bool try_code(const std::string& code, ui::Text* code_label);

    /// After a wrong code typed into the field whose text label is `code_label`: the
    /// field is emptied and keeps the focus, so the adult can type again at once.
    static void retry(ui::Text* code_label);

private:
    bool matches_a_configured_code(const std::string& code);
    bool told_missing_ = false;
};

}  // namespace entry
