// The notes in English (notes.mjs says what a note holds). Each part is a
// text or a function of the conversion, c, that gives one, in HTML.
import { code, escape, superscript } from './note_html.mjs';

export default {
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
        'conversion by a conversion function': 'conversion by a conversion function',
    },
    // The conversion function a class's conversion calls (operator bool).
    by: (name) => `, its ${code(name)}`,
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
