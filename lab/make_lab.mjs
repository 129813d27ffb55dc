// Makes the lab's folder, beside the compiler that pack_compiler.mjs put
// there: the page and its styles, its modules bundled with the editor by
// esbuild, the page's WASI layer, lab.json (the flags, the compiler, and each
// program and experiment with its source), and the licenses:
//   node make_lab.mjs <manifest.json>
// The manifest (written by lab/CMakeLists.txt) names the lab folder, the npm
// packages' folder, the flags and the programs.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const [manifestPath] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const here = dirname(fileURLToPath(import.meta.url));
const page = join(here, '..', 'page');
const out = manifest.out;
const read = (path) => readFileSync(path, 'utf8');
mkdirSync(out, { recursive: true });

const esbuild = createRequire(join(manifest.packages, 'esbuild', 'package.json'))('esbuild');
await esbuild.build({
    entryPoints: { lab: join(here, 'lab.mjs'), 'compile.worker': join(here, 'compile.worker.mjs') },
    outdir: out,
    bundle: true,
    format: 'esm',
    minify: true,
    nodePaths: [manifest.packages],
    logLevel: 'warning',
    // Module scripts and workers, top-level await: what Chromium, Firefox and
    // Safari of the last two years run.
    target: ['chrome120', 'firefox115', 'safari16'],
});
for (const [from, to] of [
    [join(here, 'index.html'), 'index.html'],
    [join(here, 'lab.css'), 'lab.css'],
    [join(here, 'run.worker.js'), 'run.worker.js'],
    [join(page, 'wasi.js'), 'wasi.js'],
    [join(page, 'style.css'), 'style.css'],
]) {
    copyFileSync(from, join(out, to));
}

// Each program, then its experiments, each named by the line it changes.
const clang = JSON.parse(read(join(out, 'clang.json')));
const programs = [];
for (const p of manifest.programs) {
    const source = read(p.source);
    const original = manifest.programs.find((o) => o.name === p.program);
    let label = `${p.program}.cpp`;
    if (original !== p) {
        const lines = read(original.source).split('\n');
        const changed = source.split('\n').find((line, i) => line !== lines[i]) ?? '';
        label += `, try ${p.name.match(/try(\d+)$/)[1]}: ${changed.trim()}`;
    }
    programs.push({ name: p.name, program: p.program, label, source });
}
const precompiled = JSON.parse(read(join(out, 'precompiled.json')));
const packed = [...clang.files, ...precompiled.files].reduce((sum, f) => sum + f.packed, 0);
// The compiler's cache is named for what it keeps: the compiler's version
// and what was precompiled for it.
const digest = (...parts) => {
    const hash = createHash('sha256');
    for (const part of parts) hash.update(part);
    return hash.digest('hex').slice(0, 16);
};
const compilerCache = `aritmetica-lab-compiler-${clang.version}-${digest(
    JSON.stringify(clang), ...precompiled.files.map((f) => readFileSync(join(out, 'precompiled', `${f.name}.gz`))))}`;
writeFileSync(
    join(out, 'lab.json'),
    `${JSON.stringify({ flags: manifest.flags, clang: { version: clang.version, llvm: clang.llvm, packed }, cache: { compiler: compilerCache }, programs }, null, 1)}\n`,
);

// The licenses: the compiler's and the libraries' texts kept in lab/licenses,
// and each bundled npm package's own.
const licenses = join(out, 'licenses');
mkdirSync(licenses, { recursive: true });
copyFileSync(join(here, '..', 'LICENSE'), join(licenses, 'aritmetica.txt'));
const list = ['aritmetica.txt: the lab itself'];
for (const name of readdirSync(join(here, 'licenses')).sort()) {
    copyFileSync(join(here, 'licenses', name), join(licenses, name));
    if (name !== 'README.txt') list.push(name);
}
for (const pkg of manifest.bundled) {
    const name = `${pkg.replace(/^@/, '').replace(/\//g, '-')}.txt`;
    copyFileSync(join(manifest.packages, pkg, 'LICENSE'), join(licenses, name));
    list.push(`${name}: ${pkg}, in lab.js (the editor)`);
}
writeFileSync(join(licenses, 'README.txt'), `${read(join(here, 'licenses', 'README.txt'))}\n${list.map((l) => `- ${l}`).join('\n')}\n`);

// The service worker, last: its cache for the page's files is named for
// them all, so that any change to the lab makes a new one. The compiler's
// packed files are not among them: the compile worker keeps them inflated.
rmSync(join(out, 'sw.js'), { force: true });
const files = readdirSync(out, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => join(e.parentPath ?? e.path, e.name).slice(out.length + 1).split('\\').join('/'))
    .filter((name) => !name.endsWith('.gz'))
    .sort();
const shell = `aritmetica-lab-${digest(...files.flatMap((name) => [name, readFileSync(join(out, name))]))}`;
const lab = { shell, compiler: compilerCache, files: ['./', ...files] };
writeFileSync(join(out, 'sw.js'), `const lab = ${JSON.stringify(lab, null, 1)};\n\n${read(join(here, 'sw.js'))}`);
