// Every word a student reads comes in each language: the page's and the
// lab's (web/words/<code>.json), the notes' (web/model/notes.<code>.mjs) and
// the pictures' (lesson/pictures/words.json). A part that one language has
// and another lacks fails, named with its file:
//   node words.test.mjs
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'node:test';
import { wordings } from '../../web/model/notes.mjs';

const root = new URL('../../', import.meta.url);
const json = (path) => JSON.parse(readFileSync(new URL(path, root), 'utf8'));

// Each part's path, "a.b.c", and what it is: a text's placeholders, or a
// function's number of arguments, which another language must match.
function parts(value, path = '', found = new Map()) {
    if (typeof value === 'string') found.set(path, `text {${[...value.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort()}}`);
    else if (typeof value === 'function') found.set(path, `function of ${value.length}`);
    else if (Array.isArray(value)) found.set(path, 'list');
    else for (const [key, inner] of Object.entries(value)) parts(inner, path ? `${path}.${key}` : key, found);
    return found;
}

// What <other> lacks of <first>, has more, or has otherwise.
function differences(first, other, name) {
    const [a, b] = [parts(first), parts(other)];
    const said = [];
    for (const [path, kind] of a) {
        if (!b.has(path)) said.push(`${name}: no ${path}`);
        else if (b.get(path) !== kind) said.push(`${name}: ${path} is a ${b.get(path)}, not a ${kind}`);
    }
    for (const path of b.keys()) if (!a.has(path)) said.push(`${name}: ${path}, which the first language lacks`);
    return said;
}

const languages = readdirSync(new URL('web/words/', root)).filter((f) => /^[a-z]{2}\.json$/.test(f)).map((f) => f.slice(0, 2));

test('the languages are the same everywhere', () => {
    assert.deepEqual(Object.keys(wordings).sort(), languages.sort(), 'the notes\' languages and the page\'s');
    assert.deepEqual(Object.keys(json('lesson/pictures/words.json')).sort(), languages.sort(), 'the pictures\' languages');
});

const ignored = new Set(['code', 'language']);
const cases = [
    ['web/words', (code) => json(`web/words/${code}.json`)],
    ['web/model/notes', (code) => wordings[code]],
    ['lesson/pictures/words.json', (code) => json('lesson/pictures/words.json')[code]],
];
for (const [name, wordsOf] of cases) {
    test(`${name}: each part in every language`, () => {
        const [first, ...others] = languages.includes('en') ? ['en', ...languages.filter((l) => l !== 'en')] : languages;
        const said = [];
        for (const other of others) {
            const strip = (w) => Object.fromEntries(Object.entries(w ?? {}).filter(([key]) => !ignored.has(key)));
            said.push(...differences(strip(wordsOf(first)), strip(wordsOf(other)), `${name} (${other})`));
        }
        if (said.length > 0) assert.fail(said.join('\n'));
    });
}
