#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace reports {

/// Hands all session records to the device's mail application: SendEmail builds the body
/// from the store at the moment of the press, never earlier (a child withdrawn on the same
/// screen must not leave in the mail, and opening the screen stays cheap), and opens a
/// "mailto:" link to the report mailbox with the subject "Rapor" and that body. With no
/// record the link carries an empty body, so the supervisor still sees that there is
/// nothing to report.
class MailSender : public engine::Component {
public:
    int a = 0;                       ///< "Session", read at the last press
    std::string exitTime;            ///< exit-time piece of the block built last
    std::string dayTime;             ///< day-time piece of the block built last
    std::string AllAppended;         ///< the mail body; empty until the first press
    ui::Text* statusText = nullptr;  ///< optional: where the supervisor reads what happened

    /// Opens the link. Without a report mailbox setting, with a link too long for the
    /// opener, or when the opener fails, nothing opens and statusText says why in Turkish.
    void SendEmail();
    /// The text escaped for a link, every space as "%20".
    static std::string MyEscapeURL(std::string_view URL);
    /// The mailbox escaped for the address part of a link: only its "@" stays as it is.
    static std::string escape_mailbox(std::string_view mailbox);
    /// The link SendEmail opens, for the given mailbox.
    std::string link(const std::string& mailbox) const;

    const engine::Operations& operations() const override;

private:
    void build_body();
    void say(std::string text);
};

}  // namespace reports
