// Runs one module through the page's WASI layer, away from the page's own
// thread: the lab ends this worker when a program runs too long. It says
// when the program's own code starts, so that the time limit counts the
// run alone, not the browser's compiling of the module.
'use strict';

importScripts('wasi.js');

onmessage = async ({ data: { module, name, outputLimit, stdin, args, env } }) => {
    try {
        const started = () => postMessage({ type: 'started' });
        postMessage({ type: 'done', ...(await wasi.run(new Uint8Array(module), name, { outputLimit, stdin, args, env, onStart: started })) });
    } catch (error) {
        // A module the layer cannot run says why; a trap is a crash.
        const crashed = error instanceof WebAssembly.RuntimeError;
        postMessage({ type: 'done', error: error.message, crashed, stdout: error.stdout, stderr: error.stderr });
    }
};
