/*
 * Exposes the mailing operations inherited from ReportMailing by name, under this class's own
 * name.
 */
#include "reports/TxtSendMail.h"

namespace reports {

const engine::Operations& TxtSendMail::operations() const {
    static const auto table = engine::Operations::of<TxtSendMail>(
        "TxtSendMail", {{"ClickedMain", &TxtSendMail::ClickedMain}, {"DelCopied", &TxtSendMail::DelCopied}});
    return table;
}

}  // namespace reports
