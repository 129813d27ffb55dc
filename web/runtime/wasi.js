// Runs a wasm32-wasi program in the browser: just the five WASI calls that
// the programs import, with standard output and standard error kept
// as bytes. The programs read no input, no file, no clock and no argument,
// so nothing more is needed; a module that imports more is refused, in
// words, before it runs. The page inlines this script before page_controls.js, which
// calls wasi.run; node's test loads it with require().

'use strict';

const wasi = (() => {
    const errno = { success: 0, badf: 8, spipe: 70 };
    const characterDevice = 2;
    const rightFdWrite = 1n << 6n;

    // Thrown by proc_exit to leave the program from any depth, as exit() does.
    class Exit {
        constructor(status) {
            this.status = status;
        }
    }

    // Thrown by fd_write past the output limit: a program that prints without
    // end is stopped there rather than fill the memory.
    class Cut {}

    function wasiCalls(memory, streams, limit) {
        const view = () => new DataView(memory().buffer);
        let room = limit;
        const open = (fd) => streams.has(fd);
        return {
            fd_write(fd, iovs, iovsLength, written) {
                if (!open(fd)) {
                    return errno.badf;
                }
                let total = 0;
                for (let i = 0; i < iovsLength; i++) {
                    const base = view().getUint32(iovs + 8 * i, true);
                    const length = view().getUint32(iovs + 8 * i + 4, true);
                    const kept = Math.min(length, room);
                    // Copied: the program reuses its buffer after the call.
                    streams.get(fd).push(new Uint8Array(memory().buffer, base, kept).slice());
                    room -= kept;
                    if (kept < length) {
                        throw new Cut();
                    }
                    total += length;
                }
                view().setUint32(written, total, true);
                return errno.success;
            },
            // The standard streams are character devices that can only be
            // written to, as a terminal is: the C library asks at start-up.
            fd_fdstat_get(fd, stat) {
                if (!open(fd)) {
                    return errno.badf;
                }
                const v = view();
                v.setUint8(stat, characterDevice);
                v.setUint16(stat + 2, 0, true);
                v.setBigUint64(stat + 8, rightFdWrite, true);
                v.setBigUint64(stat + 16, 0n, true);
                return errno.success;
            },
            fd_seek(fd) {
                return open(fd) ? errno.spipe : errno.badf;
            },
            fd_close(fd) {
                return streams.delete(fd) ? errno.success : errno.badf;
            },
            proc_exit(status) {
                throw new Exit(status);
            },
        };
    }

    const provided = ['fd_write', 'fd_fdstat_get', 'fd_seek', 'fd_close', 'proc_exit'];

    // The calls a module imports that this layer lacks, as "module.name".
    function missingCalls(compiled) {
        return WebAssembly.Module.imports(compiled)
            .filter((i) => i.module !== 'wasi_snapshot_preview1' || !provided.includes(i.name))
            .map((i) => `${i.module}.${i.name}`);
    }

    function joined(chunks) {
        const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    }

    // Runs the program in `bytes` and resolves to { stdout, stderr, status,
    // cut }, the streams as bytes. Past `outputLimit` bytes on the two streams
    // together, the program is stopped: `cut` is true and `status` null.
    // Rejects with a sentence that names the program if its module needs a
    // call this layer lacks.
    async function run(bytes, name, { outputLimit = Infinity } = {}) {
        const compiled = await WebAssembly.compile(bytes);
        const missing = missingCalls(compiled);
        if (missing.length > 0) {
            throw new Error(
                `${name} cannot run in this page: it needs ${missing.join(', ')}, ` +
                    `and the page provides only ${provided.join(', ')}.`,
            );
        }
        const streams = new Map([
            [1, []],
            [2, []],
        ]);
        const stdout = streams.get(1);
        const stderr = streams.get(2);
        let memory;
        const instance = await WebAssembly.instantiate(compiled, {
            wasi_snapshot_preview1: wasiCalls(() => memory, streams, outputLimit),
        });
        memory = instance.exports.memory;
        let status = 0;
        let cut = false;
        try {
            instance.exports._start();
        } catch (error) {
            if (error instanceof Cut) {
                [status, cut] = [null, true];
            } else if (error instanceof Exit) {
                status = error.status;
            } else {
                throw error;
            }
        }
        return { stdout: joined(stdout), stderr: joined(stderr), status, cut };
    }

    return { provided, missingCalls, run };
})();

if (typeof module === 'object') {
    module.exports = wasi;
}
