// The lesson's checks in node read the programs through clang's AST: where
// there is no clang++, they cannot run, and say so.
import { execFileSync } from 'node:child_process';
import { skipAll } from '../skip.mjs';

export function clangOrSkip(compiler) {
    try {
        execFileSync(compiler, ['--version'], { stdio: 'ignore' });
    } catch {
        skipAll(`no clang++ to read the programs with (${compiler}; Debian: clang)`);
    }
}
