// The student's own programs: each a place of its own in the lab, under a
// name the student gives, which its link (#own=<name>) and its downloaded
// file (<name>.cpp) carry. Their names are kept in this browser as a list
// (store.mjs), each edit as a lesson program's is, under the place's id.
import * as store from './store.mjs';

// A name that is a file's name on any PC, and a word in a link: a letter,
// then letters, digits, _ or -, without accents.
const shape = /^[A-Za-z][A-Za-z0-9_-]{0,39}$/;
export const validName = (name) => shape.test(name);

// Places a browser keeps: a class's year of programs, with room to spare.
export const ownLimit = 100;

// What a new program holds: a program that builds and prints nothing.
export const starter = '#include <iostream>\n\nint main() {\n}\n';

// Kept apart from the lesson's names, which have no space.
const listKey = 'aritmetica-lab:own programs';

export const idOf = (name) => `own:${name}`;
export const placeOf = (name) => ({ id: idOf(name), name, program: name, own: true, source: starter });

// The names kept here; anything else kept under the list's key is dropped.
export function ownNames() {
    const kept = store.get(listKey);
    if (kept === null) return [];
    try {
        const names = JSON.parse(kept);
        if (Array.isArray(names) && names.length <= ownLimit && names.every((n) => typeof n === 'string' && validName(n))) return [...new Set(names)];
    } catch {}
    store.remove(listKey);
    return [];
}

// Says whether the list was kept.
export const keepNames = (names) => store.set(listKey, JSON.stringify(names));
