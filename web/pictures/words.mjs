// The pictures' words, which are the teacher's (lesson/pictures/words.json):
//   { "<language>": { "<picture>": { "<name>": "<template>" | { "<case>": "<template>" } } } }
// A template is text in that language with {placeholders} where the picture
// puts a value, so that another language is another set of words, not code.
// A name with cases (bool.zero, bool.nonzero) is for what reads differently
// with another value.

// The words of one picture in one language: say(<name>, <values>) gives the
// template <name> filled with <values>, as pieces (svg.mjs).
export function wordsOf(words, language, picture) {
    const own = words[language]?.[picture];
    if (!own) throw new Error(`the pictures' words have no "${language}" words for ${picture}`);
    const say = (name, values = {}) => {
        const template = name.split('.').reduce((inside, part) => inside?.[part], own);
        if (typeof template !== 'string') throw new Error(`the pictures' words have no "${language}" ${picture}.${name}`);
        return fill(template, values, `"${language}" ${picture}.${name}`);
    };
    // A list of phrases as the language joins them: "a, b, and c".
    say.list = (phrases) => new Intl.ListFormat(language, { type: 'conjunction' }).format(phrases);
    return say;
}

const piecesOf = (value) =>
    Array.isArray(value) ? value.flatMap(piecesOf) : typeof value === 'object' ? [value] : [{ text: String(value) }];

function fill(template, values, where) {
    const pieces = [];
    let at = 0;
    for (const m of template.matchAll(/\{(\w+)\}/g)) {
        if (!(m[1] in values)) throw new Error(`the pictures' words, ${where}: there is no {${m[1]}} to put in "${template}"`);
        if (m.index > at) pieces.push({ text: template.slice(at, m.index) });
        pieces.push(...piecesOf(values[m[1]]));
        at = m.index + m[0].length;
    }
    if (at < template.length) pieces.push({ text: template.slice(at) });
    return pieces;
}

// Pieces as plain text, for a picture's name and description.
export const plain = (pieces) => pieces.map((piece) => piece.text).join('');
