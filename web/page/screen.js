// The screen of a tablet or a phone: the canvas drawn at the screen's own pixels, the turn
// picture while the device is held upright, full screen and landscape where allowed.
(() => {
  // SDL sizes the canvas's backing store as its CSS size times devicePixelRatio at every
  // resize; a change of density alone (a zoom that keeps the size, the window moved to
  // another screen) fires no resize, so one is made for it. Checked once a frame: not all
  // browsers report it as a change of a resolution media query.
  let density = devicePixelRatio;
  const page = Module.oyunlabPage;
  const frameDone = page.frameDone;
  page.frameDone = function (...args) {
    if (devicePixelRatio !== density) {
      density = devicePixelRatio;
      dispatchEvent(new Event("resize"));
    }
    return frameDone.apply(this, args);
  };

  // Upright, the game's landscape screens would leave most of the screen empty and parts
  // of the games off it: the page shows the turn picture over the game (CSS, no reading
  // needed) until the device is turned; window.oyunlab.upright says whether it is shown.
  const upright = matchMedia("(orientation: portrait)");
  const showTurn = () => {
    oyunlab.upright = upright.matches;
    document.getElementById("turn").hidden = !upright.matches;
  };
  upright.addEventListener("change", showTurn);
  showTurn();

  // What a browser allows only after a touch: full screen, then landscape held there
  // (screen.orientation.lock works only in full screen), and motion on iOS.
  const firstTouch = () => {
    removeEventListener("pointerup", firstTouch, true);
    removeEventListener("touchend", firstTouch, true);
    const root = document.documentElement;
    const fullscreen = root.requestFullscreen && !document.fullscreenElement ? root.requestFullscreen() : null;
    Promise.resolve(fullscreen)
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .then(() => (oyunlab.landscapeLocked = true))
      .catch((error) => console.log("screen: landscape is not locked here (" + error + ")"));
    if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function")
      DeviceMotionEvent.requestPermission().catch(() => {});
  };
  addEventListener("pointerup", firstTouch, true);
  addEventListener("touchend", firstTouch, true);
})();
