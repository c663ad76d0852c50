// SPDX-License-Identifier: MIT
// Runs inside the module before the game's main: the progress folder kept in
// IndexedDB, its write-through after saves and when the page goes away, and
// the sound kept quiet while the page is hidden.
(function () {
  // SDL_GetPrefPath("", "kwirlo") in the browser.
  var PROGRESS_DIR = '/libsdl/kwirlo';
  var storageOk = true;
  var syncing = false;
  var syncAgain = false;

  function storageLost(why) {
    if (!storageOk) return;
    storageOk = false;
    console.warn('Kwirlo: browser storage is unavailable (' + why + '); progress will not be saved.');
  }

  // Writes the in-memory folder through to IndexedDB. Saves can come faster
  // than a sync completes: one more sync then follows the running one.
  Module.kwirloSync = function () {
    if (!storageOk) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) storageLost(err.message || err);
      if (syncAgain) { syncAgain = false; Module.kwirloSync(); }
    });
  };

  // A file of the game's (the preloaded assets), or null.
  Module.kwirloReadFile = function (path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  };

  // The same JSON as kwirlo-probe's `dump`, as text.
  Module.kwirloDump = function () {
    return UTF8ToString(Module._kwirlo_dump_json());
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(PROGRESS_DIR);
    if (typeof indexedDB === 'undefined' || indexedDB === null) {
      storageLost('no IndexedDB');
      return;
    }
    try {
      FS.mount(IDBFS, {}, PROGRESS_DIR);
    } catch (e) {
      storageLost(e.message || e);
      return;
    }
    // The game reads its progress at start-up: main waits for the load.
    addRunDependency('kwirlo-progress');
    FS.syncfs(true, function (err) {
      if (err) storageLost(err.message || err);
      removeRunDependency('kwirlo-progress');
    });
  });

  // The files that come after the first frame (the music, which is most of
  // the download), one after the other in the order given, so the first
  // screen's theme does not share the line: each is written into the file
  // system whole, in one turn of the page, and the game is told it landed.
  // Without them the game plays on in silence. The page hears when they
  // are all settled.
  function fetchLater() {
    var missing = [];
    (Module.kwirloLater || []).reduce(function (previous, path) {
      return previous.then(function () {
        return fetch(path)
          .then(function (response) {
            if (!response.ok) throw new Error('HTTP ' + response.status);
            return response.arrayBuffer();
          })
          .then(function (bytes) {
            FS.mkdirTree('/' + path.substring(0, path.lastIndexOf('/')));
            FS.writeFile('/' + path, new Uint8Array(bytes));
            Module._kwirlo_files_arrived();
          })
          .catch(function (e) { missing.push(path + ': ' + (e.message || e)); });
      });
    }, Promise.resolve()).then(function () {
      if (missing.length) console.warn('Kwirlo: playing without music (' + missing.join('; ') + ').');
      if (Module.kwirloLoaded) Module.kwirloLoaded();
    });
  }
  var pageStarted = Module.kwirloStarted;
  Module.kwirloStarted = function () {
    if (pageStarted) pageStarted();
    // After the first frame is on the screen.
    requestAnimationFrame(function () { setTimeout(fetchLater, 0); });
  };

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  // A browser keeps sound off until the player has used the page, and only
  // some events count as use: touchend, pointerup, click and keydown do, a
  // touchstart does not (a phone refuses to resume there), and the game's
  // touches cancel the mouse events that would follow. So every one of
  // these events resumes every sound context of the page that is not
  // running yet, the game's and any other, until all run; then the
  // listeners go, and come back if a new context starts suspended.
  var ACTIVATING = ['touchend', 'pointerup', 'click', 'keydown'];
  var contexts = [];
  var listening = false;
  function pageContexts() {
    var all = contexts.slice();
    var game = audioContext();
    if (game && all.indexOf(game) < 0) all.push(game);
    return all.filter(function (ctx) { return ctx.state !== 'closed'; });
  }
  function settleListeners() {
    var asleep = pageContexts().some(function (ctx) { return ctx.state !== 'running'; });
    if (asleep === listening) return;
    listening = asleep;
    ACTIVATING.forEach(function (type) {
      if (asleep) window.addEventListener(type, wakeSound, true);
      else window.removeEventListener(type, wakeSound, true);
    });
  }
  function wakeSound() {
    pageContexts().forEach(function (ctx) {
      if (ctx.state !== 'running') ctx.resume().then(settleListeners, function () {});
    });
  }
  ['AudioContext', 'webkitAudioContext'].forEach(function (name) {
    var Base = window[name];
    if (typeof Base !== 'function') return;
    window[name] = class extends Base {
      constructor(options) {
        super(options);
        contexts.push(this);
        this.addEventListener('statechange', settleListeners);
        settleListeners();
      }
    };
  });
  var resumeWhenShown = false;
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (document.visibilityState === 'hidden') {
      Module.kwirloSync();
      if (ctx && ctx.state === 'running') {
        resumeWhenShown = true;
        ctx.suspend().catch(function () {});
      }
    } else if (ctx && resumeWhenShown) {
      resumeWhenShown = false;
      ctx.resume().catch(function () {});
    }
  });
  window.addEventListener('pagehide', function () { Module.kwirloSync(); });
})();
