// The student's language, and the lab's words in it (web/words/<code>.json):
// one language at a time, which the student may change while the lab is
// open. clang writes in English; the other languages have hints under its
// messages (clang-hints.<code>.json).
import * as outputView from '../runtime/output_view.mjs';
import en from '../words/en.json';
import it from '../words/it.json';
import hintsIt from '../words/clang-hints.it.json';

const { element, fill } = outputView;

export const languages = new Map([en, it].map((l) => [l.code, l]));
export const hints = { it: hintsIt.map((h) => ({ pattern: new RegExp(h.pattern), hint: h.hint })) };

// The language chosen before, here or on the page, else the browser's.
export function firstLanguage(kept) {
    const preferred = (navigator.languages ?? [navigator.language]).map((l) => l.slice(0, 2).toLowerCase()).find((l) => languages.has(l));
    return languages.get(kept((code) => languages.has(code)) ?? preferred ?? 'en');
}

export let words = null;
export function useLanguage(language) {
    words = language;
    outputView.use(language);
}

export const w = () => words.lab;
export const text = (key, values = {}) => fill(w()[key], values);

// A text of the words with its {placeholders} filled by elements or strings.
export function put(target, template, values = {}) {
    const parts = template.split(/\{(\w+)\}/);
    target.replaceChildren(...parts.map((part, i) => (i % 2 === 0 ? part : (values[part] ?? `{${part}}`))));
    return target;
}
export const code = (t) => element('code', '', t);
export const strong = (t) => element('strong', '', t);

export const number = (n, digits) => n.toLocaleString(words.code, { minimumFractionDigits: digits, maximumFractionDigits: digits });
export const seconds = (s) => text('seconds', { n: number(s, s < 10 ? 1 : 0) });
export const megabytes = (bytes) => `${number(bytes / 1e6, 0)} MB`;
