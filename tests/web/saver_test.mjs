// The page's saver of the data folder (app/web/page.js) against an IndexedDB that saves, one
// that refuses (a full quota) and one that never answers: the game is told once per refusal,
// each later write tries again, and "saved" is only said of a save that ended well.
//
//   node --test tests/web/saver_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const here = dirname(fileURLToPath(import.meta.url));
const pageJs = readFileSync(join(here, '../../app/web/page.js'), 'utf8');

// The page's start-up in a context of its own, with an IndexedDB that answers as `answer` says:
// 'ok', an error text, or 'never'.
function page(answer) {
  const told = [], warned = [], timers = [];
  let syncs = 0;
  const context = {
    Module: {
      _zk_data_not_kept: () => {},
      ccall: (name, ret, types, args) => { assert.equal(name, 'zk_data_not_kept'); told.push(args[0]); },
    },
    FS: {
      syncfs(populate, done) {
        assert.equal(populate, false);
        ++syncs;
        const a = typeof answer === 'function' ? answer(syncs) : answer;
        if (a === 'ok') done(null);
        else if (a !== 'never') done(a);
      },
    },
    console: { warn: (t) => warned.push(t) },
    setTimeout: (fn) => { timers.push(fn); return timers.length; },
    clearTimeout: (id) => { timers[id - 1] = null; },
  };
  vm.runInNewContext(pageJs, context);
  const M = context.Module;
  return {
    write: () => M.zkSyncData(),
    saved: () => M.zkDataSaved(),
    // The browser's clock reaches the save's time limit.
    timeOut: () => { const due = timers.splice(0); for (const t of due) if (t) t(); },
    told, warned, syncs: () => syncs,
  };
}

test('a save that ends well tells nothing and is saved', () => {
  const p = page('ok');
  p.write();
  p.write();
  assert.equal(p.syncs(), 2);
  assert.deepEqual(p.told, []);
  assert.equal(p.saved(), true);
  p.timeOut();  // the limits of saves that ended do nothing
  assert.deepEqual(p.told, []);
});

test('a refused save tells the game and the next write tries again', () => {
  let n = 0;
  const p = page(() => (++n === 1 ? 'QuotaExceededError' : 'ok'));
  p.write();
  assert.deepEqual(p.told, ['QuotaExceededError']);
  assert.equal(p.warned.length, 1);
  assert.equal(p.saved(), false);
  p.write();
  assert.equal(p.syncs(), 2);
  assert.equal(p.saved(), true);
  assert.deepEqual(p.told, ['QuotaExceededError']);
});

test('a save that never answers is given up at its limit, and later writes are still tried', () => {
  let n = 0;
  const p = page(() => (++n === 1 ? 'never' : 'ok'));
  p.write();
  p.write();  // waits for the first
  assert.equal(p.syncs(), 1);
  assert.equal(p.saved(), false);
  p.timeOut();
  assert.equal(p.told.length, 1);
  assert.match(p.told[0], /did not finish/);
  assert.equal(p.syncs(), 2, 'the write that waited runs once the first is given up');
  assert.equal(p.saved(), true);
});

test('a full quota on every save tells the game at each, and every write is tried', () => {
  const p = page('QuotaExceededError');
  for (let i = 0; i < 3; ++i) p.write();
  assert.equal(p.syncs(), 3);
  assert.equal(p.told.length, 3);  // the game shows the first only (engine/platform/data_dir.cpp)
  assert.equal(p.saved(), false);
});
