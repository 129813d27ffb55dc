// The lab's service worker: keeps the lab's own files so that a second
// visit, and a visit without a network, opens and builds from this browser.
// make_lab.mjs writes it into the lab with `lab` set before this text: the
// cache names, which change with the files they keep, and the files of the
// page. The compiler's files, the large ones, are kept by the compile worker
// in the compiler's cache as they are fetched (compile.worker.mjs).
'use strict';

const ours = (name) => name.startsWith('aritmetica-lab-');

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(lab.shell)
            .then((cache) => cache.addAll(lab.files))
            .then(() => self.skipWaiting()),
    );
});

// A newer lab drops the caches of the older: the compiler's stays while the
// compiler and what was precompiled for it are the same.
self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names
                .filter((name) => ours(name) && name !== lab.shell && name !== lab.compiler)
                .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()),
    );
});

// The page's files from this version's cache, anything else from the
// server; the compile worker asks its own cache before it asks here.
self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== location.origin) return;
    event.respondWith(
        caches.open(lab.shell)
            .then((cache) => cache.match(event.request, { ignoreSearch: true }))
            .then((kept) => kept ?? fetch(event.request)),
    );
});
