// Runs inside the game's module before main(): the data folder's keeping in the browser.
//
// The folder lives in the page's memory; this keeps it in IndexedDB (the database and the
// entries IDBFS uses, so what an earlier version stored still loads), once this tab is the
// site's writer (tabs.js). A save that fails leaves the folder "not kept": the game opens
// no new record and says so, and the save is tried again (reopening the database) until
// one succeeds, which writes everything the folder holds.

var oyunlab = (window.oyunlab = window.oyunlab || {});

// The answers data_folder_keeping() reads (the order of web::Keeping).
const KEEPING = { kept: 0, saveFailing: 1, unreadable: 2, movedAway: 3, storageLost: 4 };

Module.oyunlabStorage = {
  folder: null,
  db: null,
  // path -> mtime (ms) of what the database holds, as the last load or save left it; null
  // when that is not known (after a failure), so that the next save writes everything.
  stored: null,
  // When the last saved snapshot was taken: a file changed within that millisecond is
  // taken again, as its time alone cannot tell.
  snapshotAt: 0,
  running: false,
  again: false,
  // {since: Date of the oldest unsaved change, reason, everything: the stored copy is gone}
  failing: null,
  unreadable: false,
  movedAway: false,
  lastAttempt: 0,
  logLines: [],
  // When an earlier visit ended while saves failed: what it could not save since then.
  earlierUnsaved: null,
  // What the data screen's status line says of the storage; "" until it is known.
  statusLine: "",
  state: (oyunlab.storage = {
    mounted: false,
    saves: 0,
    pending: false,
    error: null,
    failing: false,
    otherTab: false, // this tab waits for the adult: the game is open in another tab
    movedAway: false,
    unsavedNoted: false, // the time of the oldest unsaved change is noted for the next visit
    earlierVisitTold: false, // an earlier visit's unsaved results were shown, and forgotten
    persisted: null, // true, false, or null when the browser cannot be asked
    usage: null,
    quota: null,
  }),

  // --- what the game asks -------------------------------------------------------------

  async mount(folder) {
    this.folder = folder;
    await Module.oyunlabTabs.becomeWriter();
    this.askForPersistence();
    try {
      this.db = await this.openDatabase();
      this.load(await this.readAll());
    } catch (error) {
      this.unreadable = true;
      this.note("storage: could not load the stored data (" + storageErrorText(error) + "); nothing is saved in this visit, so that nothing stored is overwritten");
      return 0;
    }
    this.state.mounted = true;
    this.recallEarlierVisit();
    if (Module.oyunlabSiteSettings !== null && Module.oyunlabSiteSettings !== undefined)
      FS.writeFile(folder + "/oyunlab.toml", Module.oyunlabSiteSettings);
    return 1;
  },

  keeping() {
    if (this.movedAway) return KEEPING.movedAway;
    if (this.unreadable || !this.state.mounted) return KEEPING.unreadable;
    if (!this.failing) return KEEPING.kept;
    return this.failing.everything ? KEEPING.storageLost : KEEPING.saveFailing;
  },

  unsavedSince() {
    if (!this.failing) return "";
    return this.failing.since.toLocaleTimeString("tr-TR", { hour: "2-digit", minute: "2-digit" });
  },

  takeLogLines() {
    const text = this.logLines.join("\n");
    this.logLines = [];
    return text;
  },

  // Called after every frame: starts a save when something changed and none is running.
  saveIfChanged() {
    if (!this.writable()) return;
    if (this.running) {
      this.again = true;
      return;
    }
    if (this.failing) {
      // A failed save is tried again at most once a second; the frames go on meanwhile.
      this.state.pending = true;
      if (Date.now() - this.lastAttempt >= 1000) this.write(this.snapshot(true));
      return;
    }
    const snapshot = this.snapshot(false);
    this.state.pending = snapshot.changed.length > 0;
    if (this.state.pending) this.write(snapshot);
    // Nothing changed since the last save IndexedDB took: it holds what the mark says.
    else this.savedMark = Math.max(this.savedMark, this.mark);
  },

  // Whether IndexedDB holds all the folder holds now: no save under way or failing, nothing
  // changed since the last acknowledged one. Only then may the sync send what the store
  // holds, so that the server never has a row a reload would not find here.
  allSaved() {
    return this.writable() && !this.running && !this.failing && this.stored !== null && this.snapshot(false).changed.length === 0;
  },

  // The game's mark of what the folder holds now (the highest event number): the next
  // snapshot carries it, and savedMark is that of the last snapshot IndexedDB took.
  mark: 0,
  savedMark: 0,

  // The page is going away or the game ended: whatever changed is saved now.
  save() {
    this.saveIfChanged();
  },

  // --- saving ---------------------------------------------------------------------------

  writable() {
    return this.state.mounted && !this.unreadable && !this.movedAway;
  },

  // Every file and folder under the data folder, and which of them the database lacks.
  snapshot(everything) {
    const entries = new Map();
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === "." || name === "..") continue;
        const path = folder + "/" + name;
        const stat = FS.stat(path);
        entries.set(path, stat);
        if (FS.isDir(stat.mode)) walk(path);
      }
    };
    walk(this.folder);
    const takenAt = Date.now();
    const known = everything ? null : this.stored;
    const changed = [];
    entries.forEach((stat, path) => {
      const time = stat.mtime.getTime();
      if (!known || known.get(path) !== time || time >= this.snapshotAt) changed.push(path);
    });
    if (known) for (const path of known.keys()) if (!entries.has(path)) changed.push(path);
    return { entries, changed, everything: !known, takenAt, mark: this.mark };
  },

  // Resolves once the save ended, whether it was taken or failed.
  async write(snapshot) {
    this.running = true;
    this.state.pending = true;
    this.lastAttempt = Date.now();
    try {
      await this.commit(snapshot, await this.database());
      this.saved(snapshot);
    } catch (error) {
      this.saveFailed(snapshot, error);
    }
    this.running = false;
    this.state.pending = this.writable() && (this.failing !== null || this.snapshot(false).changed.length > 0);
    if (this.again) {
      this.again = false;
      this.saveIfChanged();
    }
  },

  // One transaction: all of the snapshot is stored, or none of it.
  commit(snapshot, db) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction(["FILE_DATA"], "readwrite");
      tx.oncomplete = resolve;
      tx.onabort = () => reject(tx.error || new Error("the save was aborted"));
      try {
        const store = tx.objectStore("FILE_DATA");
        if (snapshot.everything) store.clear();
        for (const path of snapshot.changed) {
          const stat = snapshot.entries.get(path);
          if (!stat) {
            store.delete(path);
            continue;
          }
          const entry = { timestamp: stat.mtime, mode: stat.mode };
          if (FS.isFile(stat.mode)) entry.contents = FS.readFile(path);
          store.put(entry, path);
        }
        // Every request is in: committed now, not when the page's next task would let it,
        // so that a save begun as the page goes (pagehide) can still be completed.
        if (tx.commit) tx.commit();
      } catch (error) {
        tx.abort(); // never half a snapshot
        throw error;
      }
    });
  },

  saved(snapshot) {
    this.stored = new Map();
    snapshot.entries.forEach((stat, path) => this.stored.set(path, stat.mtime.getTime()));
    this.snapshotAt = snapshot.takenAt;
    this.savedMark = Math.max(this.savedMark, snapshot.mark);
    this.state.saves += 1;
    if (this.failing) {
      this.note("storage: saving again: the browser's storage took all " + snapshot.entries.size + " files and folders the page held (the writes refused while it took no saves are not among them)");
      this.failing = null;
      this.state.failing = false;
      this.state.error = null;
      this.rememberUnsaved(null);
    }
  },

  saveFailed(snapshot, error) {
    this.closeDatabase();
    this.stored = null;
    const reason = storageErrorText(error);
    if (!this.failing) {
      const times = snapshot.changed.map((path) => snapshot.entries.get(path)).filter(Boolean).map((stat) => stat.mtime.getTime());
      const since = new Date(times.length ? Math.min(...times) : snapshot.takenAt);
      this.failing = { since, reason, everything: false };
      this.rememberUnsaved(since);
      this.state.failing = true;
      this.state.error = reason;
      const names = snapshot.changed.map((path) => path.slice(this.folder.length + 1)).join(", ");
      this.note("storage: could not save to the browser's storage (" + reason + "); no new record opens, and what changed since " + since.toISOString() + " is held only in this page (" + names + "); the save is tried again");
    } else if (reason !== this.failing.reason) {
      this.failing.reason = reason;
      this.state.error = reason;
      this.note("storage: the save failed again (" + reason + ")");
    }
  },

  // --- the database -----------------------------------------------------------------

  database() {
    return this.db ? Promise.resolve(this.db) : this.openDatabase().then((db) => (this.db = db));
  },

  openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(this.folder, 21);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains("FILE_DATA")
          ? request.transaction.objectStore("FILE_DATA")
          : db.createObjectStore("FILE_DATA");
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onsuccess = () => {
        const db = request.result;
        // Cleared or deleted under the page: what it held is gone, so everything the page
        // holds is unsaved until a save on a new connection is taken.
        db.onclose = () => this.lost(db, "the browser closed the storage (its data was cleared)");
        db.onversionchange = () => {
          db.close();
          this.lost(db, "the storage is being deleted or changed by another page");
        };
        resolve(db);
      };
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error("the database is held open by another page"));
    });
  },

  lost(db, reason) {
    if (this.db !== db) return;
    this.db = null;
    this.stored = null;
    if (!this.writable()) return;
    if (!this.failing) this.failing = { since: new Date(), reason, everything: true };
    this.rememberUnsaved(this.failing.since);
    this.failing.everything = true;
    this.state.failing = true;
    this.state.pending = true;
    this.state.error = reason;
    this.note("storage: " + reason + "; nothing of the records is kept until a save succeeds, and the save is tried again");
  },

  // Kept in a database of its own (a crash keeps a completed transaction, where it may
  // lose a recent localStorage write), so that the next visit can say what this one could
  // not save if the page ends before saving works again.
  rememberUnsaved(since) {
    const ask = (store) => (since ? store.put(since.toISOString(), "unsaved-since") : store.delete("unsaved-since"));
    return this.notes(ask, "readwrite").then(
      () => {
        this.state.unsavedNoted = Boolean(since);
        return true;
      },
      (error) => {
        console.error("storage: could not note what is unsaved (" + storageErrorText(error) + ")");
        return false;
      },
    );
  },

  async recallEarlierVisit() {
    let since = null;
    try {
      since = await this.notes((store) => store.get("unsaved-since"), "readonly");
    } catch (ignored) {}
    if (!since) return;
    this.earlierUnsaved = new Date(since);
    this.note("storage: an earlier visit ended while the browser's storage took no saves: what it changed since " + since + " was not saved");
    this.showStatus();
    if (oyunlab.scene === "DataScene") this.earlierVisitTold();
  },

  // Said to the supervisor once, on the data screen.
  earlierVisitTold() {
    if (!this.earlierUnsaved || this.failing) return;
    this.rememberUnsaved(null).then((done) => (this.state.earlierVisitTold = done));
  },

  // One request on the notes database; resolves with its result once its transaction completed.
  notes(ask, mode) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open("oyunlab-notes", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("notes");
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        try {
          const tx = db.transaction(["notes"], mode);
          const answer = ask(tx.objectStore("notes"));
          tx.oncomplete = () => {
            db.close();
            resolve(answer.result);
          };
          tx.onabort = () => {
            db.close();
            reject(tx.error);
          };
        } catch (error) {
          db.close();
          reject(error);
        }
      };
    });
  },

  closeDatabase() {
    if (!this.db) return;
    try {
      this.db.close();
    } catch (ignored) {}
    this.db = null;
  },

  readAll() {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction(["FILE_DATA"], "readonly");
      const store = tx.objectStore("FILE_DATA");
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => resolve(keys.result.map((path, i) => ({ path, entry: values.result[i] })));
      tx.onabort = () => reject(tx.error || new Error("the load was aborted"));
    });
  },

  // Folders before the files inside them (the keys sort so).
  load(entries) {
    this.stored = new Map();
    entries.sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
    for (const item of entries) {
      const path = item.path;
      const entry = item.entry;
      if (!path.startsWith(this.folder + "/")) continue;
      if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
      else FS.writeFile(path, entry.contents, { canOwn: true });
      FS.chmod(path, entry.mode);
      FS.utime(path, entry.timestamp, entry.timestamp);
      this.stored.set(path, new Date(entry.timestamp).getTime());
    }
    this.snapshotAt = Date.now();
  },

  // --- persistence ----------------------------------------------------------------------

  // Without it the browser may evict every record under storage pressure.
  async askForPersistence() {
    if (!navigator.storage || !navigator.storage.persist) {
      this.note("storage: this browser cannot be asked for persistent storage; it may remove the records when space runs short");
      this.showStatus();
      return;
    }
    try {
      this.state.persisted = (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (error) {
      this.state.persisted = false;
      this.note("storage: asking for persistent storage failed (" + storageErrorText(error) + ")");
    }
    this.note("storage: persistent storage " + (this.state.persisted ? "granted" : "not granted: the browser may remove the records when space runs short"));
    await this.measure();
  },

  async measure() {
    if (navigator.storage && navigator.storage.estimate) {
      try {
        const estimate = await navigator.storage.estimate();
        const details = estimate.usageDetails;
        this.state.usage = details && details.indexedDB !== undefined ? details.indexedDB : estimate.usage;
        this.state.quota = estimate.quota;
      } catch (ignored) {}
    }
    this.showStatus();
  },

  // The data screen's status line (the game reads statusLine each frame): whether the
  // browser may remove the records, and how much room they take (the site's database,
  // where the browser says so apart from its cache).
  showStatus() {
    const persisted = this.state.persisted;
    let text =
      persisted === true
        ? "Kalıcı depolama: var; tarayıcı kayıtları kendiliğinden silmez."
        : persisted === false
          ? "Kalıcı depolama: yok; tarayıcı yer daralınca kayıtları silebilir."
          : "Kalıcı depolama: bu tarayıcıda yok; yer daralınca kayıtlar silinebilir.";
    if (this.earlierUnsaved) {
      const when = this.earlierUnsaved.toLocaleString("tr-TR", { day: "numeric", month: "long", hour: "2-digit", minute: "2-digit" });
      text = "Kaydedilemeyen: önceki ziyarette " + when + " ve sonrası. " + text;
    }
    if (this.state.usage !== null) {
      text += " Kayıtlar: " + storageSize(this.state.usage);
      if (this.state.quota) text += " (en çok " + storageSize(this.state.quota) + ")";
      text += ".";
    }
    this.statusLine = text;
  },

  // Measured afresh each time the data screen opens.
  sceneShown(scene) {
    if (scene !== "DataScene") return;
    this.measure();
    this.earlierVisitTold();
  },

  // English for the game's log (taken each frame) and the console.
  note(line) {
    this.logLines.push(line);
    console.error(line);
  },
};

function storageErrorText(error) {
  if (!error) return "unknown error";
  return error.name && error.message ? error.name + ": " + error.message : String(error);
}

function storageSize(bytes) {
  const megabytes = bytes / (1024 * 1024);
  if (megabytes < 1) return Math.max(1, Math.round(bytes / 1024)).toLocaleString("tr-TR") + " KB";
  if (megabytes >= 1024) return (megabytes / 1024).toLocaleString("tr-TR", { maximumFractionDigits: 0 }) + " GB";
  return megabytes.toLocaleString("tr-TR", { maximumFractionDigits: megabytes < 10 ? 1 : 0 }) + " MB";
}
