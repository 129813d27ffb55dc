// The note under a source line for each conversion the compiler inserts
// there, in words: what is converted, from which type to which, the
// conversion's category as the language names it, where it happens, the rule,
// and what the value becomes where the source tells the value. Every claim
// holds for any program: a value is given only where the model knows it, and
// never where the language leaves the result undefined.

import english from './notes.en.mjs';
import italian from './notes.it.mjs';

// A value as the program holds it, not as printf would show it.
export function valueText(value) {
    if ('integer' in value) return value.boolean ? (value.integer ? 'true' : 'false') : String(value.integer);
    // The same in every language: NaN, and infinity as its sign.
    if (Number.isNaN(value.floating)) return 'NaN';
    if (!Number.isFinite(value.floating)) return value.floating > 0 ? '+∞' : '-∞';
    return String(value.floating);
}

// The notes' words, one module a language: each has the same parts, which
// tests/web/words.test.mjs holds them to.
export const wordings = { en: english, it: italian };

function ruleOf(c, w) {
    switch (c.category) {
        case 'integral promotion':
        case 'floating-point promotion':
            return w.rules.promotion;
        case 'boolean conversion':
            return w.rules.boolean;
        case 'integral conversion': {
            const to = c.toType;
            if (to && !to.signed) return w.rules.unsigned(to.bits);
            if (c.fits) return w.rules.widening(c.from, c.to);
            return w.rules.signed(c.to);
        }
        case 'floating-integral conversion':
            return c.castKind === 'FloatingToIntegral' ? w.rules.toIntegral(c.to) : w.rules.toFloating(c.to);
        case 'floating-point conversion':
            return w.rules.narrowerFloating(c.to);
        default:
            return '';
    }
}

function valueOf(c, w) {
    if (!c.before || !c.after || /promotion$/.test(c.category)) return '';
    const before = c.literal ?? valueText(c.before);
    if (c.after.undefinedBehaviour) return w.value.undefined(before, c.to, c.after.range);
    const after = valueText(c.after);
    return after === before ? w.value.stays(before) : w.value.becomes(before, after);
}

// The note, as HTML. The value, which a student may be asked to predict,
// stands in an element of its own (class "value").
export function noteOf(c, language = 'en') {
    const w = wordings[language];
    const category = (w.categories[c.category] ?? c.category) + (c.by ? w.by(c.by) : '');
    const context = w.contexts[c.context?.kind]?.(c) ?? '';
    const rule = ruleOf(c, w);
    const value = valueOf(c, w);
    return `${w.converted(c)}: ${category}${context}. ${rule}${value ? `<span class="value">${value}</span>` : ''}`;
}
