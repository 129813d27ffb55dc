// The lesson's pictures are drawn from the programs by web/pictures/draw.mjs,
// never by hand: each committed one is what the generator draws now, byte for
// byte, each is well-formed and shown in the lesson, and nothing else lies
// beside them:
//   node pictures.test.mjs <out folder> <redraw command> <lesson.json> <programs folder> <experiments folder> <clang++> [<flag>...]
// What the generator draws now goes to <out folder>/drawn, to compare by
// hand. A stale picture fails, naming the file and <redraw command>.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { describe, test } from 'node:test';
import { loadFacts } from '../../web/model/facts.mjs';
import { drawPictures, lessonLanguage as languageOf, picturesFolder, readWords, writePictures } from '../../web/pictures/draw.mjs';
import { clangOrSkip } from './clang.mjs';

const [out, redraw, description, programs, experiments, compiler, ...flags] = process.argv.slice(2);
clangOrSkip(compiler);
const facts = loadFacts({ description, programs, experiments, compiler, flags });
const { lesson } = facts;
const lessonLanguage = languageOf(lesson);
const folder = picturesFolder(lesson);
const words = readWords(lesson);
// A program the pictures cannot be drawn from (its output is not what its
// prints print, say) is named once, plainly.
let drawn;
try {
    drawn = drawPictures(facts, words);
} catch (error) {
    console.error(`the pictures cannot be drawn from the programs as they are: ${error.message}`);
    process.exit(1);
}
writePictures(drawn, join(out, 'drawn'));
// Those in the lesson's own language, which the lesson shows.
const lessonPictures = Object.keys(drawPictures(facts, { [lessonLanguage]: words[lessonLanguage] }));

// The committed pictures that differ from <pictures>, each with the command
// that redraws them.
function stale(pictures) {
    return Object.entries(pictures)
        .filter(([name, svg]) => !existsSync(join(folder, name)) || readFileSync(join(folder, name), 'utf8') !== svg)
        .map(([name]) => `${join(folder, name)} is not what the programs draw now (${join(out, 'drawn', name)}); redraw the pictures: ${redraw}`);
}

const committed = readdirSync(folder).filter((name) => name.endsWith('.svg')).sort();

describe('the committed pictures', () => {
    test('each is what the generator draws from the programs now', () => {
        const problems = stale(drawn);
        if (problems.length > 0) assert.fail(`${problems.length} pictures are stale:\n${problems.join('\n')}`);
    });

    test('each is well-formed XML', (t) => {
        try {
            execFileSync('xmllint', ['--version'], { stdio: 'ignore' });
        } catch {
            t.skip('xmllint is not installed (Debian: libxml2-utils)');
            return;
        }
        const problems = [];
        for (const name of committed) {
            try {
                execFileSync('xmllint', ['--noout', join(folder, name)], { encoding: 'utf8', stdio: 'pipe' });
            } catch (error) {
                problems.push(error.stderr.trim());
            }
        }
        if (problems.length > 0) assert.fail(problems.join('\n'));
    });

    test('each SVG in the folder is one the generator draws, none made by hand', () => {
        const stray = committed.filter((name) => !(name in drawn));
        assert.deepEqual(stray, [], `${folder} holds pictures that the generator does not draw`);
    });

    test('each picture a lesson shows is drawn, and each drawn in its language is shown, in each language', () => {
        const problems = [];
        for (const shownIn of [lesson, ...Object.values(lesson.translations ?? {})]) {
            const language = languageOf(shownIn);
            if (!words[language]) {
                problems.push(`${join(folder, 'words.json')} has no words in ${language}, the language of ${shownIn.file}`);
                continue;
            }
            const own = Object.keys(drawPictures(facts, { [language]: words[language] }, { main: lessonLanguage }));
            const shown = new Map(shownIn.pictures.map((p) => [resolve(dirname(shownIn.file), p.path), p.line]));
            for (const [file, line] of shown) {
                if (!own.some((name) => join(folder, name) === file)) {
                    problems.push(`${shownIn.file}:${line}: ${file} is no picture that the generator draws in ${language}`);
                }
            }
            for (const name of own) {
                if (!shown.has(join(folder, name))) problems.push(`${shownIn.file} does not show ${name}`);
            }
        }
        if (problems.length > 0) assert.fail(problems.join('\n'));
    });
});

// The faults are made from the pictures as they are drawn: in a copy of the
// programs, the value of each picture's first mark (data-value) that names a
// variable or a word of the output has its last digit changed, and the
// picture must then be reported stale. So the comparison above cannot pass
// whatever the programs hold.
const changeable = /^(\w+)\.(?:cpp: (\w+)|out: (\d+)(?::(\d+))?)$/;
const nextDigit = (digit) => String((Number(digit) + 1) % 10);

function changeValue(copy, key) {
    const [, program, variable, line, word] = key.match(changeable);
    if (variable) {
        const file = join(copy, `${program}.cpp`);
        const lines = readFileSync(file, 'utf8').split('\n');
        const at = facts.programs[program].model.declarations.find((d) => d.name === variable).line - 1;
        // The initializer's last digit, before the semicolon.
        lines[at] = lines[at].replace(/(\d)(\D*;)/, (_, digit, rest) => nextDigit(digit) + rest);
        writeFileSync(file, lines.join('\n'));
    } else {
        const file = join(copy, `${program}.out`);
        const lines = readFileSync(file, 'utf8').split('\n');
        const words = lines[line - 1].split(' ');
        const w = word ? word - 1 : words.length - 1;
        words[w] = words[w].replace(/\d(?=\D*$)/, nextDigit);
        lines[line - 1] = words.join(' ');
        writeFileSync(file, lines.join('\n'));
    }
    return program;
}

// The facts with one program read again from <copy>.
function withProgramFrom(copy, program) {
    const only = join(copy, 'lesson.json');
    writeFileSync(only, JSON.stringify({ ...lesson, programs: lesson.programs.filter((p) => p.name === program), experiments: [] }));
    const changed = loadFacts({ description: only, programs: copy, experiments, compiler, flags });
    return { ...facts, programs: { ...facts.programs, [program]: changed.programs[program] } };
}

describe('a changed value makes its picture stale', () => {
    for (const name of lessonPictures) {
        const key = [...drawn[name].matchAll(/data-value="([^"]+)"(?! data-tried)/g)]
            .map((m) => m[1])
            .find((k) => changeable.test(k));
        test(`${name}, with ${key} changed`, () => {
            assert.ok(key, `${name} marks no value of a variable or of the output`);
            const copy = join(out, 'changed', name);
            cpSync(programs, copy, { recursive: true });
            const program = changeValue(copy, key);
            const redrawn = drawPictures(withProgramFrom(copy, program), words);
            assert.ok(redrawn[name] !== drawn[name], `a copy of the programs with ${key} changed draws ${name} as before`);
            assert.ok(stale(redrawn).some((p) => p.startsWith(join(folder, name)) && p.endsWith(redraw)),
                      `a copy of the programs with ${key} changed draws ${name} as it is committed`);
        });
    }
});

test('another language is another set of words: its pictures are drawn beside the lesson\'s', () => {
    const names = Object.keys(drawPictures(facts, { ...words, xx: words[lessonLanguage] }));
    const own = Object.keys(drawn);
    // Each of the lesson's own pictures, not each drawn: words.json may hold other languages already.
    assert.deepEqual(names.filter((n) => !own.includes(n)).sort(), lessonPictures.map((n) => n.replace(/\.svg$/, '.xx.svg')).sort());
});
