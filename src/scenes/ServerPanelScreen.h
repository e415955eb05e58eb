#pragma once

#include "reports/ServerPanel.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace scenes {

/// The data screen's study-server panel: a modal card over `canvas` with the sync's state,
/// the server address and enrolment code fields and their buttons, and its controller.
reports::ServerPanel& build_server_panel(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace scenes
