// The lab's service worker: keeps the lab's own files so that a second
// visit, and a visit without a network, opens and builds from this browser.
// make_lab.mjs writes it into the lab with `lab` set before this text: the
// release's name, the cache names, which change with the files they keep,
// and the files of the page. The compiler's files, the large ones, are kept by the compile worker
// in the compiler's cache as they are fetched (compile.worker.mjs).
'use strict';

const ours = (name) => name.startsWith('aritmetica-lab-');

// Each file from the server, past the browser's HTTP cache: a server that
// says only when a file last changed lets the browser keep it for a while,
// and this cache, named for this release's files, must hold them and no
// older ones.
self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(lab.shell)
            .then((cache) => cache.addAll(lab.files.map((name) => new Request(name, { cache: 'reload' }))))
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

// The release whose files this worker gives, which the page asks for at
// this address, under the lab's folder, to tell whether it is of the same.
const releaseAddress = new URL('sw-release.json', self.registration.scope).href;

// The page's files from this version's cache, anything else from the
// server; the compile worker asks its own cache before it asks here.
self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== location.origin) return;
    if (url.href.split('?')[0] === releaseAddress) {
        event.respondWith(new Response(JSON.stringify({ release: lab.release }), { headers: { 'content-type': 'application/json' } }));
        return;
    }
    event.respondWith(
        caches.open(lab.shell)
            .then((cache) => cache.match(event.request, { ignoreSearch: true }))
            .then((kept) => kept ?? fetch(event.request)),
    );
});
