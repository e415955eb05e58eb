#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace reports {

/// Hands all session records to the device's mail application: when its scene starts it
/// builds the body, and SendEmail builds it again from the store as it is then (a
/// withdrawal on the same screen must not be undone by the mail) and opens a "mailto:"
/// link to the report mailbox with the subject "Rapor" and that body. With no record the link carries an
/// empty body, so the supervisor still sees that there is nothing to report.
class MailSender : public engine::Component {
public:
    int a = 0;                       ///< "Session", read when the scene starts
    std::string exitTime;            ///< exit-time piece of the block built last
    std::string dayTime;             ///< day-time piece of the block built last
    std::string AllAppended;         ///< the mail body; empty until the scene has started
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

protected:
    void start() override;

private:
    void build_body();
    void say(std::string text);
};

}  // namespace reports
