#pragma once

#include <memory>

#include "platform/render/Renderer.h"

namespace engine {
class Log;
}  // namespace engine

namespace app {

struct Options;

/// What a game run draws into: a window, or without one the offscreen picture.
struct GameScreen {
    bool headless = false;
    /// Null when nothing can be drawn (logged); the run goes on without pictures.
    std::unique_ptr<render::Renderer> renderer;
};

/// Whether the run has no window (asked for, or no display to open one on); if so, SDL is
/// pointed at its dummy drivers. This changes the environment, so it runs before any
/// other thread starts.
bool choose_headless(const Options& options, engine::Log& log);

/// Starts SDL's video and opens the window with its renderer (or the offscreen picture):
/// the longest step of a start, since the GL driver loads and sets up here.
GameScreen open_game_screen(const Options& options, bool headless, engine::Log& log);

}  // namespace app
