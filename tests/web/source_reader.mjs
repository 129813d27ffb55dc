// A small source as clang reads it, for the checks of the program model: the
// source is written to <work>/<name>.cpp and read through readProgram, with
// the flags given or others.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { dumpDeclarations, longBitsOf } from '../../web/model/clang_ast.mjs';
import { readProgram } from '../../web/model/program.mjs';

export function sourceReader(work, compiler, flags) {
    mkdirSync(work, { recursive: true });
    const longBits = new Map();
    return function read(name, source, readFlags = flags) {
        const file = join(work, `${name}.cpp`);
        writeFileSync(file, source);
        const key = readFlags.join(' ');
        if (!longBits.has(key)) longBits.set(key, longBitsOf(compiler, readFlags));
        return readProgram(dumpDeclarations(compiler, [...readFlags, file]), source, { longBits: longBits.get(key) });
    };
}
