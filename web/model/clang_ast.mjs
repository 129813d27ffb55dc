// Writes what clang's own view of a program holds of the program's file, its
// declarations in the AST as JSON, the width of long on the target the AST
// was made for, and where its comments are, for the page and the checks to
// read the conversions and the prints from:
//   node clang_ast.mjs <out.json> <clang++> [<flag>...] <source.cpp>
// The flags are the build's (standard, target, sysroot), so that the AST is
// the one the module the page runs was compiled from.
import { execFileSync, spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
// In program.mjs, which a browser loads too: the lab reads its own AST.
import { astFlags, declarationsOf } from './program.mjs';

// The declarations of the source file, the last argument.
export function dumpDeclarations(compiler, args) {
    const dump = execFileSync(compiler, [...astFlags, ...args], { encoding: 'utf8', maxBuffer: 1 << 30 });
    return declarationsOf(JSON.parse(dump), args.at(-1));
}

// The bits of long where the same clang with the same flags compiles: 64 on
// x86-64 Linux, 32 on wasm32 and 64-bit Windows. The AST names the type, not
// its width, so the compiler's own macro tells it.
export function longBitsOf(compiler, flags) {
    const macros = execFileSync(compiler, [...flags, '-dM', '-E', '-x', 'c++', '-'], { encoding: 'utf8', input: '' });
    const bytes = macros.match(/^#define __SIZEOF_LONG__ (\d+)$/m)?.[1];
    if (!bytes) throw new Error(`${compiler} does not say the size of long (__SIZEOF_LONG__)`);
    return Number(bytes) * 8;
}

// What readProgram() reads of a source: { declarations, longBits }.
export function dumpProgram(compiler, args) {
    return { declarations: dumpDeclarations(compiler, args), longBits: longBitsOf(compiler, args.slice(0, -1)) };
}

// Where each comment of the source file starts, as clang's raw tokens place
// them: [{ line, column }]. The page shows a program with its comments in the
// page's language (comments.mjs), at these places.
export function commentPlaces(compiler, args) {
    return rawTokens(compiler, args)
        .filter((t) => t.kind === 'comment')
        .map(({ line, column }) => ({ line, column }));
}

// Every token of the source file as clang lexes it raw, comments and
// whitespace included: [{ kind, spelling, line, column }].
export function rawTokens(compiler, args) {
    const { stderr, status, error } = spawnSync(compiler, ['-fsyntax-only', '-Xclang', '-dump-raw-tokens', ...args], { encoding: 'utf8', maxBuffer: 1 << 30 });
    if (error) throw error;
    if (status !== 0) throw new Error(`${compiler} could not lex ${args.at(-1)}:\n${stderr}`);
    return [...stderr.matchAll(/^(\w+) '([\s\S]*?)'\t[^\n]*Loc=<[^\n]*:(\d+):(\d+)>$/gm)]
        .map(([, kind, spelling, line, column]) => ({ kind, spelling, line: Number(line), column: Number(column) }));
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [out, compiler, ...args] = process.argv.slice(2);
    writeFileSync(out, JSON.stringify({ ...dumpProgram(compiler, args), comments: commentPlaces(compiler, args) }));
}
