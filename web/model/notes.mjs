// The note under a source line for each conversion the compiler inserts
// there, in words: what is converted, from which type to which, the
// conversion's category as the language names it, where it happens, the rule,
// and what the value becomes where the source tells the value. Every claim
// holds for any program: a value is given only where the model knows it, and
// never where the language leaves the result undefined.

const escape = (text) =>
    String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const code = (text) => `<code>${escape(text)}</code>`;

// A value as the program holds it, not as printf would show it.
export function valueText(value) {
    if ('integer' in value) return value.boolean ? (value.integer ? 'true' : 'false') : String(value.integer);
    if (Number.isNaN(value.floating)) return 'NaN';
    if (!Number.isFinite(value.floating)) return value.floating > 0 ? 'infinity' : '-infinity';
    return String(value.floating);
}

const superscript = (n) => String(n).replace(/\d/g, (d) => '⁰¹²³⁴⁵⁶⁷⁸⁹'[d]);

const english = {
    converted: (c) => `${code(c.text)}, converted from ${code(c.from)} to ${code(c.to)}`,
    categories: {
        'integral promotion': 'integral promotion',
        'floating-point promotion': 'floating-point promotion',
        'integral conversion': 'integral conversion',
        'floating-point conversion': 'floating-point conversion',
        'floating-integral conversion': 'floating-integral conversion',
        'boolean conversion': 'boolean conversion',
        'null pointer conversion': 'null pointer conversion',
        'conversion by a constructor': 'conversion by a constructor',
        'user-defined conversion': 'user-defined conversion',
        'derived-to-base conversion': 'derived-to-base conversion',
    },
    contexts: {
        arithmetic: (c) =>
            c.context.operator === '?:'
                ? ', to the common type of the two results of ?:'
                : `, part of the usual arithmetic conversions, which bring both operands of ${code(c.context.operator)} to one type`,
        variadic: (c) => `, one of the default argument promotions, which every argument after ${code(c.context.callee ?? 'the format')}'s fixed ones undergoes`,
        return: (c) => (c.context.function ? `, to return it from ${code(c.context.function)}` : ', to return it'),
        argument: (c) => (c.context.callee ? `, to pass it to ${code(c.context.callee)}` : ', to pass it as an argument'),
        operand: (c) => `, as the operand of ${code(c.context.operator)}`,
        condition: (c) => (c.context.statement ? `, as the condition of ${code(c.context.statement)}` : `, as an operand of ${code(c.context.operator)}`),
    },
    rules: {
        promotion: 'The value does not change.',
        unsigned: (bits) => `An unsigned type of ${bits} bits keeps the value modulo 2${superscript(bits)}: its low ${bits} bits.`,
        widening: (from, to) => `Every value of ${code(from)} fits in ${code(to)}: it stays as it is.`,
        signed: (to) =>
            `The value stays as it is if ${code(to)} can hold it; if not, the result is implementation-defined ` +
            '(g++ and clang++ keep its low bits).',
        boolean: 'Zero becomes <code>false</code>, anything else <code>true</code>.',
        toIntegral: (to) => `The fraction is dropped, toward zero. A value outside the range of ${code(to)} is undefined behaviour.`,
        toFloating: (to) =>
            `Exact if ${code(to)} has digits enough for the value; otherwise it is one of the two nearest ` +
            `${code(to)} values (g++ and clang++ take the nearer).`,
        narrowerFloating: (to) =>
            `Exact if ${code(to)} holds the value; between two ${code(to)} values, one of them (g++ and clang++ take the nearer); ` +
            `beyond the range of ${code(to)}, undefined behaviour.`,
    },
    value: {
        becomes: (before, after) => ` Here ${code(before)} becomes ${code(after)}.`,
        stays: (before) => ` Here ${code(before)} stays ${code(before)}.`,
        undefined: (before, to, [low, high]) =>
            ` Here ${code(before)} is outside the range of ${code(to)}, ${escape(String(low))} to ${escape(String(high))}: ` +
            'the behaviour is undefined, so there is no result to tell.',
    },
};

export const wordings = { en: english };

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
    const category = w.categories[c.category] ?? c.category;
    const context = w.contexts[c.context?.kind]?.(c) ?? '';
    const rule = ruleOf(c, w);
    const value = valueOf(c, w);
    return `${w.converted(c)}: ${category}${context}. ${rule}${value ? `<span class="value">${value}</span>` : ''}`;
}
