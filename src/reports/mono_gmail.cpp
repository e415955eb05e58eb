/*
 * Builds the component's operations table, which binds the names "ClickedMain" and "DelCopied" to
 * its methods, once, on the first call.
 */
#include "reports/mono_gmail.h"

namespace reports {

const engine::Operations& mono_gmail::operations() const {
    static const auto table = engine::Operations::of<mono_gmail>(
        "mono_gmail", {{"ClickedMain", &mono_gmail::ClickedMain}, {"DelCopied", &mono_gmail::DelCopied}});
    return table;
}

}  // namespace reports
