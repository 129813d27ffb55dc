// The notes in English (notes.mjs says what a note holds). Each part is a
// text or a function of the conversion, c, that gives one, in HTML.
import { code, escape, superscript } from './note_html.mjs';

// How g++ and clang++ round to a floating type, at a tie too (16777217 is as
// near 16777216 as 16777218 in a float).
const nearer =
    'g++ and clang++ take the nearer one, and when the value lies halfway between the two, ' +
    'the one whose last binary digit is 0 (round half to even).';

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
        compound: (c) => `, to store the result back in ${code(c.context.variable ?? 'the left operand')}`,
        condition: (c) => (c.context.statement ? `, as the condition of ${code(c.context.statement)}` : `, as an operand of ${code(c.context.operator)}`),
    },
    // Another target's types (program.mjs, otherTargets): e is one of them,
    // other what the value is there, where it differs.
    targets: {
        long: (e, other) =>
            ` ${code(e.name)} has ${e.bits} bits here: 32 on wasm32 (the lab and this page) and on Windows, ` +
            `64 on 64-bit Linux and macOS${other ? `; with ${e.otherBits} bits, ${other}` : ''}.`,
        pointer: (e, other) =>
            ` ${code(e.name)} has ${e.bits} bits here, the width of a pointer: 32 on wasm32 (the lab and this page), ` +
            `64 on a 64-bit PC${other ? `; with ${e.otherBits} bits, ${other}` : ''}.`,
        char: (e, other) =>
            ` Plain ${code('char')} is signed here, as on x86 PCs and wasm32 (the lab and this page); ` +
            `it is unsigned on ARM Linux${other ? `, where ${other}` : ''}.`,
        longDouble: () =>
            ` ${code('long double')} has 113 significant binary digits on wasm32 (the lab and this page) and on 64-bit ARM Linux, ` +
            `64 on x86 Linux, and 53, as ${code('double')}, with Microsoft's compiler, on 32-bit ARM Linux and on ARM macOS.`,
        becomes: (value) => `the value becomes ${code(value)}`,
        // After a promotion, which changes no value: what the value is there.
        is: (value) => `the value is ${code(value)}`,
        undefined: 'the behaviour is undefined',
    },
    rules: {
        promotion: 'The value does not change.',
        fromBool: '<code>false</code> becomes 0, <code>true</code> becomes 1.',
        unsigned: (bits) => `An unsigned type of ${bits} bits keeps the value modulo 2${superscript(bits)}: its low ${bits} bits.`,
        widening: (from, to) => `Every value of ${code(from)} fits in ${code(to)}: it stays as it is.`,
        signed: (to) =>
            `The value stays as it is if ${code(to)} can hold it; if not, the result is implementation-defined ` +
            '(g++ and clang++ keep its low bits).',
        boolean: 'Zero becomes <code>false</code>, anything else <code>true</code>.',
        pointerBoolean: 'A null pointer becomes <code>false</code>, any other pointer <code>true</code>.',
        toIntegral: (to) =>
            `The fraction is dropped: the value is truncated toward zero. If the truncated value does not fit in ${code(to)}, ` +
            'the behaviour is undefined.',
        toFloating: (to) =>
            `Exact if ${code(to)} has digits enough for the value; otherwise it is one of the two nearest ${code(to)} values, ` +
            `which one is implementation-defined. ${nearer}`,
        narrowerFloating: (to) =>
            `Exact if ${code(to)} holds the value. Between two ${code(to)} values, it is one of them, which one is ` +
            `implementation-defined. ${nearer} Beyond the range of ${code(to)}, the behaviour is undefined.`,
    },
    // before is HTML: the value, or the literal with its value (spelled).
    value: {
        spelled: (literal, value) => `${code(literal)} (the value ${code(value)})`,
        becomes: (before, after) => ` Here ${before} becomes ${code(after)}.`,
        stays: (before, value) => ` Here ${before} stays ${code(value)}.`,
        undefined: (before, to, [low, high], truncated) =>
            ` Here ${before}${truncated === undefined ? '' : `, truncated to ${code(truncated)},`} is outside the range of ${code(to)}, ` +
            `${escape(String(low))} to ${escape(String(high))}: the behaviour is undefined, so there is no result to tell.`,
    },
    // The traps beside the conversions (traps.mjs): t is one, the rest
    // HTML-ready text from notes.mjs.
    traps: {
        integerDivision: (t, cast) =>
            `${code(t.text)}: both operands are integers (${code(t.type)}), so this is an integer division: ` +
            `it drops the fraction, truncating toward zero, before its result is converted to ${code(t.to)}. ` +
            `To keep the fraction, convert an operand before dividing: ${code(cast)}.`,
        quotient: (division, quotient, after) => ` Here ${code(division)} is ${code(quotient)}, which becomes ${code(after)}.`,
        byZero: ' Here the divisor is 0: the behaviour is undefined, so there is no result to tell.',
        overflow: (t) =>
            `${code(t.text)}: arithmetic in ${code(t.type)}, a signed type. Where the result does not fit in it, ` +
            'it is a signed overflow, and the behaviour is undefined; only in an unsigned type is the result defined (modulo 2ⁿ).',
        overflowed: (computation, type, [low, high]) =>
            ` Here ${code(computation)} does not fit in ${code(type)}, which goes from ${escape(low)} to ${escape(high)}: ` +
            'an overflow, so there is no result to tell.',
        characterPrinted: (t, plus, cast) =>
            `${code(t.text)}, sent to a stream with ${code('<<')}: ${code(t.type)} is a character type` +
            `${t.type === t.canonical ? '' : ` (${code(t.canonical)})`}, and ${code('<<')} prints it as a character, ` +
            `the one whose code is its value, not as a number. To print the number, convert it to ${code('int')}: ` +
            `${code(plus)} or ${code(cast)}.`,
        printed: (text, value, character) => ` Here ${code(text)} is ${code(value)}, so it prints ${code(character)}, not ${code(value)}.`,
        written: (text, value) => ` Here ${code(text)} is ${code(value)}: it writes one byte, not the digits of ${code(value)}.`,
        size: (t) => `${code(t.text)}: the size of ${code(t.type)} depends on the platform.`,
        // The bytes on each target, as many as traps.mjs's kinds give.
        sizes: {
            long: (t, small, large) =>
                ` It is ${code(small)} on wasm32 (the lab and this page) and on Windows, and ${code(large)} on 64-bit Linux and macOS, ` +
                `where ${code(t.element)} takes 8 bytes, not 4.`,
            pointer: (t, small, large) =>
                ` It is ${code(small)} on wasm32 (the lab and this page) and ${code(large)} on a 64-bit PC, where a pointer takes 8 bytes, not 4.`,
            pointerWide: (t, small, large) =>
                ` It is ${code(small)} on wasm32 (the lab and this page) and ${code(large)} on a 64-bit PC, ` +
                `where ${code(t.element)}, as wide as a pointer, takes 8 bytes, not 4.`,
            longDouble: (t, wasm, x86, msvc) =>
                ` It is ${code(wasm)} on wasm32 (the lab and this page) and on 64-bit x86 Linux, ${code(x86)} on 32-bit x86 Linux, ` +
                `and ${code(msvc)} with Microsoft's compiler and on ARM macOS.`,
        },
    },
};
