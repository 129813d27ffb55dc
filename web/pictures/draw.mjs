// Draws the lesson's pictures from the programs' values and the lesson's
// words, so that a changed value is redrawn, never edited by hand:
//   drawPictures(facts, words[, { main }]) -> { '<picture>.svg': text, ... }
//   node draw.mjs <out folder> <lesson.json> <programs folder> <experiments folder> <clang++> [<flag>...]
// facts are loadFacts()'s (web/model/facts.mjs); words the pictures' words,
// keyed by language (words.mjs), which are read from words.json beside the
// pictures the lesson shows. Each language is drawn: the lesson's own,
// <main>, as <picture>.svg, any other as <picture>.<language>.svg. The
// command writes only the files whose text changes, and names them.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { loadFacts } from '../model/facts.mjs';
import { dimensioni } from './dimensioni.mjs';
import { quoziente } from './quoziente.mjs';
import { senzasegno } from './senzasegno.mjs';
import { troncamento } from './troncamento.mjs';
import { wordsOf } from './words.mjs';

const pictures = { troncamento, senzasegno, quoziente, dimensioni };

// The pictures in the language the lesson is written in first (lesson.json
// says which) are <picture>.svg; those of a translation <picture>.<language>.svg.
export const lessonLanguage = (lesson) => lesson.language ?? 'en';

export const fileOf = (picture, language, main) => (language === main ? `${picture}.svg` : `${picture}.${language}.svg`);

export function drawPictures(facts, words, { main = lessonLanguage(facts.lesson) } = {}) {
    const drawn = {};
    for (const language of Object.keys(words)) {
        for (const [picture, draw] of Object.entries(pictures)) {
            drawn[fileOf(picture, language, main)] = draw(facts, wordsOf(words, language, picture));
        }
    }
    return drawn;
}

// The folder of the pictures the lesson shows (lesson.json), where their
// words are too.
export function picturesFolder(lesson) {
    const folders = [...new Set(lesson.pictures.map((p) => dirname(p.path)))];
    if (folders.length !== 1) {
        throw new Error(`${lesson.file} should show its pictures from one folder, not ${folders.length}: ${folders.join(', ')}`);
    }
    return join(dirname(lesson.file), folders[0]);
}

export const readWords = (lesson) => JSON.parse(readFileSync(join(picturesFolder(lesson), 'words.json'), 'utf8'));

// Writes each picture into <folder> unless it holds that text already: the
// names of those written.
export function writePictures(drawn, folder) {
    mkdirSync(folder, { recursive: true });
    const written = [];
    for (const [name, svg] of Object.entries(drawn)) {
        const file = join(folder, name);
        if (existsSync(file) && readFileSync(file, 'utf8') === svg) continue;
        writeFileSync(file, svg);
        written.push(name);
    }
    return written;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
    const [out, description, programs, experiments, compiler, ...flags] = process.argv.slice(2);
    if (!compiler) {
        console.error('usage: node draw.mjs <out folder> <lesson.json> <programs folder> <experiments folder> <clang++> [<flag>...]');
        process.exit(2);
    }
    const facts = loadFacts({ description, programs, experiments, compiler, flags });
    const written = writePictures(drawPictures(facts, readWords(facts.lesson)), out);
    for (const name of written) console.log(`drew ${join(out, name)}`);
    if (written.length === 0) console.log(`the pictures in ${out} are drawn from the programs as they are`);
}
