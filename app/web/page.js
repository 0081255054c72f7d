// The page build's start-up (prepended to zelkora.js): the data directory lives in the
// browser's IndexedDB and is loaded before the game starts, so stored preferences read back
// as they were left; the game syncs it back after each committed write.
var ZK_DATA_DIR = '/zelkora-data';

Module['arguments'] = ['--data-dir', ZK_DATA_DIR].concat(Module['arguments'] || []);
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  FS.mkdirTree(ZK_DATA_DIR);
  FS.mount(IDBFS, {}, ZK_DATA_DIR);
  addRunDependency('zk-data');
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window that refuses it) the game still plays, from memory.
    if (err) console.warn('zelkora: stored data could not be loaded: ' + err);
    removeRunDependency('zk-data');
  });
});

// Writes to IndexedDB, one at a time: a write asked for while one is under way runs when it
// ends, so the last committed state always reaches the store.
Module['zkSyncData'] = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    again = false;
    FS.syncfs(false, function (err) {
      if (err) console.warn('zelkora: stored data could not be saved: ' + err);
      running = false;
      if (again) run();
    });
  }
  // Whether everything committed so far is in IndexedDB (a page that is about to go can ask).
  Module['zkDataSaved'] = function () { return !running && !again; };
  return function () {
    if (running) again = true;
    else run();
  };
})();
