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

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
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
