#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Sound;
}

namespace records {

/// Recorder of the Cards game: right and wrong answers, seconds, touches and the
/// completed or left mark, under the current session record.
class PlayerData : public engine::Component {
public:
    std::int32_t i = 0;  ///< wrong actions in this load of the scene
    std::int32_t k = 0;  ///< correct actions in this load of the scene
    std::int32_t a = 0;  ///< session number of the record being written
    engine::Sound* wrong = nullptr;

    void TrueClickCount();
    void WrongClickCount();
    void CardsFinished();
    void CardsNotFinished();
    /// Marks the play left, the event log naming the way out (a records::way_out name);
    /// `CardsNotFinished` is the router button's way.
    void left_by(std::string_view way);
    void SaveTime();
    void TouchCount();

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
