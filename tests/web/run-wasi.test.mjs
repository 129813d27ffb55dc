// Runs modules through run-wasi.mjs as the WebAssembly leg does, and checks
// that the program's arguments, streams and exit status pass through, and
// that the runner adds nothing but its reason when a module cannot run:
//   node run-wasi.test.mjs <fixtures folder>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const runner = fileURLToPath(new URL('../../cmake/toolchains/run-wasi.mjs', import.meta.url));
const fixtures = process.argv[2];
const arguments_ = join(fixtures, 'arguments.wasm');

const cases = [
    ['arguments, empty ones included', [arguments_, 'a b', '', '-'], `[${arguments_}][a b][][-]\n`, '', 0],
    ['both streams and the exit status', [join(fixtures, 'exit_status.wasm')], 'out', 'err\n', 3],
    ['a file that is no module', [runner], '', /^run-wasi: .*run-wasi\.mjs: .*magic word/, 126],
];
for (const [name, args, stdout, stderr, status] of cases) {
    test(name, () => {
        const run = spawnSync(process.execPath, [runner, ...args], { encoding: 'utf8' });
        assert.equal(run.stdout, stdout);
        if (stderr instanceof RegExp) {
            assert.match(run.stderr, stderr);
        } else {
            assert.equal(run.stderr, stderr);
        }
        assert.equal(run.status, status);
    });
}
