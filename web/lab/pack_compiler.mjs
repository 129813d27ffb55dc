// Puts the compiler's files into the lab's folder, each large one gzipped
// (a quarter of its size; compile.worker.mjs inflates it), under a folder
// named for the package's version, and writes clang.json, which lists them:
//   node pack_compiler.mjs <@yowasp/clang package folder> <lab folder>
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const [packageDir, out] = process.argv.slice(2);
const { version } = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
const dir = `clang-${version}`;
// A folder left by another version would only take room on the server.
for (const old of readdirSync(out).filter((name) => name.startsWith('clang-'))) {
    rmSync(join(out, old), { recursive: true });
}
mkdirSync(join(out, dir), { recursive: true });

const gen = join(packageDir, 'gen');
copyFileSync(join(gen, 'bundle.js'), join(out, dir, 'bundle.js'));
const files = readdirSync(gen)
    .filter((name) => /\.wasm$|\.tar$/.test(name))
    .sort()
    .map((name) => {
        const bytes = readFileSync(join(gen, name));
        const packed = gzipSync(bytes, { level: 9 });
        writeFileSync(join(out, dir, `${name}.gz`), packed);
        return { name, size: bytes.length, packed: packed.length };
    });
const clang = { version, llvm: version.split('-')[0], dir, files };
writeFileSync(join(out, 'clang.json'), `${JSON.stringify(clang, null, 1)}\n`);
