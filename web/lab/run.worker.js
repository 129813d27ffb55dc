// Runs one module through the page's WASI layer, away from the page's own
// thread: the lab ends this worker when a program runs too long.
'use strict';

importScripts('wasi.js');

onmessage = async ({ data: { module, name, outputLimit } }) => {
    try {
        postMessage(await wasi.run(new Uint8Array(module), name, { outputLimit }));
    } catch (error) {
        // A module the layer cannot run says why; a trap is a crash.
        postMessage({ error: error.message, crashed: error instanceof WebAssembly.RuntimeError });
    }
};
