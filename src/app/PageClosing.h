#pragma once

namespace engine {
class Engine;
}

namespace app {

/// In the browser build, lets the page say it is going (pagehide: the tab closed, reloaded
/// or navigated away): the run then quits at once, as a quit button would, except that an
/// open play is left by the way "closed", and what that wrote is committed to the data
/// folder before the page's own handler saves the folder to the browser's storage. A page
/// gone before that save is acknowledged leaves the play open: the next start closes it as
/// interrupted. Does nothing in the desktop build. One at a time, for the run's lifetime.
class PageClosing {
public:
    explicit PageClosing(engine::Engine& engine);
    ~PageClosing();
    PageClosing(const PageClosing&) = delete;
    PageClosing& operator=(const PageClosing&) = delete;
};

}  // namespace app
