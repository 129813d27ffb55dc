// Whether everything the lab runs with is of one release: the page's own
// script, lab.json (and through it the compiler's files and their cache),
// the service worker that gives the page's files, and the compile worker.
// A new release reaches a page that is open, or that its old service worker
// gave, part by part; a page that finds a part of another release says so,
// offers a reload, and builds nothing until then, so that no build mixes
// two releases. "A newer version" is said only once a reload runs one, whole.

// The page's release, which make_lab.mjs writes in; none where it runs unbundled.
export const release = typeof LAB_RELEASE === 'string' ? LAB_RELEASE : null;

const lastKey = 'aritmetica-lab:release';
const reloadWait = 5000; // ms the reload waits for the browser to fetch the page's files anew

// The release of the service worker that controls this page: null where
// none does, and the page came from the server.
async function controllerRelease() {
    if (!navigator.serviceWorker?.controller) return null;
    try {
        const answer = await fetch('sw-release.json', { cache: 'no-store' });
        return answer.ok ? ((await answer.json()).release ?? 'unknown') : 'unknown';
    } catch {
        return 'unknown';
    }
}

// Without a service worker the page's files come through the HTTP cache,
// which may hold the older ones for hours: they are fetched anew before the
// reload, for as long as `reloadWait` at most.
async function reloadWhole() {
    if (!navigator.serviceWorker?.controller) {
        const files = ['./', 'lab.js', 'compile.worker.js', 'run.worker.js', 'lab.css', 'style.css'];
        const fetched = Promise.all(files.map((f) => fetch(f, { cache: 'reload' }).catch(() => null)));
        await Promise.race([fetched, new Promise((resolve) => setTimeout(resolve, reloadWait))]);
    }
    location.reload();
}

// An older page's compile worker, which loaded as the newer service worker
// dropped the older caches, may have made its own again: the page that
// runs the release now drops every compiler's cache but its own.
async function dropOtherCompilers(own) {
    try {
        const names = await caches.keys();
        await Promise.all(names.filter((n) => n.startsWith('aritmetica-lab-compiler-') && n !== own).map((n) => caches.delete(n)));
    } catch {}
}

// Watches the releases; `lab` is the page's lab.json. Resolves to true once
// the page, lab.json and the service worker agree, to false where they do
// not (the page then says so). workerSaid(release) takes the compile worker's.
// kept() tells whether the student's edits are kept in this browser: where
// they are not, the offer says to download them before the reload;
// wordsOf(key) gives the words in the student's language.
export async function watchRelease(lab, { older, updated, build, kept, wordsOf }) {
    let stale = false;
    document.documentElement.dataset.release = release ?? '';
    const say = () => {
        stale = true;
        document.documentElement.dataset.releaseState = 'older';
        const offer = older.querySelector('p');
        offer.dataset.words = kept() ? 'older' : 'olderNotKept';
        offer.textContent = wordsOf(offer.dataset.words);
        older.hidden = false;
        updated.hidden = true;
    };
    // A press of Build and run while stale goes no further than the offer.
    document.addEventListener('click', (event) => {
        if (!stale || !build.contains(event.target)) return;
        event.stopPropagation();
        event.preventDefault();
        older.querySelector('button').focus();
    }, true);
    older.querySelector('button').addEventListener('click', () => reloadWhole());

    const agrees = async () => lab.release === release && [null, release].includes(await controllerRelease());
    navigator.serviceWorker?.addEventListener('controllerchange', async () => {
        if (!(await agrees())) say();
    });
    const agreed = await agrees();
    if (!agreed) say();
    return {
        agreed,
        // The compile worker's release, once it is ready; the last check.
        async workerSaid(worker) {
            if (worker !== release || stale) return say();
            await dropOtherCompilers(lab.compiler.cache);
            document.documentElement.dataset.releaseState = 'agreed';
            try {
                const last = localStorage.getItem(lastKey);
                if (last !== null && last !== release) updated.hidden = false;
                localStorage.setItem(lastKey, release);
            } catch {}
        },
    };
}
