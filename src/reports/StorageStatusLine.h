#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace reports {

/// Shows where the records are kept (engine::storage_status: in the browser, whether it
/// may remove them and how much room they take) and, once the device is enrolled, how the
/// sync with the study server stands (with_sync_status) in the data screen's status line when the
/// screen opens, and again whenever that text changes, so the screen's own layout carries
/// it at every size. What another tool wrote in the line since (an export's result, an
/// unfinished erasure's notice) stays: the storage text comes back when the screen opens
/// again.
class StorageStatusLine : public engine::Component {
public:
    ui::Text* statusText = nullptr;
    /// Where the text comes from; the platform's and the sync's by default.
    std::function<std::string()> source;

protected:
    void start() override;
    void update() override;

private:
    void show(std::string text);

    std::string known_;    // the storage text as last read
    std::string written_;  // what this wrote in the line last
    bool wrote_ = false;
};

}  // namespace reports
