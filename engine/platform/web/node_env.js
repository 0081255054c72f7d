// Programs of the browser build that run under node (the headless game, the tests) see the
// environment node was started with, as a native program would; emscripten's default is a
// made-up one. Prepended to every node program of the build (--pre-js).
if (typeof process === 'object' && process.env) {
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    // ENV is there when the program reads its environment at all.
    if (typeof ENV !== 'undefined') for (var k in process.env) ENV[k] = process.env[k];
  });
}
