#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/Component.h"

namespace ui {
class Text;
}

namespace reports {

/// The data screen's (its export panel's, beside a DataExport on the same object) "Yedekle" (back up): a
/// whole copy of the store, the same as `oyunlab backup`, written into the exports folder as
/// "oyunlab-yedek-<stamp>.sqlite3", where a withdrawal reaches it; in a browser it is then downloaded through
/// the exports' download route. The screen says where the copy is, or that none was written.
class StoreBackupAction : public engine::Component {
public:
    ui::Text* statusText = nullptr;  ///< where the copy went, or why not

    /// The name of a backup taken at the local stamp `stamp` ("20270103-101500").
    static std::string file_name(const std::string& stamp);

    /// For the button.
    void BackUpStore();

    /// The copy written last (empty before the first).
    const std::filesystem::path& written() const { return written_; }

    const engine::Operations& operations() const override;

private:
    void say(std::string text);

    std::filesystem::path written_;
};

}  // namespace reports
