// The page's kept files (the tables of scores, the settings, the progress):
// the save folder in memory, and in the browser's storage (IndexedDB) that
// every tab of the game shares. Loaded before the game starts; each file a
// save changed is stored at once, under a lock every tab takes, and sent
// to the other tabs, so that their next save re-reads and merges what this
// one kept, as a game on the desktop does under its lock.
Module.quenzarStorage = (function() {
  // The layout the page has kept its files in from the start, so that a
  // player's table is found again: one entry a path, its bytes and a date.
  var DB_VERSION = 21;
  var STORE = "FILE_DATA";
  var folder = "";
  var kept = {};       // path -> the bytes the storage holds, as this tab last read or wrote them
  var failed = false;  // the last store failed: said on the page until one succeeds
  var storing = null;  // the store under way, so that stores come one after another
  var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel("quenzar-files") : null;
  var usable = typeof indexedDB !== "undefined";

  // One line on the page (and the console) for what the player should know.
  function say(text) {
    console.warn("quenzar: " + text);
    var line = document.getElementById("stored");
    if (line) {
      line.textContent = text;
      line.hidden = false;
    }
  }

  function unsay() {
    var line = document.getElementById("stored");
    if (line)
      line.hidden = true;
  }

  // A kept file in the player's words.
  function describe(path) {
    var name = path.slice(path.lastIndexOf("/") + 1);
    if (/^hiscores(-[0-9a-f]+)?\.dat$/.test(name))
      return name === "hiscores.dat" ? "table of scores" : "table of scores of a pack";
    if (name === "settings" || name === "progress")
      return name;
    return "file " + name;
  }

  function errorName(e) {
    return e ? (e.name || "") + (e.message ? ": " + e.message : "") : "no reason given";
  }

  // The database, or why not; `done` is called once, whatever comes.
  function open(whenOpen) {
    var called = false;
    var done = function(error, db) {
      if (called) {
        if (db)
          db.close();
        return;
      }
      called = true;
      whenOpen(error, db);
    };
    var request;
    try {
      request = indexedDB.open(folder, DB_VERSION);
    } catch (e) {
      return done(e);
    }
    request.onupgradeneeded = function() {
      var db = request.result;
      var files = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                         : db.createObjectStore(STORE);
      if (!files.indexNames.contains("timestamp"))
        files.createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onsuccess = function() { done(null, request.result); };
    request.onerror = function(e) {
      e.preventDefault();
      done(request.error);
    };
    request.onblocked = function() { done(new Error("another tab of an older page holds the storage")); };
  }

  // A file as the page stores it (the bytes of a file written by the game
  // itself were kept as signed ones); anything else under the folder (a
  // date that is no date, bytes that are no bytes) was not written by it.
  function isFile(value) {
    return value && ArrayBuffer.isView(value.contents) && value.timestamp instanceof Date &&
           !isNaN(value.timestamp.getTime());
  }

  function bytesOf(view) {
    return new Uint8Array(view.buffer, view.byteOffset, view.byteLength);
  }

  function isFolder(value) {
    return value && value.contents === undefined && value.mode !== undefined && (value.mode & 0xF000) === 0x4000;
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length)
      return false;
    for (var i = 0; i < a.length; i++)
      if (a[i] !== b[i])
        return false;
    return true;
  }

  function write(path, bytes) {
    FS.writeFile(path, bytes);
    kept[path] = bytes;
  }

  // Every file of the folder into memory; an entry the game did not write
  // is set aside under another name, said once, and the rest kept.
  function load(name, done) {
    folder = name;
    FS.mkdir(folder);
    if (!usable) {
      say("the table of scores and the settings will not be kept: this browser gives the page no storage");
      return done();
    }
    open(function(error, db) {
      if (error) {
        usable = false;
        say("the table of scores and the settings will not be kept: " + errorName(error));
        return done();
      }
      var bad = [];
      var live = {};
      var asideFiles = {};  // path -> the latest good file set aside for it
      var aside = "/set-aside" + folder + "/";
      var t = db.transaction([STORE], "readwrite");
      var files = t.objectStore(STORE);
      files.openCursor().onsuccess = function(e) {
        var cursor = e.target.result;
        if (!cursor) {
          // A page that took the signed bytes of a file written by the game
          // for no file set it aside: it is taken back where none replaced it.
          Object.keys(asideFiles).forEach(function(path) {
            var kept = asideFiles[path];
            if (live[path])
              return;
            try {
              write(path, bytesOf(kept.value.contents));
            } catch (err) {
              return;
            }
            files.put(kept.value, path);
            files.delete(kept.key);
          });
          return;
        }
        var path = String(cursor.key);
        if (path.indexOf(aside) === 0 && isFile(cursor.value) && path.lastIndexOf("@") > aside.length) {
          var was = path.slice("/set-aside".length, path.lastIndexOf("@"));
          asideFiles[was] = { key: path, value: cursor.value };
        }
        if (path.indexOf(folder + "/") === 0 && !isFolder(cursor.value)) {
          var taken = false;
          if (isFile(cursor.value) && path.indexOf("/", folder.length + 1) < 0) {
            try {
              write(path, bytesOf(cursor.value.contents));
              taken = live[path] = true;
            } catch (err) {
              taken = false;
            }
          }
          if (!taken) {
            bad.push(path);
            files.put(cursor.value, "/set-aside" + path + "@" + Date.now());
            cursor.delete();
          }
        }
        cursor.continue();
      };
      t.oncomplete = function() {
        db.close();
        if (bad.length)
          say("set aside as not the game's, the rest kept: the stored " + bad.map(describe).join(", "));
        done();
      };
      t.onabort = function() {
        db.close();
        say("the kept files could not be read back: " + errorName(t.error));
        done();
      };
    });
  }

  function notStored(changed, error) {
    return "the " + Object.keys(changed).map(describe).join(", the ") + " could not be stored (" + errorName(error) +
           "); the next save tries again";
  }

  // The files a save changed, stored under the lock; what could not be
  // stored is tried again by the next store.
  function store() {
    if (!usable)
      return;
    var changed = {};
    var any = false;
    FS.readdir(folder).forEach(function(name) {
      var path = folder + "/" + name;
      // A save's lock and its new file while it is made are no kept files.
      if (name === "." || name === ".." || /\.lock$|\.new-/.test(name) || !FS.isFile(FS.stat(path).mode))
        return;
      var bytes = FS.readFile(path);
      if (!same(bytes, kept[path])) {
        changed[path] = bytes;
        any = true;
      }
    });
    if (!any)
      return;
    var run = function() {
      return new Promise(function(resolve) {
        open(function(error, db) {
          if (error) {
            failed = true;
            say(notStored(changed, error));
            return resolve();
          }
          var t;
          try {
            t = db.transaction([STORE], "readwrite");
            var files = t.objectStore(STORE);
            Object.keys(changed).forEach(function(path) {
              files.put({ timestamp: new Date(), mode: 33206, contents: changed[path] }, path);
            });
          } catch (e) {
            db.close();
            failed = true;
            say(notStored(changed, e));
            return resolve();
          }
          t.oncomplete = function() {
            db.close();
            Object.keys(changed).forEach(function(path) {
              kept[path] = changed[path];
              if (channel)
                channel.postMessage({ path: path, contents: changed[path] });
            });
            if (failed)
              unsay();
            failed = false;
            if (Module.quenzarStored)
              Module.quenzarStored();
            resolve();
          };
          // A store over the quota ends in an abort, not an error.
          t.onabort = function() {
            db.close();
            failed = true;
            say(notStored(changed, t.error));
            resolve();
          };
        });
      });
    };
    var after = storing || Promise.resolve();
    storing = after.then(function() {
      return navigator.locks ? navigator.locks.request("quenzar-files", run) : run();
    });
  }

  // Another tab stored a file: this tab's copy is brought up to date, so
  // that its next save starts from what is kept.
  if (channel)
    channel.onmessage = function(e) {
      var m = e.data;
      if (!m || typeof m.path !== "string" || !(m.contents instanceof Uint8Array) || m.path.indexOf(folder + "/") !== 0)
        return;
      try {
        write(m.path, m.contents);
      } catch (err) {
        console.warn("quenzar: another tab's " + m.path + " was not taken: " + err);
      }
    };

  return { load: load, store: store };
})();
