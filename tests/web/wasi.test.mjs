// Runs real modules through web/runtime/wasi.js, as the page does, in node:
//   node wasi.test.mjs <modules folder> <programs folder> <fixtures folder>
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';
import { test } from 'node:test';

const { run } = createRequire(import.meta.url)('../../web/runtime/wasi.js');

const [programs, golden, fixtures] = process.argv.slice(2);
const module = (folder, name) => readFileSync(join(folder, `${name}.wasm`));
const bytes = (text) => new TextEncoder().encode(text);

// Every program with a golden file.
const programNames = readdirSync(golden)
    .filter((file) => file.endsWith('.out'))
    .map((file) => basename(file, '.out'));
assert.ok(programNames.length > 0, `no golden file in ${golden}`);

for (const program of programNames) {
    test(`${program} writes its golden bytes, nothing else, and succeeds`, async () => {
        const { stdout, stderr, status } = await run(module(programs, program), program);
        assert.deepEqual(stdout, new Uint8Array(readFileSync(join(golden, `${program}.out`))));
        assert.deepEqual(stderr, new Uint8Array());
        assert.equal(status, 0);
    });
}

test('the two streams stay apart, and a failure keeps its status', async () => {
    const { stdout, stderr, status } = await run(module(fixtures, 'exit_status'), 'exit_status');
    assert.deepEqual(stdout, bytes('out'));
    assert.deepEqual(stderr, bytes('err\n'));
    assert.equal(status, 3);
});

test('a module that needs a call the layer lacks is refused, naming the call', async () => {
    await assert.rejects(run(module(fixtures, 'arguments'), 'arguments'), {
        message: /^arguments cannot run in this page: it needs wasi_snapshot_preview1\.args_get, .*args_sizes_get/,
    });
});

test('past the output limit the program is stopped, and the bytes that fit are kept', async () => {
    const expected = new Uint8Array(readFileSync(join(golden, 'conversioni.out')));
    const cut = await run(module(programs, 'conversioni'), 'conversioni', { outputLimit: 20 });
    assert.deepEqual(cut.stdout, expected.subarray(0, 20));
    assert.deepEqual([cut.status, cut.cut], [null, true]);
    const whole = await run(module(programs, 'conversioni'), 'conversioni', { outputLimit: expected.length });
    assert.deepEqual(whole.stdout, expected);
    assert.deepEqual([whole.status, whole.cut], [0, false]);
});
