// Sound from the first touch. The browser lets a page's audio start only from an event the
// person made (a touch lifted, a click, a key), and may suspend it again later (a call, the
// tab in the background): SDL's audio context at Module.SDL2 is resumed on every such event
// while it is not running, and the page counts what it saw (window.oyunlab.sound).
(() => {
  const sound = (oyunlab.sound = { state: "none", resumes: 0 });
  const context = () => Module.SDL2 && Module.SDL2.audioContext;
  const watched = new WeakSet();

  const watch = (audio) => {
    if (watched.has(audio)) return;
    watched.add(audio);
    sound.state = audio.state;
    audio.addEventListener("statechange", () => (sound.state = audio.state));
  };

  const resume = () => {
    const audio = context();
    if (!audio) return;
    watch(audio);
    sound.state = audio.state;
    if (audio.state === "running" || audio.state === "closed") return;
    audio.resume().then(
      () => {
        sound.state = audio.state;
        sound.resumes += 1;
      },
      (error) => console.warn("sound: the browser did not start the sound yet: " + error),
    );
  };

  // pointerdown counts as a gesture for a mouse, pointerup and touchend for a finger.
  for (const name of ["pointerdown", "pointerup", "touchend", "click", "keydown"])
    addEventListener(name, resume, { capture: true, passive: true });
  // Coming back to the page: a browser that suspended the sound may let it run again.
  document.addEventListener("visibilitychange", () => document.visibilityState === "visible" && resume());
  oyunlab.resumeSound = resume;
})();
