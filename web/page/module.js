// Runs inside the game's module before main(): the page's side of the browser build.
// window.oyunlab shows the game's state to the page (and to tests): the scene on screen,
// frames stepped, the time of the first drawn frame, per-scene work of the drawn frames and
// the storage saves (storage.js).

var oyunlab = (window.oyunlab = window.oyunlab || {});
oyunlab.scene = null;
oyunlab.frames = 0;
oyunlab.firstFrame = null; // {scene, ms since navigation start}
oyunlab.sceneFrames = {}; // scene -> {frames, workMs}
oyunlab.log = [];
oyunlab.exitCode = null;
// Where a named control is on the screen ("x y", canvas pixels), or a tagged piece in the
// world ("#Kare": "x y z"); "" when it is not shown.
oyunlab.where = (query) => {
  const text = stringToNewUTF8(query);
  const answer = UTF8ToString(Module._oyunlab_where(text));
  Module._free(text);
  return answer;
};
// What a shown label says ("" when none of that name is shown), as the screen shows it.
oyunlab.textOf = (name) => oyunlab.where("?" + name);

Module.canvas = document.getElementById("canvas");
Module.print = (text) => {
  oyunlab.log.push(text);
  console.log(text);
};
Module.printErr = (text) => {
  oyunlab.log.push(text);
  console.error(text);
};
Module.onExit = (code) => {
  // The store wrote its last pages while closing: they are saved before the exit counts.
  Module.oyunlabStorage.save();
  oyunlab.exitCode = code;
  console.log("oyunlab: exited with code " + code);
};

// The site's settings: an "oyunlab.toml" beside index.html (optional) is the supervisor's
// settings file of every data folder this site opens, as oyunlab.toml is on the desktop.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  addRunDependency("oyunlab.toml");
  fetch("oyunlab.toml", { cache: "no-cache" })
    .then((response) => (response.ok ? response.text() : null))
    .catch(() => null)
    .then((text) => {
      Module.oyunlabSiteSettings = text;
      removeRunDependency("oyunlab.toml");
    });
});

// SDL listens for keys on the canvas only, so the HTML text entry's keys reach the field
// once (through the entry), not twice.
// (Added to preRun: the packed assets' loader is already in it.)
Module.preRun.push(() => {
  ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = "#canvas";
});

// The game's command line from the page address: ?size=WxH anywhere; ?autoplay,
// ?scene=NAME and ?trace-writes only on this machine (127.0.0.1, localhost), for trying and
// testing: on a school's site an address typed by a child must not register a made-up
// child or open the data screen without the supervisor code.
Module.arguments = (() => {
  const query = new URLSearchParams(location.search);
  const args = [];
  const local = ["127.0.0.1", "localhost", "[::1]"].includes(location.hostname);
  if (local) {
    if (query.has("autoplay")) args.push("--autoplay");
    if (query.has("autoplay") && query.get("autoplay-code")) args.push("--autoplay-code", query.get("autoplay-code"));
    if (query.has("trace-writes")) args.push("--trace-writes");
    if (query.get("scene")) args.push("--scene", query.get("scene"));
  } else if (query.has("autoplay") || query.has("scene") || query.has("trace-writes")) {
    console.warn("oyunlab: autoplay, scene and trace-writes are taken only from a page on this machine");
  }
  const size = query.get("size") || `${Math.round(innerWidth)}x${Math.round(innerHeight)}`;
  args.push("--size", size);
  return args;
})();

Module.oyunlabPage = {
  motion: null,
  background: null, // true/false when the page went to the background or came back
  wake: null,
  entry: document.getElementById("text-entry"),
  entryValue: null,

  frameDone(scene, workMs, drawn) {
    oyunlab.frames += 1;
    if (scene !== oyunlab.scene) Module.oyunlabStorage.sceneShown(scene);
    oyunlab.scene = scene;
    if (!drawn) return;
    if (!oyunlab.firstFrame) oyunlab.firstFrame = { scene, ms: performance.now() };
    const stats = (oyunlab.sceneFrames[scene] = oyunlab.sceneFrames[scene] || { frames: 0, workMs: 0 });
    stats.frames += 1;
    stats.workMs += workMs;
  },

  // Exactly over the game's field (layout points are the page's CSS pixels): the browser
  // then brings up the device's own keyboard. hidden: a supervisor code, typed as dots
  // (the browser's password field).
  showTextEntry(text, hidden) {
    const entry = this.entry;
    entry.type = hidden ? "password" : "text";
    // No offer to save the code as a password of the site.
    entry.autocomplete = hidden ? "new-password" : "off";
    entry.value = text;
    this.entryValue = null;
    entry.hidden = false;
    entry.focus();
  },
  placeTextEntry(x, y, width, height) {
    const box = Module.canvas.getBoundingClientRect();
    const style = this.entry.style;
    style.left = `${box.left + x}px`;
    style.top = `${box.top + y}px`;
    style.width = `${width}px`;
    style.height = `${height}px`;
    style.fontSize = `${Math.max(16, Math.round(height * 0.5))}px`;
  },
  hideTextEntry() {
    this.entry.hidden = true;
    this.entry.blur();
  },
  takeTextEntry() {
    const value = this.entryValue;
    this.entryValue = null;
    return value;
  },

  // Hands a file of the page's memory to the browser as a download.
  download(path, name, type) {
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (error) {
      this.notice(name + " indirilemedi: dosya yok.");
      console.error("download: " + path + " cannot be read: " + error);
      return false;
    }
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    oyunlab.downloads = (oyunlab.downloads || 0) + 1;
    return true;
  },

  notice(text) {
    const notice = document.getElementById("notice");
    notice.textContent = text;
    notice.hidden = false;
  },
};

(() => {
  const page = Module.oyunlabPage;
  page.entry.addEventListener("input", () => {
    page.entryValue = page.entry.value;
  });
  page.entry.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    page.entryValue = page.entry.value + "\n";
  });

  // Tilt: the reading turned from the device's natural axes to the screen's.
  addEventListener("devicemotion", (event) => {
    const g = event.accelerationIncludingGravity;
    if (!g || g.x === null) return;
    const angle = (((screen.orientation && screen.orientation.angle) || 0) * Math.PI) / 180;
    const c = Math.cos(angle);
    const s = Math.sin(angle);
    page.motion = { x: g.x * c + g.y * s, y: -g.x * s + g.y * c, z: g.z };
  });

  // Going to the background: the game loop runs one more frame, which records the pause
  // and saves the data folder.
  const lifecycle = (background) => {
    page.background = background;
    if (page.wake) page.wake();
  };
  document.addEventListener("visibilitychange", () => lifecycle(document.visibilityState === "hidden"));
  // The page is going (closed, reloaded, left; also into the back-forward cache, from which
  // it may never come back): the game leaves its play as "closed" and stamps its record as
  // a quit does, then the data folder is saved. A page gone before the save is acknowledged
  // leaves the play to the next start, which closes it as interrupted.
  let closedByPagehide = false;
  addEventListener("pagehide", () => {
    if (Module._oyunlab_page_closing) {
      Module._oyunlab_page_closing();
      closedByPagehide = true;
    }
    lifecycle(true);
    Module.oyunlabStorage.save();
  });
  addEventListener("pageshow", (event) => {
    // Back from the cache after its run ended: a new run, as a fresh visit starts.
    if (event.persisted && closedByPagehide) {
      location.reload();
      return;
    }
    lifecycle(document.visibilityState === "hidden");
  });
  // A frozen page (a background tab on a phone) may be discarded with no further event:
  // its data is saved now. Unfrozen, it is told again whether it is seen, and drawn.
  document.addEventListener("freeze", () => {
    oyunlab.frozen = (oyunlab.frozen || 0) + 1;
    Module.oyunlabStorage.save();
  });
  document.addEventListener("resume", () => {
    oyunlab.resumed = (oyunlab.resumed || 0) + 1;
    lifecycle(document.visibilityState === "hidden");
  });
})();
