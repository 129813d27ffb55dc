// A program shown with its comments in another language is the same program:
// clang finds the same tokens at the same lines and columns. A table that
// lacks a comment, or keeps one the program no longer has, or would change
// the code, fails the page's build with the place to change.
//   node comments.test.mjs <programs folder> <comments table> <work folder>
//        [--page <page.html>] -- <clang++> [<flag>...]
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { test } from 'node:test';
import { commentPlaces, rawTokens } from '../../web/model/clang_ast.mjs';
import { translateComments } from '../../web/model/comments.mjs';

const args = process.argv.slice(2);
const split = args.indexOf('--');
const [programs, tableFile, work, ...options] = args.slice(0, split);
const [compiler, ...flags] = args.slice(split + 1);
const page = options[0] === '--page' ? options[1] : null;
const language = basename(tableFile).split('.')[1];
const table = JSON.parse(readFileSync(tableFile, 'utf8'));
mkdirSync(work, { recursive: true });

// Each token that is not a comment, with its place, as clang lexes the file.
function tokens(file) {
    return rawTokens(compiler, [...flags, file])
        .filter(({ kind, spelling }) => kind !== 'comment' && !(kind === 'unknown' && spelling.trim() === ''))
        .map(({ kind, spelling, line, column }) => `${line}:${column} ${kind} ${spelling}`);
}

// A source, written to the work folder, with its comments translated.
function translated(name, source, givenTable = table) {
    const file = join(work, name);
    writeFileSync(file, source);
    const text = translateComments(source, commentPlaces(compiler, [...flags, file]), {
        file: `programs/${name}`, table: givenTable, tableFile: 'lesson/comments.it.json', language,
    });
    return { file, text };
}

const sources = readdirSync(programs).filter((f) => f.endsWith('.cpp'));

test(`each program with its comments in "${language}" has the same tokens at the same places`, () => {
    for (const name of sources) {
        const original = join(programs, name);
        const { text } = translated(name, readFileSync(original, 'utf8'));
        const copy = join(work, `${language}-${name}`);
        writeFileSync(copy, text);
        assert.deepEqual(tokens(copy), tokens(original), name);
        assert.notEqual(text, readFileSync(original, 'utf8'), `${name}: no comment was translated`);
    }
});

test('the page in that language shows each translated comment, and none of the originals', { skip: !page && 'no page given' }, () => {
    const html = readFileSync(page, 'utf8');
    const escaped = (line) => line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    for (const name of sources) {
        for (const entry of table[name]) {
            entry[language].forEach((line, n) => {
                assert.ok(html.includes(escaped(line)), `${basename(page)} lacks ${name}'s comment line ${line}`);
                if (entry.en[n] !== line) assert.ok(!html.includes(escaped(entry.en[n])), `${basename(page)} still shows ${entry.en[n]}`);
            });
        }
    }
});

// A small program: a comment block, a trailing comment, a block comment, and
// "//" inside a string, which is no comment.
const fixture = [
    '// Two lines',
    '// of a heading.',
    'const char* s = "// not a comment"; // trailing',
    'int x = /* inside */ 1;',
    '',
].join('\n');
const fixtureTable = {
    'small.cpp': [
        { en: ['// Two lines', '// of a heading.'], it: ['// Due righe', '// di intestazione.'] },
        { en: ['// trailing'], it: ['// in coda'] },
        { en: ['/* inside */'], it: ['/* dentro, più lungo */'] },
    ],
};
const withEntry = (k, entry) => ({ 'small.cpp': fixtureTable['small.cpp'].map((e, n) => (n === k ? entry : e)) });

test('a translation replaces each comment, and nothing else', () => {
    assert.equal(translated('small.cpp', fixture, fixtureTable).text, [
        '// Due righe',
        '// di intestazione.',
        'const char* s = "// not a comment"; // in coda',
        'int x = /* dentro, più lungo */ 1;',
        '',
    ].join('\n'));
    // A file with Windows line ends has the same comments.
    const crlf = translated('small.cpp', fixture.replace(/\n/g, '\r\n'), fixtureTable).text;
    assert.match(crlf, /^\/\/ Due righe\r\n\/\/ di intestazione\.\r\n/);
});

test('what a table lacks, keeps too many of, or would change the code with, is named with where to change it', () => {
    const cases = [
        ['a comment without its translation',
            { 'small.cpp': fixtureTable['small.cpp'].slice(1) },
            /programs\/small\.cpp:1: lesson\/comments\.it\.json has no it for the comment \["\/\/ Two lines","\/\/ of a heading\."\]$/m],
        ['a translation whose comment is gone',
            { 'small.cpp': [...fixtureTable['small.cpp'], { en: ['// gone'], it: ['// sparito'] }] },
            /lesson\/comments\.it\.json: small\.cpp has no comment "\/\/ gone" any more: change it to the one it became, or remove it$/m],
        ['a translation with another number of lines',
            withEntry(0, { en: ['// Two lines', '// of a heading.'], it: ['// Intestazione in una riga.'] }),
            /small\.cpp, the comment .* has 2 line\(s\) in English and 1 in "it": give it as many, so that the program keeps its line numbers$/m],
        ['a // line that goes on into the next line', withEntry(1, { en: ['// trailing'], it: ['// in coda \\'] }),
            /the translation of "\/\/ trailing" is not a comment of the same kind/],
        ['a block comment ended early', withEntry(2, { en: ['/* inside */'], it: ['/* dentro */ 2 /* */'] }),
            /the translation of "\/\* inside \*\/" is not a comment of the same kind/],
        ['a translation that is not a comment', withEntry(1, { en: ['// trailing'], it: ['in coda'] }),
            /the translation of "\/\/ trailing" is not a comment of the same kind/],
        ['a translation missing', withEntry(1, { en: ['// trailing'] }), /the comment "\/\/ trailing" has no "it" lines/],
        ['a program the table does not know', {}, /lesson\/comments\.it\.json has no comments for small\.cpp: add "small\.cpp"/],
    ];
    for (const [what, givenTable, message] of cases) {
        assert.throws(() => translated('small.cpp', fixture, givenTable), message, what);
    }
});
