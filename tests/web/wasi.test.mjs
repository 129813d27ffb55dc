// Runs real modules through web/runtime/wasi.mjs, as the page does, in node:
//   node wasi.test.mjs <modules folder> <programs folder> <fixtures folder>
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { test } from 'node:test';

import { run } from '../../web/runtime/wasi.mjs';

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

// The lab's builds in WebKit, which does not end a stopped program's
// WebAssembly: the program ends itself at its deadline, and only then.
test('a loop without end, built with the lab\'s deadline of 1 s, ends itself then with status 124', async () => {
    const { status, seconds } = await run(module(fixtures, 'spins'), 'spins');
    assert.equal(status, 124);
    assert.ok(seconds >= 1 && seconds < 3, `ended after ${seconds} s`);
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

test('each write reaches onWrite as the program makes it, in order, the part kept at the output limit too', async () => {
    const seen = [];
    const onWrite = (fd, written) => seen.push([fd, new TextDecoder().decode(written)]);
    const { stdout, stderr } = await run(module(fixtures, 'exit_status'), 'exit_status', { onWrite });
    // "out" has no line end: the C library writes it at the exit, after
    // standard error's line, as a terminal shows it.
    assert.deepEqual(seen, [[2, 'err\n'], [1, 'out']]);
    assert.deepEqual([stdout, stderr], [bytes('out'), bytes('err\n')]);

    seen.length = 0;
    const cut = await run(module(programs, 'conversioni'), 'conversioni', { outputLimit: 20, onWrite });
    assert.equal(seen.map(([, text]) => text).join(''), new TextDecoder().decode(cut.stdout));
    assert.equal(cut.stdout.length, 20);
});

// A module that writes "Inizio\n" and then calls itself without end, with no
// memory of its own for its stack: the engine's stack runs out, which is a
// RangeError in V8, not a trap.
function writesThenRecurses() {
    const text = (s) => [s.length, ...new TextEncoder().encode(s)];
    const section = (id, ...content) => [id, content.length, ...content];
    const i32 = 0x7f;
    const call = 0x10;
    const constant = (n) => [0x41, n];
    const start = [0, ...constant(1), ...constant(0), ...constant(1), ...constant(16), call, 0, 0x1a, call, 2, 0x0b];
    const deeper = [0, call, 2, 0x0b];
    return new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
        ...section(1, 2, 0x60, 4, i32, i32, i32, i32, 1, i32, 0x60, 0, 0),
        ...section(2, 1, ...text('wasi_snapshot_preview1'), ...text('fd_write'), 0, 0),
        ...section(3, 2, 1, 1),
        ...section(5, 1, 0, 1),
        ...section(7, 2, ...text('memory'), 2, 0, ...text('_start'), 0, 1),
        ...section(10, 2, start.length, ...start, deeper.length, ...deeper),
        // At 0, the one buffer to write: 7 bytes at 8.
        ...section(11, 1, 0, ...constant(0), 0x0b, 15, 8, 0, 0, 0, 7, 0, 0, 0, ...new TextEncoder().encode('Inizio\n')),
    ]);
}

test('the engine\'s own stack overflow keeps what the program wrote before it, as a trap does', async () => {
    const seen = [];
    const error = await run(writesThenRecurses(), 'deeper', { onWrite: (fd, written) => seen.push([fd, written]) }).then(
        () => assert.fail('the run should fail'),
        (e) => e,
    );
    assert.ok(!(error instanceof WebAssembly.RuntimeError), `${error.name}: ${error.message}`);
    assert.deepEqual(error.stdout, bytes('Inizio\n'));
    assert.deepEqual(error.stderr, new Uint8Array());
    assert.deepEqual(seen, [[1, bytes('Inizio\n')]]);
});
