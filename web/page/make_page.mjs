// Makes the student's page, one HTML file that needs nothing beside it:
//   node make_page.mjs <manifest.json> <page.html>
// The manifest (written by web/page/CMakeLists.txt) names the lesson and its
// description (lesson.json, from cmake/lesson.cmake), cmark-gfm, the template,
// styles, the page's script and the npm packages' folder, where esbuild
// bundles it with what it imports, the how-to-run text, the licenses (LICENSE and
// licenses.json), and for each program and experiment its source, clang's
// AST of it, its expected output and its WebAssembly module; and, for a page
// whose programs show their comments in its language, their translations.
// The page is the lesson through cmark-gfm, so that it never drifts from the
// text a teacher edits. The description says where each block stands: each
// program's output block becomes its source, read from the very file that is
// compiled, with the compiler's conversions marked, beside what it prints and
// a place for page_controls.mjs to run it; each experiment's changed line is
// shown with its marks, and run likewise.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, relative, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { translateComments } from '../model/comments.mjs';
import { exerciseNumber, experimentNumber } from '../model/numbering.mjs';
import { readProgram } from '../model/program.mjs';
import { escape, expectedView, programView, sourceLine } from '../model/program_view.mjs';

const [manifestPath, output] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
const read = (path) => readFileSync(path, 'utf8');
const fail = (message) => {
    console.error(`make_page: ${message}`);
    process.exit(1);
};

// The lesson in the page's language: the description's own, or one of its
// translations, which show the same programs and experiments.
const description = JSON.parse(read(manifest.description));
const lesson = manifest.language === description.language ? description : description.translations[manifest.language];
if (!lesson) fail(`${manifest.description} has no lesson in ${manifest.language}`);
const words = JSON.parse(read(manifest.words));
// The page's own scripts are allowed by their hashes, not by 'unsafe-inline':
// a script that anything else put into the page would not run. A script of
// another type (a gzipped module) is data, which no policy needs to allow.
function scriptHashes(html) {
    return [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)]
        .map(([, code]) => `'sha256-${createHash('sha256').update(code, 'utf8').digest('base64')}'`)
        .join(' ');
}
const fillIn = (template, values) => template.replace(/\{(\w+)\}/g, (all, key) => (key in values ? values[key] : all));
const built = new Map(manifest.programs.map((p) => [p.name, p]));
const parsed = (p) => {
    const { declarations, longBits } = JSON.parse(read(p.ast));
    return readProgram(declarations, read(p.source), { longBits });
};
// A program as the page shows it: with its comments in the page's language,
// where the lesson has them; its code, and so every mark, stays in place.
const commentTable = manifest.comments ? JSON.parse(read(manifest.comments)) : null;
const shown = (p) => {
    const program = parsed(p);
    if (!commentTable) return program;
    const { comments } = JSON.parse(read(p.ast));
    try {
        const text = translateComments(read(p.source), comments, {
            file: relative(manifest.root, p.source), table: commentTable, tableFile: relative(manifest.root, manifest.comments), language: manifest.language,
        });
        return { ...program, lines: text.replace(/\n$/, '').split('\n') };
    } catch (error) {
        return fail(error.message);
    }
};

// --unsafe keeps the lesson's own HTML (anchors of the words, the values'
// spans); the text is ours, not a visitor's.
const markdown = (text) =>
    execFileSync(manifest.cmark, ['--unsafe', '-e', 'table', '-e', 'autolink'], { input: text, encoding: 'utf8' });

// The lesson's lines, each block that the page shows otherwise put in its
// place as an HTML comment of its own, <!--@<kind> <name>@-->.
const lines = read(lesson.file).replace(/\r\n/g, '\n').split('\n');
const place = (from, to, kind, name) => {
    lines[from - 1] = `<!--@${kind} ${name}@-->`;
    for (let n = from + 1; n <= to; n++) lines[n - 1] = null;
};
lines[lesson.title.line - 1] = null; // the page has the title as its own heading
for (const p of lesson.programs) {
    if (!built.has(p.name)) fail(`${lesson.file}:${p.line}: the lesson shows ${p.name}, which is not built`);
    place(p.line, p.block.to, 'program', p.name);
}
for (const e of lesson.experiments) {
    if (!built.has(e.name)) fail(`${lesson.file}:${e.line}: the experiment ${e.name} is not built`);
    place(e.line, e.changeBlock.to, 'change', e.name);
    place(e.block.from, e.block.to, 'printed', e.name);
}
// Room to write, ruled by borders, which print where backgrounds may not:
// shown only on the worksheet.
const writing = `<div class="writing" aria-hidden="true">${'<span></span>'.repeat(3)}</div>\n`;
// Each exercise, in an element of its own, with a way to the lab after it,
// where it is tried; its hint and answer are the lesson's <details>, shown on
// request. Its check is for the build and the lab.
// Each is numbered within its program, as the lab and the answers number it.
const exerciseLabel = (x) => fillIn(words.lab.exercise, { file: `${x.program}.cpp`, n: exerciseNumber(lesson.exercises, x) });
const experimentLabel = (e) => fillIn(words.page.tryNumber, { file: `${e.program}.cpp`, n: experimentNumber(e.name) });
for (const x of lesson.exercises ?? []) {
    lines[x.line - 1] = `<div class="exercise" id="${x.name}">\n<p class="number">${escape(exerciseLabel(x))}</p>\n`;
    lines[x.checkLine - 1] = null;
    lines[x.end - 1] = `${lines[x.end - 1]}\n\n<!--@exercise ${x.name}@-->\n${writing}</div>\n`;
}
// A bullet that explains a printed line gets an id, for a guess to link to.
const explanations = new Map();
lesson.explanations.forEach((x, k) => {
    const id = `why-${k + 1}`;
    explanations.set(`${x.program}\n${x.text}`, id);
    lines[x.line - 1] = lines[x.line - 1].replace(/^(- `[^`]+`)/, `$1<!--@why ${id}@-->`);
});
// The page's own text, how to run the programs, before the first section;
// and each section in an element of its own, for the worksheet to keep
// those a student works in.
const first = lesson.sections[0]?.line ?? lines.length;
for (const s of lesson.sections) lines[s.line - 1] = `<!--@section@-->\n\n${lines[s.line - 1]}`;
lines[first - 1] = `<!--@how-to-run@-->\n\n${lines[first - 1]}`;

const textOf = (html) =>
    html.replace(/<[^>]*>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');

// Heading ids as the forge makes them, so that the lesson's own links work here.
function withHeadingIds(html) {
    return html.replace(/<h([2-4])>(.*?)<\/h\1>/g, (_, level, inner) => {
        const id = textOf(inner).toLowerCase().replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ /g, '-');
        return `<h${level} id="${id}">${inner}</h${level}>`;
    });
}

let html = withHeadingIds(markdown(lines.filter((line) => line !== null).join('\n')));
html = html.replace(/<li>(\s*<p>)?(<code>[^<]*<\/code>)<!--@why (why-\d+)@-->/g,
    (_, p, code, id) => `<li id="${id}">${p ?? ''}${code}`);

// A link or a picture of the lesson, relative to its folder, is made
// relative to the project's folder, where the page stands among the sources.
const lessonDir = dirname(resolve(lesson.file));
html = html.replace(/<img src="([^":#]+\.svg)"/g, (_, path) => {
    const data = readFileSync(resolve(lessonDir, path)).toString('base64');
    return `<img src="data:image/svg+xml;base64,${data}"`;
});
html = html.replace(/<a href="([^":#]+)"/g, (_, path) => `<a href="${relative(manifest.root, resolve(lessonDir, path))}"`);

// A table scrolls sideways on a narrow screen: the keyboard reaches it too,
// on any screen, since a page learns of a new width only after it has it.
html = html.replace(/<table>/g, '<table tabindex="0">');

// A program's source: its file beside the page, in an archive; where the
// page stands alone (on a web server, for phones), the source the page shows.
const sourceLink = (program) => (manifest.platform === 'web' ? `#${program}` : `programs/${program}.cpp`);
html = html.replace(/<a href="programs\/([a-z_0-9]+)\.cpp"/g, (all, program) => `<a href="${sourceLink(program)}"`);

const why = (program) => (line) => {
    const id = explanations.get(`${program}\n${line}`);
    return id ? `#${id}` : undefined;
};
html = html.replace(/<!--@(\S+) ?(\S*)@-->\n?/g, (all, kind, name) => {
    if (kind === 'how-to-run') return markdown(read(manifest.how_to_run));
    const p = built.get(name);
    if (kind === 'program') {
        return `${programView(name, `programs/${name}.cpp`, shown(p), read(p.expected), why(name), words, sourceLink(name))}\n`;
    }
    if (kind === 'exercise') {
        return manifest.lab
            ? `<p class="open-in-lab"><a href="${escape(manifest.lab)}#exercise=${name}">${escape(words.page.openInLab)}</a></p>\n`
            : '';
    }
    const e = lesson.experiments.find((x) => x.name === name);
    // An experiment: its changed line, numbered and marked as in its
    // program, the lesson's text, what it prints, and a place to predict
    // and run it, all in one element, which predicting hides the answers of.
    if (kind === 'change') {
        const n = p.changedLine;
        const line = sourceLine(parsed(p), n, `${name}-L${n}`, `<span class="ln">${n}</span>`, words);
        const file = `programs/${e.program}.cpp`;
        return `<div class="experiment" id="${name}">\n<p class="number">${escape(experimentLabel(e))}</p>\n` +
            `<div class="changed-line" role="group" aria-label="${escape(fillIn(words.page.changed, { file }))}">` +
            `<p class="label">${fillIn(escape(words.page.becomes), { file: `<a href="${sourceLink(e.program)}">${file}</a>`, line: n })}</p>` +
            `<div class="code">${line}</div></div>\n`;
    }
    if (kind === 'printed') {
        const expected = read(p.expected);
        return `${expectedView(name, parsed(p), expected, `#${name}-L${p.changedLine}`, words)}\n` +
            `<div class="run" data-program="${name}" data-expected="${escape(expected)}" data-predict></div>\n</div>\n`;
    }
    return all;
});

// The sections: those with a program, an experiment or an exercise are the
// worksheet's.
html = html
    .split(/<!--@section@-->\n?/)
    .map((part, k) => {
        if (k === 0) return part;
        const practice = /class="(program|experiment|exercise)"/.test(part) ? ' practice' : '';
        return `<section class="part${practice}">\n${part}</section>\n`;
    })
    .join('');

// The answers, for a worksheet printed for a class: what each program and
// experiment prints, and each exercise's answer, on pages of their own at
// the end. Shown only in the worksheet.
const answer = (heading, text, language) =>
    `<h3>${heading}</h3>\n<pre><code${language ? ` class="language-${language}"` : ''}>${escape(text)}</code></pre>\n`;
let answers = `<section class="answers" aria-hidden="true">\n<h2>${escape(words.page.answers)}</h2>\n`;
for (const p of lesson.programs) answers += answer(`<code>${p.name}</code>`, read(built.get(p.name).expected));
for (const e of lesson.experiments) answers += answer(`${escape(experimentLabel(e))}: <code>${escape(e.change)}</code>`, e.output);
for (const x of lesson.exercises ?? []) answers += answer(escape(exerciseLabel(x)), x.change, 'cpp');
answers += '</section>\n';
html += answers;

// The licenses, last: aritmetica's own, then each library that the modules
// hold parts of, with the notice that its license asks for, as Debian's
// copyright file of its package gives it (licenses.json). The texts of the
// licenses stay in English, as their authors wrote them.
const licenses = JSON.parse(read(manifest.licenses));
const licenseWords = words.page.licenses;
html += `<section class="licenses" id="licenses">\n<h2>${escape(licenseWords.heading)}</h2>\n` +
    `<p>${escape(licenseWords.page)}</p>\n<pre>${escape(read(manifest.license))}</pre>\n` +
    `<p>${escape(licenseWords.modules)}</p>\n`;
for (const c of licenses.components) {
    const text = licenses.texts[c.license];
    const note = licenseWords.notes[c.license];
    if (!licenseWords.components[c.id]) fail(`${manifest.words} has no words for the component ${c.id}`);
    if (!text && !note) fail(`${manifest.licenses}: ${c.license} has neither a text nor a note in ${manifest.words}`);
    const notice = c.copyright.map((line) => `Copyright ${line}`).join('\n');
    html += `<div class="component" data-component="${escape(c.id)}" data-license="${escape(c.license)}">\n` +
        `<h3>${escape(licenseWords.components[c.id])}: ${escape(c.title)}</h3>\n` +
        (text ? `<pre>${escape(`${notice}\n\n${text}`)}</pre>\n` : `<p>${escape(notice)}</p>\n<p>${escape(note)}</p>\n`) +
        '</div>\n';
}
html += '</section>\n';

// The modules, compressed: the browser inflates them with DecompressionStream.
let scripts = '';
for (const { name, module } of manifest.programs) {
    const data = gzipSync(readFileSync(module), { level: 9 }).toString('base64');
    scripts += `<script type="application/wasm+gzip" data-program="${name}">${data}</script>\n`;
}
// The page's words, for its scripts, before them.
// The licenses' words are the page's own, not its scripts'.
scripts += `<script>\nconst words = ${JSON.stringify({ code: words.code, page: { ...words.page, licenses: undefined }, view: words.view })};\n</script>\n`;
// The page's script, one classic script with what it imports: a page opened
// from disk may not load modules. Not minified: a student may read it.
const esbuild = createRequire(resolve(manifest.packages, 'esbuild', 'package.json'))('esbuild');
const [script] = esbuild.buildSync({
    entryPoints: [manifest.script],
    // Names the modules in the bundle from the project's root, wherever it is built.
    absWorkingDir: manifest.root,
    bundle: true,
    format: 'iife',
    write: false,
    charset: 'utf8',
    logLevel: 'warning',
    target: ['chrome120', 'firefox115', 'safari16'],
}).outputFiles;
if (script.text.includes('</script')) fail(`${manifest.script}: its bundle holds "</script", which would end it in the page`);
scripts += `<script>\n${script.text}</script>\n`;

// The lab, where a student edits a program and builds it: a link where the
// page was built with its address, else how to get to it.
const labLink = manifest.lab
    ? `<p class="lab-link">${fillIn(escape(words.page.lab), { lab: `<a href="${escape(manifest.lab)}">${escape(words.page.labName)}</a>` })}</p>`
    : `<p class="lab-link">${escape(words.page.noLab)}</p>`;

// The same page in the other languages: a link to each, in its own language,
// which travels in the address as ?language=<code> and is kept in this
// browser (a page opened from a file may keep nothing for the others).
const others = manifest.pages.filter((p) => p.language !== manifest.language);
const otherWords = (code) => JSON.parse(read(manifest.words.replace(/[^/]+\.json$/, `${code}.json`)));
const switches = others
    .map((p) => {
        const w = otherWords(p.language);
        return `<a class="language" href="${escape(p.file)}?language=${p.language}" hreflang="${p.language}" lang="${p.language}">` +
            `${escape(w.page.thisPage)}</a>`;
    })
    .join(' ');
// Which page a student reads. A page whose name says its language
// (aritmetica.it.html) was opened by that name, from the handout, the lab or a
// bookmark, and stays in it, on screen and printed: neither a choice kept from
// an earlier visit (perhaps another student's, on a school's computer) nor the
// browser's preference moves it. The page without a language in its name is
// the way in: it leads to the choice kept from the switch, else to the
// language the browser prefers. The switch keeps only the language of the page
// it leads to; a kept value that names no page is dropped, never followed.
const choice = `<script>
(() => {
    const pages = new Map(${JSON.stringify(manifest.pages.map((p) => [p.language, p.file]))});
    const here = ${JSON.stringify(manifest.language)};
    const named = ${JSON.stringify(manifest.language !== manifest.pages[0].language)};
    const key = 'aritmetica:language';
    const asked = new URLSearchParams(location.search).get('language');
    let kept = null;
    try {
        if (asked === here) localStorage.setItem(key, asked);
        kept = localStorage.getItem(key);
        if (kept !== null && !pages.has(kept)) {
            localStorage.removeItem(key);
            kept = null;
        }
    } catch (error) {
        // No storage, as for some pages opened from a file: the browser's preference alone.
    }
    if (named || asked !== null) return;
    const preferred = (navigator.languages ?? [navigator.language]).map((l) => l.slice(0, 2).toLowerCase()).find((l) => pages.has(l));
    const wanted = kept ?? preferred;
    if (wanted && wanted !== here) location.replace(pages.get(wanted) + location.hash);
})();
</script>`;

// The worksheet's head, for a student's name, class and date: printed only.
const sheet = words.page.sheet;
const sheetHead = `<p class="sheet-head" aria-hidden="true">${['name', 'class', 'date']
    .map((key) => `<span>${escape(sheet[key])} <span class="blank"></span></span>`).join(' ')}</p>`;
const worksheet = `<p class="worksheet-button"><button type="button" id="worksheet">${escape(words.page.worksheet)}</button></p>\n${sheetHead}`;

const fill = {
    language: words.code,
    worksheet,
    choice,
    switches: switches ? `<p class="languages">${switches}</p>` : '',
    title: escape(lesson.title.text),
    lab: labLink,
    style: manifest.styles.map(read).join(''),
    lesson: html,
    scripts,
};
const page = read(manifest.template).replace(/@([a-z_]+)@/g, (all, key) => fill[key] ?? all);
writeFileSync(output, page.replace('@script-hashes@', scriptHashes(page)));
