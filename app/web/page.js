// The page build's start-up (prepended to zelkora.js): the data directory lives in the
// browser's IndexedDB and is loaded before the game starts, so stored preferences read back
// as they were left; the game syncs it back after each committed write.
var ZK_DATA_DIR = '/zelkora-data';

Module['arguments'] = ['--data-dir', ZK_DATA_DIR].concat(Module['arguments'] || []);
// The stored data is read from IndexedDB while the wasm downloads and compiles, not after: the
// file system is there once this script has run (the promise's turn comes then), and the game
// waits for the read as for its other files. Where it is not there yet, the read comes just
// before main (preRun); it is made once.
var zkStoredDataAsked = false;
function zkLoadStoredData() {
  if (zkStoredDataAsked) return;
  zkStoredDataAsked = true;
  FS.mkdirTree(ZK_DATA_DIR);
  FS.mount(IDBFS, {}, ZK_DATA_DIR);
  addRunDependency('zk-data');
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window that refuses it) the game still plays, from memory.
    if (err) console.warn('zelkora: stored data could not be loaded: ' + err);
    if (Module['zkStored']) Module['zkStored']();
    removeRunDependency('zk-data');
  });
}
Promise.resolve().then(function () {
  if (typeof IDBFS !== 'undefined' && typeof runDependencies === 'number') zkLoadStoredData();
});
Module['preRun'] = [].concat(Module['preRun'] || [], zkLoadStoredData);

// The page made the sound's context ahead of the game (index.html): SDL, which finds it made,
// does not hook it to the first gesture as it does its own, so that is done here.
if (Module['SDL2'] && Module['SDL2'].audioContext && typeof document !== 'undefined')
  autoResumeAudioContext(Module['SDL2'].audioContext);

// main has returned: with the frames started (0), or with the status of a start that failed (a
// bad option in the address, a scene that is not there), which the page shows.
Module['postRun'] = [].concat(Module['postRun'] || [], function () {
  if (Module['zkMainEnded']) Module['zkMainEnded'](EXITSTATUS || 0);
});

// Writes to IndexedDB, one at a time: a write asked for while one is under way runs when it
// ends, so the last committed state always reaches the store. A save that IndexedDB refuses (a
// full quota, a private window) or never ends (a quota the transaction dies on without a word)
// leaves the game playing from memory: the console says so once per write, the game tells the
// player once on screen, and each later write tries again.
var ZK_SAVE_TIMEOUT_MS = 10000;
Module['zkSyncData'] = (function () {
  var running = false, again = false, failed = false, round = 0, timer = null;
  function notKept(why) {
    console.warn('zelkora: stored data could not be saved: ' + why);
    try {
      if (Module['_zk_data_not_kept']) Module.ccall('zk_data_not_kept', null, ['string'], [String(why)]);
    } catch (e) {
      // The game is gone (the page is closing): nothing to tell.
    }
  }
  function done(mine, err) {
    if (mine !== round || !running) return;  // a save given up on that ended after all
    clearTimeout(timer);
    running = false;
    failed = !!err;
    if (err) notKept(err);
    if (again) run();
  }
  function run() {
    running = true;
    again = false;
    var mine = ++round;
    timer = setTimeout(function () { done(mine, 'the save did not finish in ' + ZK_SAVE_TIMEOUT_MS / 1000 + ' s'); },
                       ZK_SAVE_TIMEOUT_MS);
    try {
      FS.syncfs(false, function (err) { done(mine, err); });
    } catch (e) {
      done(mine, e);
    }
  }
  // Whether everything committed so far is in IndexedDB (a page that is about to go can ask).
  Module['zkDataSaved'] = function () { return !running && !again && !failed; };
  return function () {
    if (running) again = true;
    else run();
  };
})();
