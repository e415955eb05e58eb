// The end of the program in a page ("Çıkış" → "Evet, çık", or a failure): a page cannot
// close its own tab, so instead of the canvas's last (black) picture it shows that the
// game may be closed now, with a large button that starts it again.
(() => {
  const exited = Module.onExit;
  Module.onExit = (code) => {
    if (exited) exited(code);
    const closing = document.getElementById("closing");
    const problem = document.getElementById("closing-problem");
    problem.hidden = code === 0;
    problem.textContent = code === 0 ? "" : `Oyun bir sorunla kapandı (kod ${code}).`;
    document.getElementById("text-entry").hidden = true;
    closing.hidden = false;
    oyunlab.closingShown = true;
  };
  document.getElementById("closing-again").addEventListener("click", () => {
    oyunlab.restarting = true;
    location.reload();
  });
})();
