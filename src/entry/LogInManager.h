#pragma once

#include "platform/engine/Component.h"

namespace entry {

/// Two buttons of the sign-in screen "LogInPlayFab": start it over, and forget the stored
/// sign-in ("EMAIL" and "PASSWORD").
class LogInManager : public engine::Component {
public:
    void RestartScene();
    void DeletePrefs();

    const engine::Operations& operations() const override;
};

}  // namespace entry
