// Runs a wasm32-wasi program in the browser as a terminal runs it: standard
// output and standard error kept as bytes, standard input read from bytes
// given before the run (their end is the end of file), arguments, an
// environment, clocks, sleeping and random numbers. Programs here have no
// files, folders or network: a module that imports such a call is refused,
// in words, before it runs. The page's script (page_controls.mjs) calls run;
// the lab runs it in a worker (run.worker.mjs); node's tests import it.

import { joined } from './bytes.mjs';

const errno = { success: 0, badf: 8, inval: 28, spipe: 70 };
const characterDevice = 2;
const right = { fdRead: 1n << 1n, fdWrite: 1n << 6n, pollReadWrite: 1n << 27n };
const clocks = { realtime: 0, monotonic: 1, processCpu: 2, threadCpu: 3 };
const eventType = { clock: 0, fdRead: 1, fdWrite: 2 };

// Thrown by proc_exit to leave the program from any depth, as exit() does.
class Exit {
    constructor(status) {
        this.status = status;
    }
}

// Thrown by fd_write past the output limit: a program that prints without
// end is stopped there rather than fill the memory.
class Cut {}

const encoder = new TextEncoder();
const now = () => performance.timeOrigin + performance.now(); // ms since 1970, below the ms too
const nanoseconds = (ms) => BigInt(Math.round(ms * 1e6));

// C strings one after another, and the pointers to them, as argv and
// environ are laid out.
function strings(list) {
    const encoded = list.map((s) => encoder.encode(`${s}\0`));
    return { encoded, count: encoded.length, size: encoded.reduce((n, e) => n + e.length, 0) };
}

function wasiCalls(memory, { streams, stdin, args, env, limit, started, written }) {
    const view = () => new DataView(memory().buffer);
    const bytes = () => new Uint8Array(memory().buffer);
    let room = limit;
    let read = 0;
    const open = (fd) => fd === 0 ? stdin !== null : streams.has(fd);
    const sizes = (list) => (countAt, sizeAt) => {
        view().setUint32(countAt, list.count, true);
        view().setUint32(sizeAt, list.size, true);
        return errno.success;
    };
    const fill = (list) => (pointers, buffer) => {
        for (const e of list.encoded) {
            view().setUint32(pointers, buffer, true);
            bytes().set(e, buffer);
            pointers += 4;
            buffer += e.length;
        }
        return errno.success;
    };
    const clockNow = (id) => {
        switch (id) {
            case clocks.realtime: return nanoseconds(now());
            case clocks.monotonic: return nanoseconds(performance.now());
            // A program has the thread to itself: its time is the time it ran.
            case clocks.processCpu:
            case clocks.threadCpu: return nanoseconds(performance.now() - started());
            default: return null;
        }
    };
    return {
        args_sizes_get: sizes(args),
        args_get: fill(args),
        environ_sizes_get: sizes(env),
        environ_get: fill(env),
        clock_res_get(id, at) {
            if (clockNow(id) === null) return errno.inval;
            view().setBigUint64(at, 1000n, true);
            return errno.success;
        },
        clock_time_get(id, precision, at) {
            const time = clockNow(id);
            if (time === null) return errno.inval;
            view().setBigUint64(at, time, true);
            return errno.success;
        },
        random_get(at, length) {
            // getRandomValues fills at most 65536 bytes a call.
            for (let done = 0; done < length; done += 65536) {
                crypto.getRandomValues(new Uint8Array(memory().buffer, at + done, Math.min(65536, length - done)));
            }
            return errno.success;
        },
        fd_read(fd, iovs, iovsLength, readAt) {
            if (fd !== 0 || !open(fd)) return errno.badf;
            let total = 0;
            for (let i = 0; i < iovsLength && read < stdin.length; i++) {
                const base = view().getUint32(iovs + 8 * i, true);
                const length = view().getUint32(iovs + 8 * i + 4, true);
                const part = stdin.subarray(read, read + length);
                bytes().set(part, base);
                read += part.length;
                total += part.length;
            }
            view().setUint32(readAt, total, true);
            return errno.success;
        },
        fd_write(fd, iovs, iovsLength, writtenAt) {
            if (!streams.has(fd)) return errno.badf;
            let total = 0;
            const parts = [];
            try {
                for (let i = 0; i < iovsLength; i++) {
                    const base = view().getUint32(iovs + 8 * i, true);
                    const length = view().getUint32(iovs + 8 * i + 4, true);
                    const kept = Math.min(length, room);
                    // Copied: the program reuses its buffer after the call.
                    const part = new Uint8Array(memory().buffer, base, kept).slice();
                    streams.get(fd).push(part);
                    parts.push(part);
                    room -= kept;
                    if (kept < length) {
                        throw new Cut();
                    }
                    total += length;
                }
            } finally {
                // Told at once, the bytes cut at the limit too: what a
                // program wrote before it is stopped is never lost.
                const bytes = parts.length === 1 ? parts[0] : joined(parts);
                if (written && bytes.length > 0) written(fd, bytes);
            }
            view().setUint32(writtenAt, total, true);
            return errno.success;
        },
        // The standard streams are character devices, as a terminal is:
        // the C library asks at start-up.
        fd_fdstat_get(fd, stat) {
            if (!open(fd)) return errno.badf;
            const v = view();
            v.setUint8(stat, characterDevice);
            v.setUint16(stat + 2, 0, true);
            v.setBigUint64(stat + 8, (fd === 0 ? right.fdRead : right.fdWrite) | right.pollReadWrite, true);
            v.setBigUint64(stat + 16, 0n, true);
            return errno.success;
        },
        fd_filestat_get(fd, stat) {
            if (!open(fd)) return errno.badf;
            bytes().fill(0, stat, stat + 64);
            view().setUint8(stat + 16, characterDevice);
            view().setBigUint64(stat + 24, 1n, true);
            return errno.success;
        },
        fd_seek(fd) {
            return open(fd) ? errno.spipe : errno.badf;
        },
        fd_tell(fd) {
            return open(fd) ? errno.spipe : errno.badf;
        },
        fd_close(fd) {
            if (fd === 0 && stdin !== null) {
                stdin = null;
                return errno.success;
            }
            return streams.delete(fd) ? errno.success : errno.badf;
        },
        // No folder is opened for the program: the C library asks for
        // them at start-up, and learns there are none.
        fd_prestat_get() {
            return errno.badf;
        },
        fd_prestat_dir_name() {
            return errno.badf;
        },
        // Sleeping: the program waits for its clocks, and finds its
        // streams ready at once. In the lab it runs in a worker, where
        // waiting blocks nothing else; the page runs only the lesson's
        // programs, which never sleep.
        poll_oneoff(subscriptions, events, count, eventsAt) {
            if (count === 0) return errno.inval;
            const v = view();
            let until = Infinity;
            let ready = [];
            for (let i = 0; i < count; i++) {
                const at = subscriptions + 48 * i;
                const type = v.getUint8(at + 8);
                if (type === eventType.clock) {
                    const id = v.getUint32(at + 16, true);
                    const timeout = Number(v.getBigUint64(at + 24, true)) / 1e6;
                    const absolute = (v.getUint16(at + 40, true) & 1) === 1;
                    const base = id === clocks.realtime ? now() : performance.now();
                    const end = performance.now() + (absolute ? timeout - base : timeout);
                    until = Math.min(until, end);
                    ready.push({ at, type, end });
                } else {
                    const fd = v.getUint32(at + 16, true);
                    ready.push({ at, type, fd, now: true });
                }
            }
            if (!ready.some((r) => r.now)) {
                while (performance.now() < until) {
                    // Waits: in the lab, the run's time limit ends a sleep that is too long.
                }
            }
            const fired = ready.filter((r) => r.now || r.end <= performance.now());
            fired.forEach((r, k) => {
                const out = events + 32 * k;
                bytes().fill(0, out, out + 32);
                v.setBigUint64(out, v.getBigUint64(r.at, true), true);
                v.setUint16(out + 8, r.type !== eventType.clock && !open(r.fd) ? errno.badf : errno.success, true);
                v.setUint8(out + 10, r.type);
                if (r.type === eventType.fdRead && r.fd === 0 && stdin !== null) {
                    v.setBigUint64(out + 16, BigInt(stdin.length - read), true);
                }
            });
            v.setUint32(eventsAt, fired.length, true);
            return errno.success;
        },
        sched_yield() {
            return errno.success;
        },
        proc_exit(status) {
            throw new Exit(status);
        },
    };
}

const provided = Object.keys(wasiCalls(() => null, { streams: new Map(), stdin: null, args: strings([]),
    env: strings([]), limit: 0, started: () => 0 }));

// What each call this layer lacks would do, for a learner: a program
// that makes one is named for what it tried, not for the call alone.
const lacking = [
    // fopen and the streams of <fstream> set a file's flags as they open it.
    ['opening files', ['path_open', 'fd_fdstat_set_flags', 'fd_fdstat_set_rights']],
    ['working with open files', ['fd_pread', 'fd_pwrite', 'fd_sync', 'fd_datasync', 'fd_advise',
        'fd_allocate', 'fd_renumber']],
    ['reading or changing a file\'s size and times', ['path_filestat_get', 'path_filestat_set_times',
        'fd_filestat_set_size', 'fd_filestat_set_times']],
    ['working with folders', ['fd_readdir', 'path_create_directory', 'path_remove_directory']],
    ['renaming, linking or deleting files', ['path_rename', 'path_link', 'path_symlink', 'path_readlink',
        'path_unlink_file']],
    ['network connections', ['sock_accept', 'sock_recv', 'sock_send', 'sock_shutdown']],
    ['raising a signal', ['proc_raise']],
];

// The plain words for an import this layer lacks.
function inWords({ module, name }) {
    if (module === 'wasi_snapshot_preview1') {
        const found = lacking.find(([, calls]) => calls.includes(name));
        return found ? found[0] : 'a call of WASI\'s that this page does not know';
    }
    if (module === 'wasi' && name === 'thread-spawn') return 'starting threads';
    return 'a function that no library here defines';
}

// The same, in plain words, each once, with the calls it stands for.
function missingInWords(compiled) {
    const words = new Map();
    for (const i of WebAssembly.Module.imports(compiled)) {
        if (i.module === 'wasi_snapshot_preview1' && provided.includes(i.name)) continue;
        const w = inWords(i);
        words.set(w, [...(words.get(w) ?? []), i.module === 'wasi_snapshot_preview1' ? i.name : `${i.module}.${i.name}`]);
    }
    const order = (w) => lacking.findIndex(([words]) => words === w) >>> 0;
    return [...words].sort(([a], [b]) => order(a) - order(b)).map(([w, calls]) => `${w} (${calls.join(', ')})`);
}

// Runs the program in `bytes` (or a compiled WebAssembly.Module) and
// resolves to { stdout, stderr, status, cut, seconds }, the streams as
// bytes. Options:
//   outputLimit: past that many bytes on the two streams together, the
//     program is stopped: `cut` is true and `status` null;
//   stdin: what the program reads, a string or bytes (none: an empty one);
//   args: its arguments after its name; env: its environment, an object;
//   onStart: called just before the program's own code runs, once the
//     module is compiled and instantiated; `seconds` counts from there;
//   onWrite(fd, bytes): called with each write as the program makes it,
//     so that what it wrote can be seen before it ends, or if it never does.
// Rejects with a sentence that names the program if its module needs a
// call this layer lacks, in plain words. Any other error of the run (a
// trap, the engine's own stack overflow) rejects with what the program
// wrote before it as the error's `stdout` and `stderr`.
async function run(bytes, name, { outputLimit = Infinity, stdin = '', args = [], env = {}, onStart, onWrite } = {}) {
    const compiled = bytes instanceof WebAssembly.Module ? bytes : await WebAssembly.compile(bytes);
    const missing = missingInWords(compiled);
    if (missing.length > 0) {
        throw new Error(
            `${name} cannot run in this page: it needs ${missing.join('; ')}. ` +
                'Programs here have standard input and output, arguments, an environment, clocks and ' +
                'random numbers, but no files, folders or network.',
        );
    }
    const streams = new Map([
        [1, []],
        [2, []],
    ]);
    const stdout = streams.get(1);
    const stderr = streams.get(2);
    let memory;
    let startedAt = performance.now();
    const instance = await WebAssembly.instantiate(compiled, {
        wasi_snapshot_preview1: wasiCalls(() => memory, {
            streams,
            stdin: typeof stdin === 'string' ? encoder.encode(stdin) : stdin,
            args: strings([name, ...args]),
            env: strings(Object.entries(env).map(([k, v]) => `${k}=${v}`)),
            limit: outputLimit,
            started: () => startedAt,
            written: onWrite,
        }),
    });
    memory = instance.exports.memory;
    let status = 0;
    let cut = false;
    onStart?.();
    startedAt = performance.now();
    try {
        instance.exports._start();
    } catch (error) {
        if (error instanceof Cut) {
            [status, cut] = [null, true];
        } else if (error instanceof Exit) {
            status = error.status;
        } else {
            // A trap, or the engine's stack overflow (a RangeError in
            // Chromium, an InternalError in Firefox): what the program
            // wrote before it stays with the error.
            if (error instanceof Error) {
                Object.assign(error, { stdout: joined(stdout), stderr: joined(stderr) });
            }
            throw error;
        }
    }
    const seconds = (performance.now() - startedAt) / 1000;
    return { stdout: joined(stdout), stderr: joined(stderr), status, cut, seconds };
}

export { provided, inWords, run };
