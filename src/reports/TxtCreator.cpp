/*
 * Lets a button rewrite the report file through write_report_file, using the session count read at
 * start.
 */
#include "reports/TxtCreator.h"

#include "platform/engine/Engine.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/ReportText.h"

namespace reports {

void TxtCreator::start() {
    // Sessions stored after this point are not counted until start runs again.
    a = engine::prefs().get_int(records::key::Session);
}

void TxtCreator::CreateText() {
    write_report_file(a, exitTime, dayTime);
}

const engine::Operations& TxtCreator::operations() const {
    static const auto table =
        engine::Operations::of<TxtCreator>("TxtCreator", {{"CreateText", &TxtCreator::CreateText}});
    return table;
}

}  // namespace reports
