// What the lab keeps in this browser (store.mjs): the student's edit of each
// program under its place's id (its name, or own:<name> for a student's own,
// own.mjs), so that a reload loses nothing, the program open last, and the
// language chosen. A kept name or language the lab does not
// know is dropped, never followed. What became of a program's edit is one
// of: 'kept'; '' (it is the original: nothing to keep); 'full' (the browser
// refused it, its storage full); 'notKept' (the browser keeps nothing,
// storage blocked).
import * as store from './store.mjs';

const stored = (name) => `aritmetica-lab:${name}`;
// The same name as the page's choice, so that on one server the page and
// the lab speak alike.
const languageKey = 'aritmetica:language';

// The lesson's program of `slot`, in each language of its comments; and
// whether `text` is one of them.
export const originalsOf = (slot) => [slot.source, ...Object.values(slot.sources ?? {})];
export const isOriginal = (slot, text) => originalsOf(slot).includes(text);

export function keeping() {
    const usable = store.usable();
    // Each edit the browser refused, held here while the page is open, so
    // that going to another program and back loses nothing.
    const refused = new Map();
    const keptOf = (slot) => refused.get(slot.id) ?? store.get(stored(slot.id));
    return {
        keptOf,
        language: (known) => store.getKnown(languageKey, known),
        chooseLanguage: (code) => store.set(languageKey, code),
        picked: (known) => store.getKnown(stored('picked'), known),
        pick: (slot) => store.set(stored('picked'), slot.id),
        // The editor's text of `slot`, after a change.
        keep(slot, source) {
            const key = stored(slot.id);
            // The original needs no keeping.
            const done = isOriginal(slot, source) ? (store.remove(key), true) : store.get(key) === source || store.set(key, source);
            if (done) refused.delete(slot.id);
            else refused.set(slot.id, source);
        },
        // Drops what is kept of `slot`, a program the student removed.
        forget(slot) {
            store.remove(stored(slot.id));
            refused.delete(slot.id);
        },
        // Whether the edit of `slot` is not kept in this browser.
        unkept: (slot) => !usable || refused.has(slot.id),
        state: (slot) => (!usable ? 'notKept' : refused.has(slot.id) ? 'full' : store.get(stored(slot.id)) !== null ? 'kept' : ''),
    };
}
