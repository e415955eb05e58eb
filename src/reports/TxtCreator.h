#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace reports {

/// Writes the report file on request: the same file, byte for byte, as the data screen
/// writes when it opens.
class TxtCreator : public engine::Component {
public:
    int a = 0;             ///< blocks to write: "Session", read when the scene starts
    std::string exitTime;  ///< exit-time piece of the block written last
    std::string dayTime;   ///< day-time piece of the block written last

    /// Rewrites "/Data.txt" from records 1..a; for a button.
    void CreateText();

    const engine::Operations& operations() const override;

protected:
    void start() override;
};

}  // namespace reports
