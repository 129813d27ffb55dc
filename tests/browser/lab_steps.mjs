// What the lab's tests do with the lab in any engine of browsers.mjs: serve
// its folder over HTTP, and use it as a student does, with the mouse and
// the keyboard: pick a program, edit it, press Build and run, read what
// shows.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';
import { launch } from './browsers.mjs';

// The lab's folder as a static server gives it, on `host`, and what was
// asked of it: with Last-Modified alone, no Cache-Control and no ETag, which
// lets a browser keep a file for a while by its age. Offline, the server
// drops every request, as a network that is gone; state.folder, changed,
// puts another release of the lab in its place.
export async function serve(folder, host = '127.0.0.1') {
    const types = {
        '.html': 'text/html; charset=utf-8',
        '.js': 'text/javascript',
        '.css': 'text/css',
        '.json': 'application/json',
        '.gz': 'application/gzip',
        '.txt': 'text/plain; charset=utf-8',
    };
    const served = [];
    const state = { offline: false, folder };
    const server = createServer((request, response) => {
        if (state.offline) {
            request.socket.destroy();
            return;
        }
        const root = state.folder;
        let path = join(root, decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
        if (path !== root && !path.startsWith(root + sep)) path = root;
        if (existsSync(path) && statSync(path).isDirectory()) path = join(path, 'index.html');
        served.push(path.slice(root.length + 1));
        if (!existsSync(path)) {
            response.writeHead(404).end();
            return;
        }
        const body = readFileSync(path);
        response.writeHead(200, {
            'content-type': types[extname(path)] ?? 'application/octet-stream',
            'content-length': body.length,
            'last-modified': statSync(path).mtime.toUTCString(),
        });
        response.end(body);
    });
    server.requestTimeout = 60_000;
    const address = await new Promise((started) => server.listen(0, host, () => started(server.address())));
    return {
        url: `http://${host}:${address.port}/`,
        served,
        state,
        close: () => server.close(),
    };
}

// A browser that keeps nothing, as where cookies are blocked: reading
// localStorage throws, from before the page's first script.
export const blockStorage = (tab) => tab.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', {
        get() {
            throw new DOMException('The user denied storage.', 'SecurityError');
        },
    });
});

// A browser whose storage is full, from now until the page is left: every
// write throws, as it does there.
export const fillStorage = (tab) => tab.evaluate(() => {
    Storage.prototype.setItem = () => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
});

// The steps on one tab of the lab.
// The words of the page and the lab in a language, as web/words/ has them.
export const wordsOf = (code) => JSON.parse(readFileSync(new URL(`../../web/words/${code}.json`, import.meta.url), 'utf8'));

// A browser of `engine` with one tab of 1000 x 800 px, whose script errors
// are printed, and the student's steps on it.
export async function labTab(engine, { puppeteerDir, profile }) {
    const browser = await launch(engine, { puppeteerDir, profile });
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1000, height: 800 });
    tab.on('pageerror', (error) => console.log(`script error: ${error.message}`));
    return { browser, tab, steps: labSteps(tab) };
}

// A wait that a build comes before waits as long as a build may take on a
// loaded machine: the first after a browser starts took 40 s on one.
export const buildWait = { timeout: 300_000 };

export function labSteps(tab) {
    const steps = {
        // Opens the lab (at `url`, a fragment and all) and waits for its
        // programs: a page of its own, even where only the fragment differs
        // from the address open now.
        async open(url) {
            await tab.goto('about:blank');
            await tab.goto(url, { waitUntil: 'load' });
            await tab.waitForSelector('#program option');
        },

        pick: (name) => tab.select('#program', name),
        // The editor's whole text: CodeMirror puts only the lines in view and
        // near it in the page, so the text is its document's, where the
        // editor's element leads to it.
        editorText: () => tab.evaluate(() => {
            const view = document.querySelector('#editor .cm-content')?.cmTile?.root?.view;
            return view ? view.state.doc.toString() : [...document.querySelectorAll('#editor .cm-line')].map((l) => l.textContent).join('\n');
        }),

        // The point on screen of `text`, the n-th time it stands in the editor line
        // that holds `line`: `at` 0 is its start, 1 its end.
        // CodeMirror measures the lines that come into view a moment after a
        // scroll, and may move them: the point is taken once it stays.
        async pointOf(line, text, at = 0.5) {
            let box = null;
            for (let tries = 0; tries < 20; tries++) {
                const last = box;
                box = await steps.boxOf(line, text, tries === 0);
                if (box && last && box.left === last.left && box.y === last.y) break;
                await new Promise((resolve) => setTimeout(resolve, 100));
            }
            assert.ok(box, `no "${text}" in an editor line with "${line}"`);
            return { x: box.left + (box.right - box.left) * at, y: box.y };
        },

        boxOf(line, text, scroll) {
            return tab.evaluate(
                (line, text, scroll) => {
                    const row = [...document.querySelectorAll('#editor .cm-line')].find((l) => l.textContent.includes(line));
                    if (!row) return null;
                    if (scroll) row.scrollIntoView({ block: 'center' });
                    // The box of the character at an offset of the line's text.
                    const boxAt = (offset) => {
                        const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
                        for (let node, seen = 0; (node = walker.nextNode()); seen += node.length) {
                            if (offset < seen + node.length) {
                                const range = document.createRange();
                                range.setStart(node, offset - seen);
                                range.setEnd(node, offset - seen + 1);
                                return range.getBoundingClientRect();
                            }
                        }
                        return null;
                    };
                    const from = row.textContent.indexOf(line) + line.indexOf(text);
                    const first = boxAt(from);
                    const last = boxAt(from + text.length - 1);
                    return { left: first.left, right: last.right, y: (first.top + first.bottom) / 2 };
                },
                line,
                text,
                scroll,
            );
        },

        // A click at the end of `text`, then keys. A click that put the
        // cursor elsewhere (the page moved under it) is made again.
        async clickAfter(line, text, ...keys) {
            for (let tries = 0; ; tries++) {
                const { x, y } = await steps.pointOf(line, text, 1);
                await tab.mouse.click(x - 1, y);
                const at = await tab.evaluate((line, text) => {
                    const view = document.querySelector('#editor .cm-content')?.cmTile?.root?.view;
                    if (!view) return true;
                    const { doc, selection } = view.state;
                    const row = doc.lineAt(selection.main.head);
                    return row.text.includes(line) && selection.main.head === row.from + row.text.indexOf(line) + line.indexOf(text) + text.length;
                }, line, text);
                if (at) break;
                assert.ok(tries < 3, `the cursor is not after "${text}" in "${line}"`);
            }
            for (const key of keys) {
                if (/^[A-Z][a-z]+$/.test(key)) await tab.keyboard.press(key);
                else await tab.keyboard.type(key);
            }
        },

        // What a student types in place of a word: a click after it, Backspace
        // over it, then the new one.
        async replaceWord(line, word, typed) {
            await steps.clickAfter(line, word, ...Array(word.length).fill('Backspace'), typed);
        },

        // Replaces the whole program, as a student does: select all, type anew.
        async typeProgram(source) {
            await tab.click('#editor .cm-content');
            await tab.keyboard.down('Control');
            await tab.keyboard.press('a');
            await tab.keyboard.up('Control');
            await tab.keyboard.press('Backspace');
            await tab.keyboard.type(source);
        },

        async fill(selector, text) {
            await tab.$eval(selector, (field) => {
                field.value = '';
            });
            if (text) await tab.type(selector, text);
        },

        // Presses Build and run and waits for its end; returns what shows.
        async buildAndRun() {
            await tab.focus('#build');
            await tab.keyboard.press('Enter');
            await tab.waitForFunction(() => document.querySelector('#status').dataset.state === 'done', buildWait);
            return tab.evaluate(() => {
                const text = (selector) => document.querySelector(selector)?.textContent ?? null;
                const status = document.querySelector('#status');
                return {
                    seconds: Number(status.dataset.firstResult),
                    status: text('#status .text'),
                    messages: text('#messages pre'),
                    stdout: text('#result pre.stdout code'),
                    stderr: text('#result pre.stderr code'),
                    noLineEnd: document.querySelector('#result pre.stdout .no-line-end') !== null,
                    notes: [...document.querySelectorAll('#result .note, #result .error')].map((e) => e.textContent),
                    tries: [...document.querySelectorAll('#messages .try')].map((e) => e.textContent),
                    marks: Object.fromEntries(
                        [...document.querySelectorAll('#marks .line')].map((l) => [
                            l.id.replace(/^lab-L/, ''),
                            l.nextElementSibling?.matches('ul.marks') ? l.nextElementSibling.textContent : '',
                        ]),
                    ),
                    verdict: document.querySelector('#task:not([hidden]) .verdict')?.dataset.solved ?? null,
                    verdictText: text('#task:not([hidden]) .verdict'),
                };
            });
        },

        // Waits until the compiler is ready, in any language; fails with the
        // status line where it is not.
        async ready() {
            try {
                await tab.waitForFunction(() => document.querySelector('#status').dataset.ready !== undefined, { timeout: 300_000 });
            } catch (error) {
                const said = await tab.evaluate(() => document.querySelector('#status .text')?.textContent).catch(() => null);
                throw new Error(`the compiler is not ready: the lab says "${said}" (${error.message})`);
            }
        },

        // A file for the <input type=file>, in any engine.
        async upload(selector, path) {
            if (tab.uploadFile) await tab.uploadFile(selector, path);
            else await (await tab.$(selector)).uploadFile(path);
        },
    };
    return steps;
}

// The browser and every process it started.
function processesOf(browser) {
    const pids = new Set([browser.process()?.pid]);
    let grown = true;
    while (grown) {
        grown = false;
        for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
            try {
                const parent = Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
                if (pids.has(parent) && !pids.has(Number(pid))) {
                    pids.add(Number(pid));
                    grown = true;
                }
            } catch {}
        }
    }
    return pids;
}

// A number of kilobytes that /proc/<pid>/<file> says.
const kilobytes = (pid, file, name) => {
    try {
        return Number(readFileSync(`/proc/${pid}/${file}`, 'utf8').match(new RegExp(`^${name}:\\s+(\\d+)`, 'm'))?.[1] ?? 0);
    } catch {
        return 0;
    }
};
const megabytes = (kb) => `${(kb / 1024).toFixed(0)} MB`;

// The browser's memory: the browser and every process it started, as the
// system counts them.
export function memoryOf(browser) {
    const pids = processesOf(browser);
    let rss = 0;
    let peak = 0;
    for (const pid of pids) {
        rss += kilobytes(pid, 'status', 'VmRSS');
        peak += kilobytes(pid, 'status', 'VmHWM');
    }
    return `${megabytes(rss)} now, at most ${megabytes(peak)} (the peaks of its ${pids.size} processes added)`;
}

// The processor time, in seconds, that the browser and every process it
// started have used so far (Linux counts it in hundredths).
export function processorSecondsOf(browser) {
    let ticks = 0;
    for (const pid of processesOf(browser)) {
        try {
            const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
            ticks += Number(fields[11]) + Number(fields[12]);
        } catch {}
    }
    return ticks / 100;
}

// The browser's memory at its largest while it is watched, sampled four
// times a second: the memory of all its processes at one moment, each page
// that several share (the browser's own code, above all) counted once, as
// its share in each (proportional set size, PSS), and counted in full in
// each (resident set size, RSS), which adds the shared pages again for each
// process. stop() says both.
export function watchMemory(browser) {
    let pss = 0;
    let rss = 0;
    const sample = () => {
        let [p, r] = [0, 0];
        for (const pid of processesOf(browser)) {
            p += kilobytes(pid, 'smaps_rollup', 'Pss');
            r += kilobytes(pid, 'status', 'VmRSS');
        }
        pss = Math.max(pss, p);
        rss = Math.max(rss, r);
    };
    const timer = setInterval(sample, 250);
    return {
        stop() {
            sample();
            clearInterval(timer);
            return `${megabytes(pss)} with each shared page counted once (PSS), ${megabytes(rss)} with it counted in each process (RSS)`;
        },
    };
}
