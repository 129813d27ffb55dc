// A program's source as the page shows it: every line, numbered, with a mark
// in words under each line where the compiler inserts a conversion; and its
// printed lines, each tied to the source line that printed it and to the
// declarations its values come from. Everything is read from the program as
// program.mjs sees it (the notes' words are notes.mjs') and from what the
// program prints.

import { matchPieces, piecesOf } from './format_match.mjs';
import { noteOf, trapNoteOf } from './notes.mjs';
import * as outputView from '../runtime/output_view.mjs';

// Each view takes the words it says in its language, web/words/<code>.json
// (words.code names the language, for the notes), and fills their
// {placeholders}.
const fill = (template, values) => template.replace(/\{(\w+)\}/g, (all, key) => (key in values ? values[key] : all));

export const escape = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// A printed text as HTML, each control character that a terminal would act
// on shown as its picture, as output_view.mjs shows the unmarked output.
const shown = (text) => escape(text).replace(outputView.controls, (run) => `<span class="control">${outputView.pictures(run)}</span>`);

// Ties each printed line to the prints that wrote it and splits it into the
// format's own text and the values it printed. Only where the model found
// the prints in the order they run (program.mjs), and the whole output is
// what their formats print one after another: a line is never tied to a
// print that did not write it.
export function tieOutput(program, output) {
    const lines = output.split('\n');
    if (output.endsWith('\n')) lines.pop();
    const printed = lines.map((text) => ({ text, prints: [], parts: [{ text }] }));
    if (program.prints.length === 0 || !matchPieces(piecesOf(program.prints.map((p) => p.format)), output)) return printed;
    let at = 0;
    for (const print of program.prints) {
        const pieces = print.format.split('\n');
        pieces.forEach((piece, i) => {
            if ((piece !== '' || i < pieces.length - 1) && printed[at + i]) printed[at + i].prints.push(print);
        });
        if (pieces.length <= 2 && printed[at]) {
            const values = matchPieces(piecesOf([pieces[0]]), printed[at].text);
            if (values && printed[at].prints.length === 1) printed[at].parts = splitByValues(printed[at].text, values, print.args);
        }
        at += pieces.length - 1;
    }
    return printed;
}

// A printed line as the format's own text and the values, each with the
// variables of the argument it comes from (`of`), to name it.
function splitByValues(line, values, args) {
    const parts = [];
    let rest = line;
    values.forEach((value, i) => {
        const at = rest.indexOf(value);
        if (at > 0) parts.push({ text: rest.slice(0, at) });
        parts.push({ value, of: (args[i] ?? []).join(', ') });
        rest = rest.slice(at + value.length);
    });
    if (rest) parts.push({ text: rest });
    return parts;
}

// The declarations a set of variables comes from, and theirs in turn.
function declarationLines(program, names, seen = new Set()) {
    const lines = [];
    for (const name of names) {
        if (seen.has(name)) continue;
        seen.add(name);
        const d = program.declarations.find((x) => x.name === name);
        if (d) lines.push(d.line, ...declarationLines(program, d.dependsOn, seen));
    }
    return lines;
}

// One source line with its conversions underlined, and the marks under it:
// the conversions' notes, then the traps'. Where `seen` is given (a Map, for
// a whole source), a note that says what one on an earlier line said, of
// another expression, has a short form beside it, which the worksheet
// prints in its place.
export function sourceLine(program, n, id, number, words, seen = null) {
    const text = program.lines[n - 1];
    const here = program.conversions.filter((c) => c.line === n).sort((a, b) => a.column - b.column);
    const traps = program.traps.filter((t) => t.line === n).sort((a, b) => a.column - b.column);
    let html = '';
    let at = 0;
    for (const c of here) {
        if (c.column < at) continue; // nested in one already underlined
        html += escape(text.slice(at, c.column));
        html += `<span class="converted">${escape(c.text)}</span>`;
        at = c.column + c.text.length;
    }
    html += escape(text.slice(at));
    const conversionNotes = here.map((c) => {
        const note = noteOf(c, words.code);
        if (!seen) return `<li>${note}</li>`;
        const shape = noteOf({ ...c, text: '' }, words.code);
        const first = seen.get(shape);
        if (first === undefined) {
            seen.set(shape, n);
            return `<li>${note}</li>`;
        }
        const again = fill(escape(words.view.sameNote), { text: `<code>${escape(c.text)}</code>`, line: first });
        return `<li class="repeated">${note}</li><li class="again">${again}</li>`;
    });
    const notes = [...conversionNotes, ...traps.map((t) => `<li>${trapNoteOf(t, words.code)}</li>`)];
    const marks = notes.length
        ? `<ul class="marks" aria-label="${escape(fill(words.view.notesOn, { line: n }))}">${notes.join('')}</ul>`
        : '';
    return `<div class="line"${id ? ` id="${id}"` : ''}>${number}<code>${html}</code></div>${marks}`;
}

// What a program prints with a blank in place of each value it printed, for
// a worksheet printed for a class; shown only there.
function blanks(printed) {
    const lines = printed.map((line) =>
        line.parts.map((part) => ('value' in part ? '<span class="blank"></span>' : escape(part.text))).join(''));
    return `<pre class="blanks" aria-hidden="true"><code>${lines.join('\n')}</code></pre>`;
}

// What a program prints, each line with its values marked for a guess:
// the expected block of an experiment, whose source the page does not show
// whole. Each line's "why" is <why>.
export function expectedView(name, program, output, why, words) {
    const lines = tieOutput(program, output)
        .map((line, k) => `<span class="out" id="${name}-out${k + 1}" data-why="${escape(why)}" ` +
            `data-parts="${escape(JSON.stringify(line.parts))}">${escape(line.text)}</span>`)
        .join('\n');
    const noLineEnd = output !== '' && !output.endsWith('\n') ? `<span class="no-line-end">${escape(words.view.noLineEnd)}</span>` : '';
    return `<pre class="expected"><code>${lines}${output.endsWith('\n') ? '\n' : ''}</code>${noLineEnd}</pre>` +
        blanks(tieOutput(program, output));
}

// Each printed line with the source lines it is tied to, and each source
// line with the printed lines it is tied to.
function tiesOf(program, output) {
    const printed = tieOutput(program, output);
    const tiesOfLine = new Map();
    const outputTies = printed.map((line, k) => {
        const lines = [...new Set([
            ...line.prints.map((p) => p.line),
            ...declarationLines(program, line.prints.flatMap((p) => p.args.flat())),
        ])].sort((a, b) => a - b);
        for (const n of lines) tiesOfLine.set(n, [...(tiesOfLine.get(n) ?? []), k]);
        return lines;
    });
    return { printed, outputTies, tiesOfLine };
}

const sourceId = (name, n) => `${name}-L${n}`;
const outId = (name, k) => `${name}-out${k + 1}`;

// The whole source, numbered, each line with its marks; a line that printed
// links to what it printed.
// The file's name links to <href>, the file itself unless told.
// `sameNotes` gives each repeated note its short form, for a worksheet.
export function sourceView(name, file, program, output, words, href = file, { sameNotes = false } = {}) {
    const say = (key, values = {}) => escape(fill(words.view[key], values));
    const { tiesOfLine } = tiesOf(program, output);
    const seen = sameNotes ? new Map() : null;
    const source = program.lines
        .map((_, i) => {
            const n = i + 1;
            const ties = tiesOfLine.get(n);
            const number = ties
                ? `<a class="ln" href="#${outId(name, ties[0])}" data-ties="${ties.map((k) => outId(name, k)).join(' ')}" ` +
                  `aria-label="${say('printedIn', { line: n, lines: ties.map((k) => k + 1).join(', ') })}">${n}</a>`
                : `<span class="ln" aria-hidden="true">${n}</span>`;
            return sourceLine(program, n, sourceId(name, n), number, words, seen);
        })
        .join('\n');
    return `<section class="source" aria-label="${say('source', { file })}">
<p class="label"><a href="${escape(href)}">${escape(file)}</a></p>
<div class="code">
${source}
</div>
</section>`;
}

// What the program printed, each line a span tied to the source lines it
// comes from: the inside of a <code>, line ends and all.
export function printedLines(name, program, output, explanation, words) {
    const say = (key, values = {}) => escape(fill(words.view[key], values));
    const { printed, outputTies } = tiesOf(program, output);
    const lines = printed
        .map((line, k) => {
            const ties = outputTies[k];
            const printedBy = line.prints[0]?.line ?? 1;
            const why = explanation(line.text) ?? `#${sourceId(name, printedBy)}`;
            // A span, not a link, so that its text can be selected and copied.
            const tie = ties.length
                ? ` role="button" tabindex="0" aria-label="${say('showSource', { text: line.text })}" ` +
                  `data-ties="${ties.map((n) => sourceId(name, n)).join(' ')}"`
                : '';
            return `<span class="out" id="${outId(name, k)}"${tie} data-why="${escape(why)}" ` +
                `data-parts="${escape(JSON.stringify(line.parts))}">${shown(line.text)}</span>`;
        })
        .join('\n');
    return `${lines}${output.endsWith('\n') ? '\n' : ''}`;
}

// The whole source beside what the program prints, each tied to the other.
export function programView(name, file, program, output, explanation, words, href = file) {
    const say = (key, values = {}) => escape(fill(words.view[key], values));
    const noLineEnd = output !== '' && !output.endsWith('\n') ? `<span class="no-line-end">${say('noLineEnd')}</span>` : '';
    return `<div class="program" id="${name}">
${sourceView(name, file, program, output, words, href, { sameNotes: true })}
<section class="output" aria-label="${say('prints', { program: name })}">
<p class="label">${say('itPrints')}</p>
<pre class="expected"><code>${printedLines(name, program, output, explanation, words)}</code>${noLineEnd}</pre>
${blanks(tieOutput(program, output))}
<div class="run" data-program="${escape(name)}" data-expected="${escape(output)}" data-predict></div>
</section>
</div>`;
}
