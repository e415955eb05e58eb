#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"

namespace records {

/// Recorder of the Shapes game (it counts no touches and plays no sound).
class DataShapes : public engine::Component {
public:
    std::int32_t s = 0;  ///< correct moves in this load of the scene
    std::int32_t a = 0;  ///< session number of the record being written
    std::int32_t f = 0;  ///< wrong moves in this load of the scene

    void TrueMoveCount();
    void WrongClickCount();
    void ShapesFinished();
    void ShapesNotFinished();
    /// Marks the play left, the event log naming the way out (a records::way_out name);
    /// `ShapesNotFinished` is the router button's way.
    void left_by(std::string_view way);
    void SaveTimeShapes();

    const engine::Operations& operations() const override;

protected:
    void awake() override;
    void on_destroy() override;

private:
    std::int64_t play_ = 0;  // number of this load's play in the event log
    bool figures_started_ = false;
    void start_figures();
};

}  // namespace records
