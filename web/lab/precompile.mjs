// Makes, with the lab's own compiler under node, what spares the browser
// work at each build, and puts it in the lab's folder, gzipped:
// - iostream.pch: <iostream> precompiled with the learner's flags. Parsing
//   <iostream> is most of the time of building a program that includes it
//   (1.6 s of 1.8 s under node); read precompiled, it takes a tenth of that.
// - liblab.a: what the compiler's runtime lacks and a student's program
//   may call: C++'s throw (uncaught.cpp), C's system() and <conio.h>'s
//   getch() (console.cpp); and, for WebKit's builds, the end of a program
//   that outlives the lab's time limit (deadline.cpp).
// in a folder named for their bytes, and writes precompiled.json, which lists
// them with the header the PCH was made from and the lab's own headers
// (include/: <bits/stdc++.h> and <conio.h>, which school programs include
// and the compiler lacks; every build finds them after its own) as the
// compiler's file tree takes them (precompiled_files.mjs):
//   node precompile.mjs <@yowasp/clang package folder> <lab folder> <flag>...
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { timeLimit } from './limits.mjs';
import { writePrecompiled } from './precompiled_files.mjs';

const [packageDir, out, ...flags] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const { runClang, runLLVM } = await import(pathToFileURL(resolve(packageDir, 'gen', 'bundle.js')).href);

async function run(tool, args, files) {
    const messages = [];
    const keep = (bytes) => bytes && messages.push(new TextDecoder().decode(bytes));
    try {
        return await tool(args, files, { stdout: keep, stderr: keep, decodeASCII: false, fetchProgress: () => {} });
    } catch (error) {
        throw new Error(`${args.join(' ')}: ${messages.join('')}${error.message}`);
    }
}

// Fetches the compiler's files once, quietly: each run below would otherwise print its progress.
await runClang(null, {}, { fetchProgress: () => {} });
// Every file in include/, as the compiler's file tree takes it: a folder is
// an object, so bits/stdc++.h is { bits: { 'stdc++.h': text } }.
const treeOf = (folder) => Object.fromEntries(readdirSync(folder, { withFileTypes: true })
    .sort((a, b) => (a.name < b.name ? -1 : 1))
    .map((e) => [e.name, e.isDirectory() ? treeOf(join(folder, e.name)) : readFileSync(join(folder, e.name), 'utf8')]));
const headers = { dir: 'lab-include', tree: treeOf(join(here, 'include')) };
const header = '#include <iostream>\n';
const pch = (await run(runClang, ['clang++', ...flags, '-idirafter', headers.dir, '-x', 'c++-header', 'lab-iostream.h', '-o', 'iostream.pch'],
    { [headers.dir]: headers.tree, 'lab-iostream.h': header }))['iostream.pch'];
const sources = ['uncaught.cpp', 'console.cpp', 'deadline.cpp'];
const defines = [`-DLAB_DEADLINE_SECONDS=${2 * timeLimit}`];
const objects = {};
for (const file of sources) {
    const object = file.replace(/\.cpp$/, '.o');
    objects[object] = (await run(runClang, ['clang++', ...flags, ...defines, '-O2', '-c', file, '-o', object],
        { [file]: readFileSync(join(here, file)) }))[object];
}
const library = (await run(runLLVM, ['ar', 'rcs', 'liblab.a', ...Object.keys(objects)], objects))['liblab.a'];

writePrecompiled(out, {
    flags,
    header: { name: 'lab-iostream.h', text: header },
    headers,
    pch: { file: 'iostream.pch', bytes: pch },
    library: { name: 'liblab.a', bytes: library },
});
