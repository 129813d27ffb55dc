// Runs one module through the page's WASI layer, away from the page's own
// thread: the lab ends this worker when a program runs too long. It says
// when the program's own code starts, so that the time limit counts the
// run alone, not the browser's compiling of the module. make_lab.mjs
// bundles it with the layer as a classic worker, run.worker.js.
import { run } from '../runtime/wasi.mjs';

// Chromium keeps 10 frames of a stack: enough for a throw's, not always.
Error.stackTraceLimit = 30;

// The functions of the program on the error's stack, innermost first, as
// the module's names section calls them: Chromium writes "at name (wasm://...)",
// Firefox and Safari "name@...". They tell abort() from std::terminate and a
// throw, which all stop at the same trap.
function callsOf(error) {
    const calls = [];
    for (const line of String(error.stack ?? '').split('\n')) {
        if (!line.includes('wasm')) continue;
        const name = line.match(/^\s*at (.+?) \(/)?.[1] ?? line.match(/^([^@]+)@/)?.[1];
        // The linker names the module too ("program.wasm.abort"): the
        // function's own name follows.
        if (name) calls.push(name.replace(/^[^\s()]*?\.wasm\./, '').slice(0, 200));
        if (calls.length === 20) break;
    }
    return calls;
}

onmessage = async ({ data: { module, name, outputLimit, stdin, args, env } }) => {
    try {
        const started = () => postMessage({ type: 'started' });
        // Each write is posted as it is made: a worker's message leaves at
        // once, even while the program then loops without end, so the page
        // has all that was written when it ends this worker. The output
        // limit bounds their number.
        const written = (fd, bytes) => postMessage({ type: 'output', fd, bytes });
        postMessage({ type: 'done', ...(await run(new Uint8Array(module), name,
            { outputLimit, stdin, args, env, onStart: started, onWrite: written })) });
    } catch (error) {
        // A module the layer cannot run says why; a trap, or the engine's
        // stack overflow, is a crash.
        const crashed = error instanceof WebAssembly.RuntimeError || error.stdout !== undefined;
        postMessage({
            type: 'done',
            error: error.message,
            crashed,
            errorName: error.name,
            calls: crashed ? callsOf(error) : [],
            stdout: error.stdout,
            stderr: error.stderr,
        });
    }
};
