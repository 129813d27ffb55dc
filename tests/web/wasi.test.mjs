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

test('arguments reach the program as a terminal passes them, its name first', async () => {
    const { stdout, status } = await run(module(fixtures, 'arguments'), 'arguments', { args: ['a b', 'é'] });
    assert.equal(new TextDecoder().decode(stdout), '[arguments][a b][é]\n');
    assert.equal(status, 0);
});

// A module of nothing but the imports given, a memory and an empty _start.
function importing(...imports) {
    const text = (s) => [s.length, ...new TextEncoder().encode(s)];
    const section = (id, ...content) => [id, content.length, ...content];
    return new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
        ...section(1, 1, 0x60, 0, 0),
        ...section(2, imports.length, ...imports.flatMap((i) => [...text(i.split('.')[0]), ...text(i.split('.')[1]), 0, 0])),
        ...section(3, 1, 0),
        ...section(5, 1, 0, 1),
        ...section(7, 2, ...text('memory'), 2, 0, ...text('_start'), 0, imports.length),
        ...section(10, 1, 2, 0, 0x0b),
    ]);
}

test('a module that needs a call the layer lacks is refused, naming what it tried in plain words', async () => {
    for (const [imports, words] of [
        [['wasi_snapshot_preview1.path_open'], 'it needs opening files (path_open)'],
        [['wasi_snapshot_preview1.path_open', 'wasi_snapshot_preview1.fd_readdir', 'wasi_snapshot_preview1.path_create_directory'],
            'it needs opening files (path_open); working with folders (fd_readdir, path_create_directory)'],
        [['wasi_snapshot_preview1.sock_send', 'wasi_snapshot_preview1.fd_write'], 'it needs network connections (sock_send)'],
        [['env.cosine'], 'it needs a function that no library here defines (env.cosine)'],
    ]) {
        await assert.rejects(run(importing(...imports), 'tried'), { message: new RegExp(`^tried cannot run in this page: ${words.replace(/[()]/g, '\\$&')}\\.`) });
    }
    await assert.rejects(run(module(fixtures, 'opens_file'), 'opens_file'), {
        message: /^opens_file cannot run in this page: it needs opening files \((fd_fdstat_set_flags, )?path_open\)\./,
    });
    // What it lacks is asked of the module before it runs.
    let started = false;
    await assert.rejects(run(importing('wasi_snapshot_preview1.path_open'), 'tried', { onStart: () => (started = true) }));
    assert.equal(started, false);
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
