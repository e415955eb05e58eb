#pragma once

#include "reports/ReportMailing.h"

namespace reports {

/// A report mailer: ClickedMain for the mail button, DelCopied as its delayed call.
class TxtSendMail : public ReportMailing {
public:
    const engine::Operations& operations() const override;
};

}  // namespace reports
