// Runs a wasm32-wasi program under node's built-in WASI, as an emulator runs
// a foreign program: `node run-wasi.mjs <program.wasm> [arguments...]`. The
// program's standard streams, arguments, environment and exit status pass
// through; the runner itself writes only when the module cannot run at all.
import { readFile } from 'node:fs/promises';
import process from 'node:process';

// node:wasi warns on standard error that it is experimental. That stream is
// the program's, and the tests check it byte for byte, so the one warning is
// dropped; any other still shows.
const emitWarning = process.emitWarning;
process.emitWarning = (warning, ...rest) => {
    const type = typeof rest[0] === 'object' ? rest[0]?.type : rest[0];
    if (type === 'ExperimentalWarning' && String(warning).startsWith('WASI ')) {
        return;
    }
    emitWarning.call(process, warning, ...rest);
};
const { WASI } = await import('node:wasi');

const [file, ...args] = process.argv.slice(2);
if (file === undefined) {
    process.stderr.write('usage: node run-wasi.mjs <program.wasm> [arguments...]\n');
    process.exit(2);
}

const wasi = new WASI({
    version: 'preview1',
    args: [file, ...args],
    env: process.env,
    returnOnExit: true,
});
let instance;
try {
    const module = await WebAssembly.compile(await readFile(file));
    // wasiImport rather than getImportObject(), which Debian 12's node 18 lacks.
    instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
} catch (error) {
    // The shell's status for a program found but not runnable.
    process.stderr.write(`run-wasi: ${file}: ${error.message}\n`);
    process.exit(126);
}
try {
    process.exitCode = wasi.start(instance);
} catch (error) {
    // A trap is a crash: the status of an abort, never one a program returns.
    process.stderr.write(`run-wasi: ${file}: ${error.message}\n`);
    process.exitCode = 134;
}
