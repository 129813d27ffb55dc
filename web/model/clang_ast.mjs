// Writes clang's own view of a program's main function, its AST as JSON, for
// the page to read the implicit conversions and the prints from:
//   node clang_ast.mjs <out.json> <clang++> [<flag>...] <source.cpp>
// The flags are the build's (target, sysroot), so that the AST is the one the
// module the page runs was compiled from.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
// In conversions.mjs, which a browser loads too: the lab reads its own AST.
import { astFlags, mainOf } from './program.mjs';

export function dumpMain(compiler, args) {
    const dump = execFileSync(
        compiler,
        ['-std=c++17', ...astFlags, ...args],
        { encoding: 'utf8', maxBuffer: 1 << 28 },
    );
    return mainOf(dump);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [out, compiler, ...args] = process.argv.slice(2);
    writeFileSync(out, JSON.stringify(dumpMain(compiler, args)));
}
