// Runs inside the game's module before main(): the page's side of the sync with the study
// server. The game starts each request here and reads its reply frames later, so a frame
// never waits for the network; the occasions to sync (the network back, the page shown or
// hidden) are noted for the game to take; the page being left sends a last small batch.

var oyunlab = (window.oyunlab = window.oyunlab || {});

Module.oyunlabSync = {
  next: 1,
  // id -> {status: -1 while under way, body, error}; entries the game forgot are dropped.
  requests: new Map(),
  occasion: false,
  // The last batches the game prepared, {mark, request: {url, token, body} or null}, oldest
  // first; a page being left sends the newest one the storage's acknowledged saves hold.
  prepared: [],
  preparedCount: 0,
  state: (oyunlab.sync = { started: 0, answered: 0, leavingBatches: 0, lastStatus: null }),

  start(url, token, body, timeoutSeconds, keepalive) {
    const id = this.next++;
    const entry = { status: -1, body: "", error: "" };
    this.requests.set(id, entry);
    this.state.started += 1;
    const headers = { "Content-Type": "application/json" };
    if (token) headers.Authorization = "Bearer " + token;
    // A request outliving the page is limited to 64 KiB by the browsers.
    const small = new Blob([body]).size < 60000;
    const options = { method: "POST", headers, body, mode: "cors", credentials: "omit", cache: "no-store", keepalive: keepalive && small };
    if (AbortSignal.timeout) options.signal = AbortSignal.timeout(timeoutSeconds * 1000);
    fetch(url, options)
      .then(async (response) => {
        entry.body = await response.text();
        entry.status = response.status;
      })
      .catch((error) => {
        entry.error = fetchErrorText(error);
        entry.status = 0;
      })
      .then(() => {
        this.state.answered += 1;
        this.state.lastStatus = entry.status;
      });
    return id;
  },

  status(id) {
    const entry = this.requests.get(id);
    return entry ? entry.status : 0;
  },

  // part 0: the body, 1: what went wrong before a status came.
  take(id, part) {
    const entry = this.requests.get(id);
    if (!entry) return "";
    return part === 0 ? entry.body : entry.error;
  },

  forget(id) {
    this.requests.delete(id);
  },

  // The store as it is now makes this last batch: the next snapshot of the data folder
  // carries its mark, and IndexedDB's acknowledgement of it makes the batch sendable.
  prepare(request) {
    const mark = ++this.preparedCount;
    Module.oyunlabStorage.mark = mark;
    this.prepared.push({ mark, request });
    const saved = Module.oyunlabStorage.savedMark;
    while (this.prepared.length > 1 && this.prepared[1].mark <= saved) this.prepared.shift();
  },

  leavingRequest() {
    const saved = Module.oyunlabStorage.savedMark;
    let chosen = null;
    for (const batch of this.prepared) if (batch.mark <= saved) chosen = batch.request;
    return chosen;
  },

  takeOccasion() {
    const occasion = this.occasion;
    this.occasion = false;
    return occasion;
  },
};

function fetchErrorText(error) {
  if (!error) return "the request failed";
  if (error.name === "TimeoutError") return "no reply within the deadline";
  // A fetch refused by CORS, offline or reset says only "Failed to fetch".
  return (navigator.onLine === false ? "the device is offline: " : "") + (error.message || String(error));
}

(() => {
  const sync = Module.oyunlabSync;
  const occasion = () => {
    sync.occasion = true;
    if (Module.oyunlabPage && Module.oyunlabPage.wake) Module.oyunlabPage.wake();
  };
  addEventListener("online", occasion);
  document.addEventListener("visibilitychange", occasion);
  // The newest last batch whose rows IndexedDB holds goes out with keepalive; nothing of the
  // game runs now (the page's going has already ended it: a batch asked of it here was never
  // made). What it does not carry, and what the play's closing writes, go at the next visit.
  addEventListener("pagehide", () => {
    const leaving = sync.leavingRequest();
    if (!leaving) return;
    sync.prepared = [];
    try {
      sync.forget(sync.start(leaving.url, leaving.token, leaving.body, 60, true));
      sync.state.leavingBatches += 1;
    } catch (error) {
      console.error("sync: the last batch could not be sent as the page went (" + error + ")");
    }
  });
})();
