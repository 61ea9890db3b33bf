// Linked into tintwar.js before the game (emcc --pre-js): the save folder
// /save is the browser's IndexedDB. It is read in before the game starts and
// written back after every store write and when the page is left, so progress
// and settings survive a reload and a closed tab. Without IndexedDB (a private
// window, storage refused) the game plays on with its store in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('tintwar-save');
  FS.syncfs(true, function (error) {
    if (error) err('Store: the browser storage cannot be read (' + error + '); progress is kept only until the page closes');
    removeRunDependency('tintwar-save');
  });
});

(function () {
  var busy = false, again = false, warned = false;
  function save() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (error) {
      busy = false;
      if (error && !warned) {
        warned = true;
        err('Store: the browser storage cannot be written (' + error + ')');
      }
      if (again) { again = false; save(); }
    });
  }
  Module['tintwarStoreWritten'] = save;
  if (typeof window === 'object') {
    window.addEventListener('pagehide', save);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') save();
    });
  }
})();
