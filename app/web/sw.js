// The page's service worker: it keeps the game's files, so that the page installs to a home
// screen and plays without a network after its first visit.
//   - The page itself (index.html) comes from the network first, so that a new build is the one
//     played at the next visit; without a network (or when it does not answer in a few seconds)
//     the kept copy plays.
//   - The game's files are asked for with the build in their address (zelkora.wasm?v=BUILD):
//     the kept ones answer at once, and a new build's are new addresses, fetched and kept.
//   - A new build's worker keeps that build's files and drops the older builds'.
'use strict';
const BUILD = '@ZK_BUILD@';
const CACHE = 'zelkora-' + BUILD;
const PAGE = 'index.html';
const VERSIONED = ['zelkora.js', 'zelkora.wasm', 'zelkora.data'];
const PLAIN = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const kPageWaitMs = 4000;

const here = (path) => new URL(path, self.registration.scope).href;
const versioned = (name) => here(name + '?v=' + BUILD);

// A file of this build: from any cache that has it (the page may have kept it already), else
// from the network.
async function keep(cache, url) {
  const had = await caches.match(url);
  if (had) return cache.put(url, had);
  const res = await fetch(url, { cache: 'no-cache' });
  if (!res.ok) throw new Error(url + ': ' + res.status);
  return cache.put(url, res);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const page = await fetch(here(PAGE), { cache: 'no-cache' });
    if (!page.ok) throw new Error(PAGE + ': ' + page.status);
    await cache.put(here(PAGE), page);
    await Promise.all([...VERSIONED.map(versioned), ...PLAIN.map(here)].map((u) => keep(cache, u)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('zelkora-') && name !== CACHE) await caches.delete(name);
    // The page's request goes out while this worker starts, not after.
    if (self.registration.navigationPreload) await self.registration.navigationPreload.enable();
    await self.clients.claim();
  })());
});

// The page: the network's answer when it comes in time, the kept one otherwise.
async function page(event) {
  const request = event.request;
  const cache = await caches.open(CACHE);
  try {
    const res = await Promise.race([
      Promise.resolve(event.preloadResponse).then((preloaded) => preloaded || fetch(request)),
      new Promise((_, fail) => setTimeout(() => fail(new Error('no answer')), kPageWaitMs)),
    ]);
    if (res.ok) cache.put(here(PAGE), res.clone());
    return res;
  } catch (e) {
    const kept = await cache.match(here(PAGE)) || await caches.match(here(PAGE));
    if (kept) return kept;
    throw e;
  }
}

// A game file: the kept one, else the network's (kept for next time).
async function file(request) {
  const kept = await caches.match(request);
  if (kept) return kept;
  const res = await fetch(request);
  if (res.ok) (await caches.open(CACHE)).put(request, res.clone());
  return res;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' || name === '' || name === PAGE) event.respondWith(page(event));
  else if (VERSIONED.includes(name) || PLAIN.includes(name)) event.respondWith(file(request));
});
