// Makes the student's page, one HTML file that needs nothing beside it:
//   node make_page.mjs <manifest.json> <page.html>
// The manifest (written by page/CMakeLists.txt) names the README, cmark-gfm,
// the template, styles and scripts, the how-to-run text, and for each program
// and each README experiment its source, clang's AST of it, its expected
// output and its WebAssembly module.
// The lessons are README.md's "## The programs" section through cmark-gfm, so
// that the page never drifts from the README. After each program's output
// block the page shows its source, read from the very file that is compiled,
// with the compiler's conversions marked, and a place for run.js to run it;
// each experiment's changed line is shown with its marks, and run likewise.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { readProgram } from './conversions.mjs';
import { escape, programView, sourceLine } from './source_view.mjs';

const [manifestPath, output] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const read = (path) => readFileSync(path, 'utf8');
const fail = (message) => {
    console.error(`make_page: ${message}`);
    process.exit(1);
};

// --unsafe keeps the README's own HTML (comments that mark the blocks,
// anchors of the words); the text is ours, not a visitor's.
const markdown = (text) =>
    execFileSync(manifest.cmark, ['--unsafe', '-e', 'table', '-e', 'autolink'], { input: text, encoding: 'utf8' });

function lessonOf(readme) {
    const start = readme.indexOf('\n## The programs\n');
    if (start === -1) fail(`${manifest.readme} has no '## The programs' section`);
    const rest = readme.slice(start + 1);
    const end = rest.indexOf('\n## ');
    return end === -1 ? rest : rest.slice(0, end + 1);
}

const textOf = (html) =>
    html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');

// Heading ids as the forge makes them, so that the README's own links work here.
function withHeadingIds(html) {
    return html.replace(/<h([2-4])>(.*?)<\/h\1>/g, (_, level, inner) => {
        const id = textOf(inner).toLowerCase().replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ /g, '-');
        return `<h${level} id="${id}">${inner}</h${level}>`;
    });
}

// The bullets that explain one printed line start with that line as code:
// each gets an id, for the page to link a guess to its explanation.
function withExplanations(html) {
    const ids = new Map();
    let n = 0;
    const lesson = html.replace(/<li>(\s*<p>)?<code>([^<]*)<\/code>/g, (all, p, text) => {
        const id = `why-${++n}`;
        ids.set(textOf(text), id);
        return `<li id="${id}">${p ?? ''}<code>${text}</code>`;
    });
    return { lesson, explanation: (line) => (ids.has(line) ? `#${ids.get(line)}` : undefined) };
}

const programs = new Map(manifest.programs.map((p) => [p.name, p]));
const parsed = (p) => readProgram(JSON.parse(read(p.ast)), read(p.source));

let { lesson, explanation } = withExplanations(withHeadingIds(markdown(lessonOf(read(manifest.readme)))));

// Each program's output block becomes its source beside what it prints.
const outputBlock = /<!-- output of ([a-z]+) -->\n<pre><code[^>]*>[^<]*<\/code><\/pre>\n/g;
if (!outputBlock.test(lesson)) fail(`no <!-- output of <program> --> block in the lesson of ${manifest.readme}`);
lesson = lesson.replace(outputBlock, (_, name) => {
    const p = programs.get(name) ?? fail(`the README shows the output of ${name}, which is not a program`);
    return `${programView(name, `programs/${name}.cpp`, parsed(p), read(p.expected), explanation)}\n`;
});

// Each experiment: its changed line, numbered and marked as in its program,
// then the README's text and expected output, then a place to run it.
const tries = new Map();
const experimentBlock =
    /<!-- try ([a-z]+) -->\n<pre><code[^>]*>[^<]*<\/code><\/pre>\n((?:(?!<pre>)[\s\S])*<pre><code[^>]*>[^<]*<\/code><\/pre>\n)/g;
lesson = lesson.replace(experimentBlock, (_, name, rest) => {
    const k = (tries.get(name) ?? 0) + 1;
    tries.set(name, k);
    const experiment =
        manifest.experiments.find((e) => e.name === `${name}-try${k}`) ?? fail(`no experiment ${name}-try${k} is built`);
    const original = read(programs.get(name).source).split('\n');
    const program = parsed(experiment);
    const n = program.lines.findIndex((line, i) => line !== original[i]) + 1;
    const line = sourceLine(program, n, '', `<span class="ln">${n}</span>`);
    return `<div class="changed-line" role="group" aria-label="The changed line of programs/${name}.cpp">` +
        `<p class="label">In <a href="programs/${name}.cpp">programs/${name}.cpp</a>, line ${n} becomes:</p>` +
        `<div class="code">${line}</div></div>\n${rest}` +
        `<div class="run" data-program="${experiment.name}" data-expected="${escape(read(experiment.expected))}"></div>\n`;
});
for (const e of manifest.experiments) {
    const [, name, k] = e.name.match(/^(.*)-try(\d+)$/);
    if ((tries.get(name) ?? 0) < Number(k)) fail(`the lesson shows no experiment ${e.name}`);
}

// Pictures inline: a page alone on a web server, or opened from a folder
// that lost its docs/, still shows them.
const readmeDir = dirname(resolve(manifest.readme));
lesson = lesson.replace(/<img src="([^":]+\.svg)"/g, (_, path) => {
    const data = readFileSync(resolve(readmeDir, path)).toString('base64');
    return `<img src="data:image/svg+xml;base64,${data}"`;
});

// The modules, compressed: the browser inflates them with DecompressionStream.
let scripts = '';
for (const { name, module } of [...manifest.programs, ...manifest.experiments]) {
    if (!module) continue;
    const data = gzipSync(readFileSync(module), { level: 9 }).toString('base64');
    scripts += `<script type="application/wasm+gzip" data-program="${name}">${data}</script>\n`;
}
for (const script of manifest.scripts) {
    scripts += `<script>\n${read(script)}</script>\n`;
}

const fill = {
    style: manifest.styles.map(read).join(''),
    how_to_run: markdown(read(manifest.how_to_run)),
    lesson,
    scripts,
};
writeFileSync(output, read(manifest.template).replace(/@([a-z_]+)@/g, (all, key) => fill[key] ?? all));
