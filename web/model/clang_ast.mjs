// Writes what clang's own view of a program holds of the program's file, its
// declarations in the AST as JSON, for the page and the checks to read the
// conversions and the prints from:
//   node clang_ast.mjs <out.json> <clang++> [<flag>...] <source.cpp>
// The flags are the build's (standard, target, sysroot), so that the AST is
// the one the module the page runs was compiled from.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
// In program.mjs, which a browser loads too: the lab reads its own AST.
import { astFlags, declarationsOf } from './program.mjs';

// The declarations of the source file, the last argument.
export function dumpDeclarations(compiler, args) {
    const dump = execFileSync(compiler, [...astFlags, ...args], { encoding: 'utf8', maxBuffer: 1 << 30 });
    return declarationsOf(JSON.parse(dump), args.at(-1));
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [out, compiler, ...args] = process.argv.slice(2);
    writeFileSync(out, JSON.stringify(dumpDeclarations(compiler, args)));
}
