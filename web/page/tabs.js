// Runs inside the game's module before main(): one writer in every tab and window of the
// site. The tab that holds the Web Lock "oyunlab-writer" keeps the data folder (storage.js);
// another waits behind its screen until the adult continues there, and the holder then
// saves its last changes, stops under a cover and only then lets the lock go.

Module.oyunlabTabs = {
  lockName: "oyunlab-writer",
  channel: typeof BroadcastChannel === "function" ? new BroadcastChannel("oyunlab-tabs") : null,
  release: null,

  // Resolves once this tab holds the lock: at once when no other tab has it, otherwise
  // after the adult chose to continue here and the other tab saved and stopped.
  async becomeWriter() {
    if (!navigator.locks) {
      Module.oyunlabStorage.note("storage: this browser has no Web Locks, so another tab of this site could write the same records; use one tab only");
      return;
    }
    if (this.channel) this.channel.onmessage = (event) => this.heard(event.data);
    if (await this.lock({ ifAvailable: true })) return;
    Module.oyunlabStorage.note("storage: the game is open in another tab of this site; this tab waits until the adult continues here");
    await this.askToContinueHere();
    const locked = this.lock({});
    if (this.channel) this.channel.postMessage({ type: "hand-over" });
    await locked;
    document.getElementById("other-tab").hidden = true;
    Module.oyunlabStorage.state.otherTab = false;
  },

  // Resolves with true while the lock is held (it is held until release()), false when
  // another tab has it (only with ifAvailable).
  lock(options) {
    return new Promise((resolve) => {
      navigator.locks.request(this.lockName, options, (lock) => {
        if (!lock) {
          resolve(false);
          return undefined;
        }
        resolve(true);
        return new Promise((release) => (this.release = release));
      });
    });
  },

  askToContinueHere() {
    const screen = document.getElementById("other-tab");
    screen.hidden = false;
    Module.oyunlabStorage.state.otherTab = true;
    return new Promise((resolve) => {
      document.getElementById("continue-here").onclick = () => {
        document.getElementById("other-tab-waiting").hidden = false;
        resolve();
      };
    });
  },

  heard(message) {
    if (message && message.type === "hand-over" && this.release) this.handOver();
  },

  // Another tab continues the game: the last changes are saved, then nothing more is.
  async handOver() {
    const storage = Module.oyunlabStorage;
    const release = this.release;
    this.release = null;
    while (storage.running) await new Promise((resolve) => setTimeout(resolve, 10));
    let last = "its last changes were saved";
    if (storage.writable()) {
      const snapshot = storage.snapshot(storage.failing !== null);
      if (snapshot.changed.length) await storage.write(snapshot);
      if (storage.failing) last = "its last changes could NOT be saved (" + storage.failing.reason + ")";
    }
    storage.movedAway = true;
    storage.state.movedAway = true;
    storage.state.pending = false;
    storage.closeDatabase();
    storage.note("storage: the game continues in another tab; " + last + ", and this tab writes no more");
    this.showMovedAway(!storage.failing);
    release();
  },

  // Covers the game: touches and keys reach nothing that could write. (Opening the page
  // again offers to continue here.)
  showMovedAway(savedAll) {
    document.getElementById("moved-away-unsaved").hidden = savedAll;
    document.getElementById("moved-away").hidden = false;
    if (document.activeElement) document.activeElement.blur();
  },
};
