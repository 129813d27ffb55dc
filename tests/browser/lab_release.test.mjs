// A new release of the lab reaches a student whole. The server sends only
// Last-Modified, which lets the browser keep each file by its age: release
// 1, a day old, is visited and kept; release 2 takes its place; the student
// reloads, and presses the reload the page offers. Then the page's script,
// the service worker's cache, the compiler's cache and a build are all of
// release 2. Each release is made by make_lab.mjs from the built lab, its
// runtime library given a function that says which release it is.
//   node lab_release.test.mjs <engine> <puppeteer-core> <lab folder> <lab manifest.json> <work folder>
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gunzipSync } from 'node:zlib';
import { after, before, test } from 'node:test';
import { launch, missing } from './browsers.mjs';
import { skipAll } from '../skip.mjs';
import { labTab, serve } from './lab_steps.mjs';
import { writePrecompiled } from '../../web/lab/precompiled_files.mjs';

const engine = process.argv[2];
const [puppeteerDir, folder, manifestPath, work] = process.argv.slice(3).map((p) => resolve(p));
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);

const makeLab = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'web', 'lab', 'make_lab.mjs');
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const { runClang, runLLVM } = await import(pathToFileURL(join(manifest.packages, '@yowasp', 'clang', 'gen', 'bundle.js')).href);
const quiet = { stdout: () => {}, stderr: () => {}, decodeASCII: false, fetchProgress: () => {} };
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Release n: the built lab with lab_release_mark(), which returns n, added
// to its runtime library, made again by make_lab.mjs, every file dated
// `age` ms ago.
async function makeRelease(n, age) {
    const out = join(work, `release${n}`);
    rmSync(out, { recursive: true, force: true });
    cpSync(folder, out, { recursive: true });
    const precompiled = JSON.parse(readFileSync(join(out, 'precompiled.json'), 'utf8'));
    const unpacked = (name) => gunzipSync(readFileSync(join(out, precompiled.dir, `${name}.gz`)));
    const mark = (await runClang(['clang++', ...precompiled.flags, '-c', 'mark.cpp', '-o', 'mark.o'],
        { 'mark.cpp': `extern "C" int lab_release_mark() { return ${n}; }\n` }, quiet))['mark.o'];
    // The library's own members and the mark, in a new archive.
    const members = Object.entries(await runLLVM(['ar', 'x', 'lib.a'], { 'lib.a': unpacked(precompiled.library) }, quiet))
        .filter(([name]) => name.endsWith('.o'));
    const library = (await runLLVM(['ar', 'rcs', 'new.a', ...members.map(([name]) => name), 'mark.o'],
        { ...Object.fromEntries(members), 'mark.o': mark }, quiet))['new.a'];
    writePrecompiled(out, {
        flags: precompiled.flags,
        header: precompiled.pch.header,
        headers: precompiled.headers,
        pch: { file: precompiled.pch.file, bytes: unpacked(precompiled.pch.file) },
        library: { name: precompiled.library, bytes: library },
    });
    const own = join(work, `manifest${n}.json`);
    writeFileSync(own, JSON.stringify({ ...manifest, out }));
    execFileSync(process.execPath, [makeLab, own], { stdio: 'inherit' });
    const when = new Date(Date.now() - age);
    for (const e of readdirSync(out, { recursive: true, withFileTypes: true })) {
        if (e.isFile()) utimesSync(join(e.parentPath ?? e.path, e.name), when, when);
    }
    const text = (name) => readFileSync(join(out, name), 'utf8');
    const sw = text('sw.js');
    return {
        out,
        lab: JSON.parse(text('lab.json')),
        shell: JSON.parse(sw.slice('const lab = '.length, sw.indexOf(';\n'))),
        library: sha(library),
    };
}

const program = '#include <iostream>\nextern "C" int lab_release_mark();\nint main() { std::cout << lab_release_mark() << "\\n"; }\n';

let browser;
let tab;
let steps;
let server;
let first;
let second;
before(async () => {
    mkdirSync(work, { recursive: true });
    first = await makeRelease(1, 24 * 3600_000);
    second = await makeRelease(2, 0);
    assert.notEqual(first.lab.release, second.lab.release);
    server = await serve(first.out);
    ({ browser, tab, steps } = await labTab(engine, { puppeteerDir, profile: join(work, 'profile') }));
});
after(async () => {
    await browser?.close();
    server?.close();
});

// What the page says of its release: its script's, and whether all agree.
const releaseShown = () => tab.evaluate(() => ({
    release: document.documentElement.dataset.release,
    state: document.documentElement.dataset.releaseState,
    older: !document.querySelector('#older').hidden,
    updated: !document.querySelector('#updated').hidden,
}));

async function buildMark() {
    await steps.ready();
    await steps.typeProgram(program);
    return steps.buildAndRun();
}

test('release 1, visited: its service worker controls the page and its library links', async () => {
    await steps.open(server.url);
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    await tab.waitForFunction(() => document.documentElement.dataset.releaseState === 'agreed', { timeout: 300_000 });
    assert.deepEqual(await releaseShown(), { release: first.lab.release, state: 'agreed', older: false, updated: false });
    const built = await buildMark();
    assert.equal(built.stdout, '1\n', built.messages ?? built.status);
});

test('release 2 on the server: a student\'s reloads bring all of it, and a build links its library', async () => {
    server.state.folder = second.out;
    // The student reloads; where the page says it is the older, the student
    // presses its reload. Twice at most.
    let reloads = 0;
    await steps.open(server.url);
    for (;;) {
        await tab.waitForFunction((release) => {
            const { dataset } = document.documentElement;
            return dataset.releaseState === 'older' || (dataset.releaseState === 'agreed' && dataset.release === release);
        }, { timeout: 300_000 }, second.lab.release);
        const shown = await releaseShown();
        if (shown.state === 'agreed') break;
        assert.ok(++reloads <= 2, `still older after ${reloads} reloads: ${JSON.stringify(shown)}`);
        await Promise.all([tab.waitForNavigation({ waitUntil: 'load' }), tab.click('#older button')]);
    }
    assert.deepEqual(await releaseShown(), { release: second.lab.release, state: 'agreed', older: false, updated: true });

    // The caches: this release's two, the page's files in the one as the
    // server has them, the precompiled files in the other as release 2's.
    const files = second.shell.files.filter((f) => f !== './');
    const kept = await tab.evaluate(async (shellName, compilerName, files) => {
        const hex = async (response) => response
            ? [...new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()))].map((b) => b.toString(16).padStart(2, '0')).join('')
            : null;
        const shell = await caches.open(shellName);
        const compiler = await caches.open(compilerName);
        const page = {};
        for (const f of files) page[f] = await hex(await shell.match(f));
        return {
            names: (await caches.keys()).filter((n) => n.startsWith('aritmetica-lab-')).sort(),
            page,
            compiler: (await compiler.keys()).map((r) => new URL(r.url).pathname),
        };
    }, second.shell.shell, second.lab.compiler.cache, files);
    assert.deepEqual(kept.names, [second.shell.shell, second.lab.compiler.cache].sort(), 'release 1\'s caches are gone');
    const expected = Object.fromEntries(files.map((f) => [f, sha(readFileSync(join(second.out, f)))]));
    assert.deepEqual(kept.page, expected, 'the service worker keeps release 2\'s bytes');
    const precompiled = kept.compiler.filter((p) => p.includes('precompiled/')).sort();
    assert.deepEqual(precompiled, second.lab.compiler.precompiled.files.map((f) => `/${second.lab.compiler.precompiled.dir}/${f.name}`).sort());
    const library = await tab.evaluate(async (compilerName, path) => {
        const got = await (await caches.open(compilerName)).match(new URL(path, location.href).href);
        return got ? [...new Uint8Array(await crypto.subtle.digest('SHA-256', await got.arrayBuffer()))].map((b) => b.toString(16).padStart(2, '0')).join('') : null;
    }, second.lab.compiler.cache, `${second.lab.compiler.precompiled.dir}/${second.lab.compiler.precompiled.library}`);
    assert.equal(library, second.library, 'the compiler\'s cache keeps release 2\'s library');

    const built = await buildMark();
    assert.equal(built.stdout, '2\n', built.messages ?? built.status);
});
