#pragma once

namespace app {

class ScriptRunner;

/// In the browser build, lets the page ask where things are, so that its tests can touch
/// a control by name (window.oyunlab.where("oynaTiklandi")) or follow a game piece
/// (window.oyunlab.where("#Kare")) and then act through the browser's own touch and
/// motion events; window.oyunlab.where("=CodeMessage") is the text a shown label holds.
/// Does nothing in the desktop build. One probe at a time, for the
/// runner's lifetime.
class BrowserProbe {
public:
    explicit BrowserProbe(const ScriptRunner& runner);
    ~BrowserProbe();
    BrowserProbe(const BrowserProbe&) = delete;
    BrowserProbe& operator=(const BrowserProbe&) = delete;
};

}  // namespace app
