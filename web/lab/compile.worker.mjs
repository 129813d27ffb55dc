// Compiles the student's source with clang, itself WebAssembly, away from
// the page's thread, and reads clang's AST of the file for the conversion marks.
// The compiler's files are stored gzipped (a quarter of their size): each
// fetch of one is answered with the file inflated, and its packed bytes are
// counted for the page's progress bar. Stored under a folder named for the
// compiler's version, they come from the browser's cache after the first time.
import { astFlags, declarationsOf } from '../model/program.mjs';

const plainFetch = globalThis.fetch.bind(globalThis);
let compiler;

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

async function loadCompiler() {
    const clang = await (await plainFetch('clang.json')).json();
    const base = new URL(`${clang.dir}/`, location.href);
    const files = new Map(clang.files.map((f) => [new URL(f.name, base).href, f]));
    const total = clang.files.reduce((sum, f) => sum + f.packed, 0);
    let done = 0;
    const progress = (n) => {
        done += n;
        postMessage({ type: 'progress', done: Math.min(done, total), total });
    };
    progress(0);
    globalThis.fetch = async (input, init) => {
        const url = new URL(input instanceof Request ? input.url : input, location.href);
        const file = files.get(url.href);
        if (!file) return plainFetch(input, init);
        const response = await plainFetch(`${url.href}.gz`, { cache: 'force-cache' });
        if (!response.ok) throw new Error(`${url.pathname}.gz: ${response.status} ${response.statusText}`);
        // A server that marks .gz files as gzip-encoded has them inflated by
        // the browser already.
        const inflated = /gzip/.test(response.headers.get('content-encoding') ?? '');
        const scale = inflated ? file.packed / file.size : 1;
        let body = counting(response.body, (n) => progress(n * scale));
        if (!inflated) body = body.pipeThrough(new DecompressionStream('gzip'));
        const type = file.name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream';
        return new Response(body, { headers: { 'content-type': type } });
    };
    const { runClang } = await import(new URL('bundle.js', base).href);
    // Fetches and compiles everything once; later builds start at once.
    await runClang(null, {}, { fetchProgress: () => {} });
    return { runClang };
}

const decoder = new TextDecoder();
function collector() {
    const chunks = [];
    const sink = (bytes) => bytes && chunks.push(bytes.slice());
    const text = () => {
        const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
        let at = 0;
        for (const c of chunks) {
            all.set(c, at);
            at += c.length;
        }
        return decoder.decode(all);
    };
    return { sink, text };
}

// Runs clang; resolves to its exit status, its files and what it wrote.
async function clang(args, files) {
    const stdout = collector();
    const stderr = collector();
    try {
        const out = await compiler.runClang(['clang++', ...args], files, {
            stdout: stdout.sink,
            stderr: stderr.sink,
            decodeASCII: false,
        });
        return { status: 0, files: out, stdout: stdout.text(), stderr: stderr.text() };
    } catch (error) {
        if (typeof error.code !== 'number') throw error;
        return { status: error.code, files: error.files ?? {}, stdout: stdout.text(), stderr: stderr.text() };
    }
}

// Loads once: the page asks as it opens, so that the compiler is often ready
// by the first press. A failed load is tried again at the next request.
let loading;
function load() {
    loading ??= loadCompiler().catch((error) => {
        loading = undefined;
        throw error;
    });
    return loading;
}

onmessage = async ({ data: { type, id, file, source, flags } }) => {
    try {
        const started = performance.now();
        if (type === 'load') {
            compiler = await load();
            // A first build runs the compiler's code at its slowest, before
            // the browser optimizes it: done now, while the student reads.
            await clang([...flags, 'warm-up.cpp', '-o', 'warm-up.wasm'], { 'warm-up.cpp': source });
            postMessage({ type: 'loaded', seconds: (performance.now() - started) / 1000 });
            return;
        }
        compiler = await load();
        const files = { [file]: source };
        const built = await clang([...flags, file, '-o', 'program.wasm'], files);
        let declarations = null;
        if (built.status === 0) {
            const ast = await clang([...flags, ...astFlags, file], files);
            declarations = ast.status === 0 ? declarationsOf(JSON.parse(ast.stdout), file) : null;
        }
        // A copy of its own, to hand over to the page without copying again.
        const module = built.files['program.wasm']?.slice();
        postMessage(
            {
                type: 'built',
                id,
                status: built.status,
                messages: built.stderr,
                module: module?.buffer ?? null,
                declarations,
                seconds: (performance.now() - started) / 1000,
            },
            module ? [module.buffer] : [],
        );
    } catch (error) {
        postMessage({ type: 'failed', id, error: `${error.name}: ${error.message}` });
    }
};
