// Compiles the student's source with clang, itself WebAssembly, away from
// the page's thread, and reads clang's AST of the file for the conversion
// marks. The headers it includes are read once, into a precompiled header,
// so that neither a build nor the AST (which would hold every declaration of
// every header) reads them again.
// The compiler's files are stored gzipped (a quarter of their size): each
// fetch of one is answered with the file inflated, and its packed bytes are
// counted for the page's progress bar. Inflated, they are kept in the
// browser's Cache Storage under a name that changes with them, so that a
// second visit takes them from there, with no download and no inflating,
// and Chromium takes the compiled code of the compiler's module from its
// code cache as well. Where there is no Cache Storage (a page served over
// plain HTTP from another computer), the browser's HTTP cache keeps the
// packed files. Every file's address names its version (the compiler's
// folder its package's, the precompiled folder its bytes'), and the list of
// them comes from the page's own lab.json: a new release is never given an
// old file, nor an old page a new one.
import { astFlags, declarationsOf } from '../model/program.mjs';
import { opensWithIostream, preambleOf } from './preamble.mjs';
import { joined } from '../runtime/bytes.mjs';

const plainFetch = globalThis.fetch.bind(globalThis);

// The bits of long where this clang compiles: it is built for wasm32-wasi
// alone, where long is 32 bits, as its __SIZEOF_LONG__ says.
const longBits = 32;

function counting(body, onChunk) {
    return body.pipeThrough(
        new TransformStream({
            transform(chunk, controller) {
                onChunk(chunk.length);
                controller.enqueue(chunk);
            },
        }),
    );
}

// This worker's release, which make_lab.mjs writes in; none where it runs unbundled.
const release = typeof LAB_RELEASE === 'string' ? LAB_RELEASE : null;

async function openCache(name) {
    try {
        return (await globalThis.caches?.open(name)) ?? null;
    } catch {
        // Firefox refuses Cache Storage in a private window.
        return null;
    }
}

// The packed file from the HTTP cache if it is there, else from the server.
// Asked only where there is no Cache Storage: WebKit answers an
// only-if-cached fetch from the server too.
async function packed(url, cache) {
    if (!cache) {
        try {
            const cached = await plainFetch(url, { cache: 'only-if-cached', mode: 'same-origin' });
            if (cached.ok) return { response: cached, downloaded: false };
        } catch {}
    }
    const response = await plainFetch(url, { cache: 'force-cache' });
    if (!response.ok) throw new Error(`${new URL(url).pathname}: ${response.status} ${response.statusText}`);
    return { response, downloaded: true };
}

async function loadCompiler({ cache: cacheName, clang, precompiled }) {
    const started = performance.now();
    const cache = await openCache(cacheName);
    const base = new URL(`${clang.dir}/`, location.href);
    const files = [
        ...clang.files.map((f) => ({ ...f, url: new URL(f.name, base).href })),
        ...precompiled.files.map((f) => ({ ...f, url: new URL(`${precompiled.dir}/${f.name}`, location.href).href })),
    ];
    const kept = new Map();
    if (cache) {
        for (const f of files) {
            const hit = await cache.match(f.url);
            if (hit) kept.set(f.url, hit);
        }
    }
    const byUrl = new Map(files.map((f) => [f.url, f]));
    const total = files.filter((f) => !kept.has(f.url)).reduce((sum, f) => sum + f.packed, 0);
    let done = 0;
    // With Cache Storage, a file it lacks is a download; without, the
    // first answer tells whether the HTTP cache had it (null: not yet known).
    let downloaded = cache ? total > 0 : null;
    const progress = (n) => {
        done += n;
        postMessage({ type: 'progress', done: Math.min(done, total), total, downloading: downloaded });
    };

    // One compiler file, inflated: from Cache Storage, or fetched and put there.
    async function file(url) {
        const f = byUrl.get(url);
        const hit = kept.get(url);
        if (hit) return hit;
        const got = await packed(`${url}.gz`, cache);
        if (!cache) downloaded ||= got.downloaded;
        // A server that marks .gz files as gzip-encoded has them inflated by
        // the browser already.
        const inflated = /gzip/.test(got.response.headers.get('content-encoding') ?? '');
        const scale = inflated ? f.packed / f.size : 1;
        let body = counting(got.response.body, (n) => progress(n * scale));
        if (!inflated) body = body.pipeThrough(new DecompressionStream('gzip'));
        const headers = { 'content-type': f.name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream' };
        if (!cache) return new Response(body, { headers });
        // Whole before it is kept: a write still under way when the student
        // leaves the page would be lost, and Chromium kept the largest file
        // only now and then when it was written as it streamed in.
        const data = await new Response(body).arrayBuffer();
        // Kept whole or not at all; a full disk only costs the next visit a download.
        await cache.put(url, new Response(data, { headers })).catch(() => {});
        // Read back from the browser's copy, so that the inflated bytes are
        // not held here while the compiler's module compiles from them.
        return (await cache.match(url)) ?? new Response(data, { headers });
    }

    globalThis.fetch = async (input, init) => {
        const url = new URL(input instanceof Request ? input.url : input, location.href).href;
        return byUrl.has(url) ? file(url) : plainFetch(input, init);
    };
    progress(0);
    // Firefox (153 ESR here) never ends a streaming compile of the compiler
    // once a page before this one was left while its own was under way: a
    // reload as the lab opened left it at "Starting the compiler..." for
    // good. From its bytes, whole in Cache Storage by now, it compiles as
    // fast. Chromium streams on, and keeps the compiled code for the next visit.
    if (/\bFirefox\//.test(navigator.userAgent)) {
        WebAssembly.compileStreaming = async (source) => WebAssembly.compile(await (await source).arrayBuffer());
    }
    const { runClang } = await import(new URL('bundle.js', base).href);
    const bytes = async (name) => new Uint8Array(await (await file(new URL(`${precompiled.dir}/${name}`, location.href).href)).arrayBuffer());
    // Fetches and compiles everything once; later builds start at once.
    const [pch, library] = await Promise.all([
        bytes(precompiled.pch.file),
        bytes(precompiled.library),
        runClang(null, {}, { fetchProgress: () => {} }),
    ]);
    return {
        runClang,
        pch: { ...precompiled.pch, bytes: pch },
        headers: precompiled.headers,
        library: { name: precompiled.library, bytes: library },
        downloaded: downloaded === true,
        kept: kept.size,
        seconds: (performance.now() - started) / 1000,
    };
}

// The most of clang's AST, as JSON, that the notes are made from. The
// lesson's programs give 16 to 50 KB, about 1.5 KB a line, so 8 MB is
// thousands of lines; a few macros that each double a line give hundreds of
// MB, which would take the worker's memory to parse and the page's to show.
const astLimit = 8_000_000;

const decoder = new TextDecoder();
// What clang writes, up to <limit> bytes. Past it, the sink throws, which
// stops clang at once (each run is a new instance of its module): it would
// take minutes to write out hundreds of MB that are not read.
function collector(limit = Infinity) {
    const chunks = [];
    let size = 0;
    const sink = (bytes) => {
        if (!bytes) return;
        size += bytes.length;
        if (size > limit) throw new RangeError(`clang wrote more than ${limit} bytes`);
        chunks.push(bytes.slice());
    };
    const over = () => size > limit;
    const bytes = () => joined(chunks);
    return { sink, bytes, text: () => decoder.decode(bytes()), over };
}

// Runs clang; resolves to its exit status, its files and what it wrote
// (as text, or as bytes where `bytes` is asked); past <outputLimit> bytes of
// output, to a status and an output of null.
async function clang(compiler, args, files, { outputLimit = Infinity, bytes = false } = {}) {
    const stdout = collector(outputLimit);
    const stderr = collector();
    try {
        // The lab's own headers, found after the compiler's (precompile.mjs).
        const { dir, tree } = compiler.headers;
        const out = await compiler.runClang(['clang++', '-idirafter', dir, ...args], { [dir]: tree, ...files }, {
            stdout: stdout.sink,
            stderr: stderr.sink,
            decodeASCII: false,
        });
        return { status: 0, files: out, stdout: stdout.over() ? null : bytes ? stdout.bytes() : stdout.text(), stderr: stderr.text() };
    } catch (error) {
        if (stdout.over()) return { status: null, files: {}, stdout: null, stderr: stderr.text() };
        if (typeof error.code !== 'number') throw error;
        return { status: error.code, files: error.files ?? {}, stdout: stdout.text(), stderr: stderr.text() };
    }
}

// A PC gives a program megabytes of stack (8 MiB on Linux, 1 MiB on
// Windows); the linker's default, 64 KiB, ended a small recursion after
// about 4 000 calls. With 8 MiB the browser's own stack is most often the
// limit: a one-line recursive count ran 7 000 calls deep in Chromium,
// 10 000 in Firefox and 20 000 in WebKit (8 000 in Chromium and 20 000 in
// Firefox did not).
const linkFlags = ['-Wl,-z,stack-size=8388608'];

// WebKit (Safari, and every browser on an iPhone or iPad) does not end a
// worker's WebAssembly when the worker is terminated: a program the lab
// stopped went on using a core until the browser closed. There, each basic
// block of a program calls deadline.cpp: with those calls, WebKit ended a
// stopped program within a second, and one it did not would end itself
// past twice the time limit. They cost time, so only there: a program of
// nested loops ran in 0.8 s, not 0.3 s.
const userAgent = globalThis.navigator?.userAgent ?? '';
const keepsStoppedPrograms = /AppleWebKit\//.test(userAgent) && !/Chrome\//.test(userAgent);
const deadlineFlags = keepsStoppedPrograms ? ['-fsanitize-coverage=bb,trace-pc'] : [];

// The arguments that build `file` into the program `output`, as buildOf prepared it.
const programArgs = (compiler, flags, pch, file, output) =>
    [...flags, ...deadlineFlags, ...pch, file, compiler.library.name, ...linkFlags, '-o', output];

// The preambles precompiled in this worker, by their text and the flags.
const preambles = new Map();

// With a PCH, clang cannot open a header ("Out of memory") once the source
// has included about 128 of the PCH's own headers again, by way of headers
// the PCH lacks: as if each stayed open, in a table of open files that
// size. Other headers, 300 of them, do not reach it. The precompiled
// <iostream> then <map>, <set>, <algorithm>, <cmath>, <sstream> and
// <fstream> did; with its own preamble precompiled instead, the same source
// builds.
const outOfHandles = /: fatal error: cannot open file '[^']*': Out of memory$/m;

// The arguments and files of a build of `file`: with the precompiled
// <iostream> where it can stand in (and `iostream` allows), else with the
// source's own preamble precompiled, and what the runtime lacks (liblab.a)
// to link. Resolves to { pch, files, preamble, iostream }; where the
// preamble cannot be precompiled, to none.
async function buildOf(compiler, flags, file, source, { iostream = true } = {}) {
    const files = { [file]: source, [compiler.library.name]: compiler.library.bytes };
    const pch = [];
    if (iostream && opensWithIostream(source)) {
        pch.push('-include-pch', compiler.pch.file);
        // The header the PCH was made from: clang checks that it is there.
        files[compiler.pch.header.name] = compiler.pch.header.text;
        files[compiler.pch.file] = compiler.pch.bytes;
        return { pch, files, preamble: true, iostream: true };
    }
    const preamble = preambleOf(source);
    if (preamble === '') return { pch, files, preamble: true };
    const key = `${flags.join(' ')}\n${preamble}`;
    if (!preambles.has(key)) {
        // Written to standard output: the compiler's file system copies a
        // file whole at each write, and a PCH takes thousands of writes. As
        // a file, <cstdio> and <string> took 32 s in Chromium; this way, 1.8 s.
        const made = await clang(compiler, [...flags, '-x', 'c++-header', 'preamble.h', '-o', '-'],
            { 'preamble.h': preamble }, { bytes: true });
        preambles.set(key, made.status === 0 ? made.stdout : null);
    }
    const bytes = preambles.get(key);
    if (!bytes) return { pch, files, preamble: false };
    files['preamble.h'] = preamble;
    files['preamble.pch'] = bytes;
    pch.push('-include-pch', 'preamble.pch');
    return { pch, files, preamble: true };
}

// Loads once: the page asks as it opens, so that the compiler is often ready
// by the first press. A failed load is tried again at the next request, with
// what the page described in its first.
let loading;
let described;
function load(cacheName) {
    if (described?.cache !== cacheName) throw new Error(`no compiler described for ${cacheName}`);
    loading ??= loadCompiler(described).catch((error) => {
        loading = undefined;
        throw error;
    });
    return loading;
}

// One request at a time, in order: a build waits for the warm-up before it.
let queue = Promise.resolve();
const inTurn = (work) => (queue = queue.then(work, work));

async function build({ id, file, source, flags, cache }) {
    const compiler = await load(cache);
    const started = performance.now();
    const compile = (made) => clang(compiler, programArgs(compiler, flags, made.pch, file, 'program.wasm'), made.files);
    let made = await buildOf(compiler, flags, file, source);
    let built = await compile(made).catch((error) => ({ status: null, stderr: '', error }));
    // Out of open files (outOfHandles), clang says so, or where it does not
    // check, crashes: built again without the precompiled <iostream>.
    if (made.iostream && (built.error || outOfHandles.test(built.stderr))) {
        made = await buildOf(compiler, flags, file, source, { iostream: false });
        built = await compile(made);
    }
    if (built.error) throw built.error;
    const { pch, files, preamble } = made;
    // A copy of its own, to hand over to the page without copying again.
    const module = built.files['program.wasm']?.slice();
    postMessage(
        {
            type: 'built',
            id,
            status: built.status,
            messages: built.stderr,
            module: module?.buffer ?? null,
            seconds: (performance.now() - started) / 1000,
            precompiled: pch.length > 0,
        },
        module ? [module.buffer] : [],
    );
    // The notes come after: the program runs, in a worker of its own,
    // meanwhile. Whatever becomes of them, the build and its run stand.
    let notes;
    try {
        notes = built.status === 0 ? await notesOf(compiler, flags, file, pch, files, preamble) : { declarations: null };
    } catch {
        notes = { declarations: null, failed: 'notesFailed' };
    }
    postMessage({ type: 'marks', id, mainOnly: false, ...notes, longBits });
}

// The declarations the notes are made from: { declarations, mainOnly }, or
// { failed } with why there are none. With the headers precompiled, the AST
// holds the file's own declarations alone. A preamble that could not be
// precompiled leaves the AST of main alone, which clang's filter keeps small.
async function notesOf(compiler, flags, file, pch, files, preamble) {
    const args = preamble ? [...flags, ...pch, ...astFlags, file] : [...flags, ...astFlags, '-Xclang', '-ast-dump-filter=main', file];
    const ast = await clang(compiler, args, files, { outputLimit: astLimit });
    if (ast.stdout === null) return { declarations: null, failed: 'notesTooLarge', limit: astLimit };
    if (ast.status !== 0) return { declarations: null, failed: 'notesFailed' };
    if (preamble) return { declarations: declarationsOf(JSON.parse(ast.stdout), file) };
    const main = ast.stdout.split(/(?<=\n})\n(?={)/).map((text) => JSON.parse(text))
        .find((o) => o.kind === 'FunctionDecl' && o.name === 'main' && o.inner);
    return { declarations: main ? [main] : null, mainOnly: true };
}

onmessage = ({ data }) => {
    inTurn(async () => {
        try {
            if (data.type === 'load') {
                // A page of another release than this worker's (a newer
                // service worker took over as it opened) loads nothing: its
                // files and this worker's need not go together.
                if (release !== null && data.release !== release) {
                    postMessage({ type: 'stale', release });
                    return;
                }
                described = data.compiler;
                const began = performance.now();
                const compiler = await load(data.cache);
                postMessage({ type: 'ready', release, seconds: compiler.seconds, downloaded: compiler.downloaded, kept: compiler.kept });
                // A first build runs the compiler's code at its slowest, before
                // the browser optimizes it: done now, while the student reads,
                // through the precompiled <iostream> and libc++'s streams.
                const file = 'warm-up.cpp';
                const source = '#include <iostream>\nint main() { std::cout << 1 << std::endl; }\n';
                const { pch, files } = await buildOf(compiler, data.flags, file, source);
                await clang(compiler, programArgs(compiler, data.flags, pch, file, 'warm-up.wasm'), files);
                postMessage({ type: 'warm', seconds: (performance.now() - began) / 1000 });
                return;
            }
            await build(data);
        } catch (error) {
            postMessage({ type: 'failed', id: data.id, error: `${error.name}: ${error.message}` });
        }
    });
};
