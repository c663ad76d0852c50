// SPDX-License-Identifier: MIT
// Runs inside the module before the game's main: the progress folder kept in
// IndexedDB and written by one tab only, its write-through after saves and
// when the page goes away, the first screen's logo, the files that come
// after the first frame, and the sound: woken by the first use of the page,
// kept quiet while the page is hidden.
(function () {
  // SDL_GetPrefPath("", "kwirlo") in the browser.
  var PROGRESS_DIR = '/libsdl/kwirlo';
  var PROGRESS_FILE = PROGRESS_DIR + '/kwirlo_progress.cfg';
  // The start menu's logos, by language, and the face Simplified Chinese
  // is set in (the game's own names).
  var LOGO = 'assets/ui/menu_logo.png';
  var LOGO_CN = 'assets/ui/menu_logo_cn.png';
  var FONT_SC = 'assets/fonts/fusion_pixel_sc.otf';
  // How long a tab waits for the progress lock before it reads another tab as its holder.
  var LOCK_WAIT_MS = 1500;
  var storageOk = true;
  var writer = true;
  var syncing = false;
  var syncAgain = false;

  // What the page keeps of the game's saves: nothing (1) or another tab's
  // business (2). The game reads it when it starts and is told of a later loss.
  function progressNotKept(why) {
    if ((Module.kwirloProgressLoss || 0) >= why) return;
    Module.kwirloProgressLoss = why;
    if (Module.calledRun && Module._kwirlo_progress_not_kept) Module._kwirlo_progress_not_kept(why);
  }

  function storageLost(why) {
    if (!storageOk) return;
    storageOk = false;
    console.warn('Kwirlo: browser storage is unavailable (' + why + '); progress will not be saved.');
    progressNotKept(1);
  }

  // Writes the in-memory folder through to IndexedDB. Saves can come faster
  // than a sync completes: one more sync then follows the running one.
  Module.kwirloSync = function () {
    if (!storageOk || !writer) return;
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

  // A file the game opens, fetched by the page: main waits for it.
  function fetchBefore(path, promise) {
    addRunDependency('kwirlo ' + path);
    (promise || fetch(path).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    })).then(function (bytes) {
      FS.mkdirTree('/' + path.substring(0, path.lastIndexOf('/')));
      FS.writeFile('/' + path, new Uint8Array(bytes));
      if (Module.kwirloLoadingLogo && /\.png$/.test(path)) Module.kwirloLoadingLogo(bytes, path);
    }).catch(function (e) {
      console.warn('Kwirlo: ' + path + ' did not load (' + (e.message || e) + ').');
    }).then(function () { removeRunDependency('kwirlo ' + path); });
  }

  // The start menu of a Chinese game shows the Chinese logo, and Simplified
  // Chinese its own face: fetched as soon as the progress says so, still
  // before the first frame.
  function filesForLanguage() {
    var saved = '';
    try { saved = FS.readFile(PROGRESS_FILE, { encoding: 'utf8' }); } catch (e) { return; }
    var language = (/^\s*language\s*=\s*"?(\w+)/m.exec(saved) || [])[1];
    if (language === 'zh' || language === 'zh_hant') fetchBefore(LOGO_CN);
    if (language === 'zh') fetchBefore(FONT_SC);
  }

  function readProgress() {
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
      else filesForLanguage();
      removeRunDependency('kwirlo-progress');
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(PROGRESS_DIR);
    // The page started fetching the logo for its loading screen.
    fetchBefore(LOGO, Module.kwirloLogo);
    // Two tabs of the game would each write their own progress over the
    // other's: the first tab holds a lock for its life and writes; a tab
    // opened beside it reads the progress, plays, and says it keeps nothing.
    if (!navigator.locks || !navigator.locks.request) {
      readProgress();
      return;
    }
    // A reloaded tab may ask before its old page has let go: it waits a
    // moment for the lock before it takes another tab to hold it.
    addRunDependency('kwirlo-lock');
    var giveUp = new AbortController();
    var timer = setTimeout(function () { giveUp.abort(); }, LOCK_WAIT_MS);
    navigator.locks.request('kwirlo-progress', { signal: giveUp.signal }, function () {
      clearTimeout(timer);
      readProgress();
      removeRunDependency('kwirlo-lock');
      // Held until the tab closes.
      return new Promise(function () {});
    }).catch(function (e) {
      if (e && e.name === 'AbortError') {
        writer = false;
        console.warn('Kwirlo: the game is open in another tab; progress here will not be saved.');
        progressNotKept(2);
      } else {
        console.warn('Kwirlo: no lock for the progress (' + (e.message || e) + ').');
      }
      readProgress();
      removeRunDependency('kwirlo-lock');
    });
  });

  function writeFile(path, bytes) {
    FS.mkdirTree('/' + path.substring(0, path.lastIndexOf('/')));
    FS.writeFile('/' + path, bytes);
  }

  // A pack (tools/web/pack_files.py): "KWPK", the index's length, the index
  // (JSON: [name, bytes] each) and the files' bytes in its order.
  function unpack(buffer) {
    var view = new DataView(buffer);
    if (buffer.byteLength < 8 || view.getUint32(0, true) !== 0x4b50574b) throw new Error('not a pack');
    var length = view.getUint32(4, true);
    var at = 8 + length;
    JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 8, length))).forEach(function (entry) {
      if (at + entry[1] > buffer.byteLength) throw new Error('the pack is cut short');
      writeFile(entry[0], new Uint8Array(buffer, at, entry[1]));
      at += entry[1];
    });
  }

  function download(path) {
    return fetch(path).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    });
  }

  // The files that come after the first frame, one after the other in the
  // order given, so each has the line to itself: the pack of the levels'
  // files first (a level waits for it; a lost connection is tried again),
  // then the music. Each is written into the file system whole, in one turn
  // of the page, and the game is told it landed; without the music it plays
  // on in silence. A file already there (a logo fetched before the first
  // frame) is not fetched again. The page hears when all are settled.
  function fetchLater() {
    var missing = [];
    function pack(path, tries) {
      return download(path).then(function (bytes) {
        unpack(bytes);
        Module._kwirlo_late_files_arrived();
      }, function (e) {
        if (tries > 1) return new Promise(function (again) { setTimeout(again, 2000); }).then(function () { return pack(path, tries - 1); });
        missing.push(path + ': ' + (e.message || e));
        // A level then starts with what there is rather than never.
        Module._kwirlo_late_files_arrived();
      });
    }
    (Module.kwirloLater || []).reduce(function (previous, path) {
      return previous.then(function () {
        if (/\.data$/.test(path)) return pack(path, 5);
        if (FS.analyzePath('/' + path).exists) return null;
        return download(path)
          .then(function (bytes) {
            writeFile(path, new Uint8Array(bytes));
            Module._kwirlo_files_arrived();
          })
          .catch(function (e) { missing.push(path + ': ' + (e.message || e)); });
      });
    }, Promise.resolve()).then(function () {
      if (missing.length) console.warn('Kwirlo: playing without some files (' + missing.join('; ') + ').');
      if (Module.kwirloLoaded) Module.kwirloLoaded();
    });
  }
  var pageFirstFrame = Module.kwirloFirstFrame;
  Module.kwirloFirstFrame = function () {
    performance.mark('kwirlo-first-frame');
    if (pageFirstFrame) pageFirstFrame();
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
