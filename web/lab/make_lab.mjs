// Makes the lab's folder, beside the compiler that pack_compiler.mjs put
// there: the page and its styles, its modules bundled with the editor by
// esbuild, the run worker bundled with the page's WASI layer, lab.json (the flags, the compiler, the
// lesson's page, each program and experiment with its source, and each
// exercise with its check and its text in each language), and the licenses:
//   node make_lab.mjs <manifest.json>
// The manifest (written by web/lab/CMakeLists.txt) names the lab folder, the
// npm packages' folder, the flags, the lesson's description, cmark-gfm, the
// page's address, each program and experiment with its source, and the
// tables of the programs' comments in other languages, with the clang++
// that places them.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { commentPlaces } from '../model/clang_ast.mjs';
import { translateComments } from '../model/comments.mjs';
import { exerciseNumber, experimentNumber } from '../model/numbering.mjs';

const [manifestPath] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const here = dirname(fileURLToPath(import.meta.url));
const web = join(here, '..');
const out = manifest.out;
// Every file the lab is made from, for the build's depfile: what esbuild
// bundled, and what is read or copied here.
const inputs = new Set([manifestPath]);
const read = (path) => {
    inputs.add(path);
    return readFileSync(path, 'utf8');
};
const copy = (from, to) => {
    inputs.add(from);
    copyFileSync(from, to);
};
mkdirSync(out, { recursive: true });
// The release's name stands in the page's script, the compile worker and
// lab.json, so that the page can tell whether what it runs with is of its
// own release (release.mjs). It is the digest of the lab's files, made with
// this stand-in in its place, and written over it last.
const unstamped = 'aritmetica-lab-release-unstamped';

const esbuild = createRequire(join(manifest.packages, 'esbuild', 'package.json'))('esbuild');
const bundle = (entryPoints, format) => esbuild.build({
    entryPoints,
    outdir: out,
    bundle: true,
    format,
    minify: true,
    nodePaths: [manifest.packages],
    logLevel: 'warning',
    // Module scripts and workers, top-level await: what Chromium, Firefox and
    // Safari of the last two years run.
    target: ['chrome120', 'firefox115', 'safari16'],
    metafile: true,
    define: { LAB_RELEASE: JSON.stringify(unstamped) },
});
// The run worker stays a classic worker: it runs nothing but the layer.
const bundles = [
    await bundle({ lab: join(here, 'lab.mjs'), 'compile.worker': join(here, 'compile.worker.mjs') }, 'esm'),
    await bundle({ 'run.worker': join(here, 'run.worker.mjs') }, 'iife'),
];
// What went into the bundles, for the check that each npm package in them
// has its license in the lab; kept beside the manifest, not served. esbuild
// names its inputs from the working folder.
const bundledInputs = [...new Set(bundles.flatMap((b) => Object.keys(b.metafile.inputs)))].sort();
writeFileSync(join(dirname(manifestPath), 'bundle-inputs.json'), `${JSON.stringify(bundledInputs, null, 1)}\n`);
for (const input of bundledInputs) inputs.add(resolve(input));
for (const [from, to] of [
    [join(here, 'index.html'), 'index.html'],
    [join(here, 'lab.css'), 'lab.css'],
    [join(web, 'page', 'style.css'), 'style.css'],
]) {
    copy(from, join(out, to));
}

// Each program, then its experiments, each named by the line it changes.
const clang = JSON.parse(read(join(out, 'clang.json')));
const lesson = JSON.parse(read(manifest.description));
// Where the lesson has a program's comments in another language, the
// program in that language too (comments.mjs): the editor shows the
// student's language.
const commentTables = Object.entries(manifest.comments ?? {}).map(([code, path]) => [code, path, JSON.parse(read(path))]);
const sourcesOf = (p, source, program, all) => {
    if (commentTables.length === 0) return undefined;
    const places = commentPlaces(manifest.clang, [...manifest.flags, p.source]);
    try {
        return Object.fromEntries(commentTables.map(([code, path, table]) => [code, translateComments(source, places, {
            file: `programs/${program}.cpp`, table, tableFile: relative(manifest.root, path), language: code, all,
        })]));
    } catch (error) {
        console.error(`make_lab: ${error.message}`);
        process.exit(1);
    }
};
const programs = manifest.programs.map((p) => {
    const experiment = lesson.experiments.find((e) => e.name === p.name);
    const program = experiment?.program ?? p.name;
    const source = read(p.source);
    const sources = sourcesOf(p, source, program, !experiment);
    return experiment
        ? { name: p.name, program, kind: 'experiment', n: experimentNumber(p.name), change: experiment.change, source, sources }
        : { name: p.name, program, kind: 'program', source, sources };
});

// The lesson's page in each language, as web/page/CMakeLists.txt names
// them: the first language's at the address configured, each other's
// beside it as aritmetica.<code>.html.
const lessons = { [lesson.language]: lesson, ...lesson.translations };
const page = manifest.page
    ? Object.fromEntries(Object.keys(lessons).map((code) =>
        [code, code === lesson.language ? manifest.page : manifest.page.replace(/\.html$/, `.${code}.html`)]))
    : null;

// Each exercise with its text in each language: the lesson's lines from the
// task to the end of its answer, less its check, through cmark-gfm as the
// page has them, the hint and the answer in their <details>. A link within
// the lesson leads to the page, where there is one.
const markdown = (text) =>
    execFileSync(manifest.cmark, ['--unsafe', '-e', 'table', '-e', 'autolink'], { input: text, encoding: 'utf8' });
const linked = (html, code) =>
    html.replace(/<a href="([^"]*)">(.*?)<\/a>/g, (all, href, inner) => {
        if (/^[a-z]+:/.test(href)) return all;
        return page && href.startsWith('#') ? `<a href="${page[code]}${href}">${inner}</a>` : inner;
    });
const exercises = lesson.exercises.map((x) => {
    const n = exerciseNumber(lesson.exercises, x);
    const text = {};
    for (const [code, l] of Object.entries(lessons)) {
        const y = l.exercises.find((e) => e.name === x.name);
        if (!y) continue;
        const lines = read(l.file).replace(/\r\n/g, '\n').split('\n');
        const task = lines.slice(y.line, y.end).filter((_, i) => y.line + 1 + i !== y.checkLine);
        text[code] = linked(markdown(task.join('\n')), code);
    }
    return { name: x.name, program: x.program, n, conditions: x.conditions, only: x.only, variable: x.variable, change: x.change, text };
});
const precompiled = JSON.parse(read(join(out, 'precompiled.json')));
const packed = [...clang.files, ...precompiled.files].reduce((sum, f) => sum + f.packed, 0);
// The compiler's cache is named for what it keeps: the compiler's version
// and what was precompiled for it, whose folder is named for its bytes.
const digest = (...parts) => {
    const hash = createHash('sha256');
    for (const part of parts) hash.update(part);
    return hash.digest('hex').slice(0, 16);
};
const compilerCache = `aritmetica-lab-compiler-${clang.version}-${digest(
    JSON.stringify(clang), ...precompiled.files.map((f) => readFileSync(join(out, precompiled.dir, `${f.name}.gz`))))}`;
// What the compile worker loads, from the page's own lab.json: never a
// clang.json or precompiled.json of another release.
const compiler = { cache: compilerCache, clang: { dir: clang.dir, files: clang.files }, precompiled };
writeFileSync(
    join(out, 'lab.json'),
    `${JSON.stringify({ release: unstamped, flags: manifest.flags, clang: { version: clang.version, llvm: clang.llvm, packed }, cache: { compiler: compilerCache }, compiler, page, programs, exercises }, null, 1)}\n`,
);

// The licenses: the compiler's and the libraries' texts kept in lab/licenses,
// and each bundled npm package's own.
const licenses = join(out, 'licenses');
mkdirSync(licenses, { recursive: true });
copy(join(web, '..', 'LICENSE'), join(licenses, 'aritmetica.txt'));
const list = ['aritmetica.txt: the lab itself'];
for (const name of readdirSync(join(here, 'licenses')).sort()) {
    copy(join(here, 'licenses', name), join(licenses, name));
    if (name !== 'README.txt') list.push(name);
}
for (const pkg of manifest.bundled) {
    const name = `${pkg.replace(/^@/, '').replace(/\//g, '-')}.txt`;
    copy(join(manifest.packages, pkg, 'LICENSE'), join(licenses, name));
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
const release = digest(...files.flatMap((name) => [name, readFileSync(join(out, name))]));
for (const name of ['lab.js', 'compile.worker.js', 'lab.json']) {
    const text = readFileSync(join(out, name), 'utf8');
    if (!text.includes(unstamped)) throw new Error(`${name} has no place for the release's name`);
    writeFileSync(join(out, name), text.split(unstamped).join(release));
}
const lab = { release, shell: `aritmetica-lab-${release}`, compiler: compilerCache, files: ['./', ...files] };
writeFileSync(join(out, 'sw.js'), `const lab = ${JSON.stringify(lab, null, 1)};\n\n${read(join(here, 'sw.js'))}`);

// The depfile: lab.json is made again when any of these changes. A folder
// read whole (the licenses) is an input too, so that a file added to it counts.
inputs.add(join(here, 'licenses'));
const depfile = (path) => resolve(path).replace(/[ #$]/g, (c) => (c === '$' ? '$$' : `\\${c}`));
writeFileSync(
    join(dirname(manifestPath), 'lab.d'),
    `${depfile(join(out, 'lab.json'))}: ${[...inputs].sort().map(depfile).join(' \\\n  ')}\n`,
);
