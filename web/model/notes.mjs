// The note under a source line for each conversion the compiler inserts
// there, in words: what is converted, from which type to which, the
// conversion's category as the language names it, where it happens, the rule,
// and what the value becomes where the source tells the value. Every claim
// holds for any program: a value is given only where the model knows it, and
// never where the language leaves the result undefined.

import english from './notes.en.mjs';
import italian from './notes.it.mjs';
import { floatingType } from './arithmetic.mjs';
import { code } from './note_html.mjs';

// A value as the program holds it, not as printf would show it.
export function valueText(value) {
    if ('integer' in value) return value.boolean ? (value.integer ? 'true' : 'false') : String(value.integer);
    // The same in every language: NaN, and infinity as its sign.
    if (Number.isNaN(value.floating)) return 'NaN';
    if (!Number.isFinite(value.floating)) return value.floating > 0 ? '+∞' : '-∞';
    return exactDecimal(value.floating);
}

// A binary floating value's exact decimal digits, which are finite: the
// float nearest 0.1 is 0.100000001490116119384765625, and a float past 2^53
// is an integer that the shortest digits that tell it apart (1.152921642045800e18)
// would not show as it is.
function exactDecimal(x) {
    if (Object.is(x, -0)) return '-0';
    const sign = x < 0 ? '-' : '';
    let mantissa = Math.abs(x);
    let halvings = 0;
    // Doubling is exact, up to an integer of 53 binary digits at most.
    while (!Number.isInteger(mantissa)) {
        mantissa *= 2;
        halvings++;
    }
    // m / 2^k = m * 5^k / 10^k.
    const digits = (BigInt(mantissa) * 5n ** BigInt(halvings)).toString().padStart(halvings + 1, '0');
    const whole = digits.slice(0, digits.length - halvings);
    return halvings ? `${sign}${whole}.${digits.slice(whole.length)}` : `${sign}${whole}`;
}

// The notes' words, one module a language: each has the same parts, which
// tests/web/words.test.mjs holds them to.
export const wordings = { en: english, it: italian };

function ruleOf(c, w) {
    // A bool's two values become the integers 0 and 1, promoted or converted.
    if (/^(const )?bool$/.test(c.fromCanonical ?? '') && /^integral (promotion|conversion)$/.test(c.category)) return w.rules.fromBool;
    switch (c.category) {
        case 'integral promotion':
        case 'floating-point promotion':
            return w.rules.promotion;
        case 'boolean conversion':
            return c.castKind === 'PointerToBoolean' ? w.rules.pointerBoolean : w.rules.boolean;
        case 'integral conversion': {
            const to = c.toType;
            if (to && !to.signed) return w.rules.unsigned(to.bits);
            // Every value fits only if it fits on every target (long, char).
            if (c.fits && (c.elsewhere ?? []).every((e) => e.fits !== false)) return w.rules.widening(c.from, c.to);
            return w.rules.signed(c.to);
        }
        case 'floating-integral conversion':
            return c.castKind === 'FloatingToIntegral' ? w.rules.toIntegral(c.to) : w.rules.toFloating(c.to);
        case 'floating-point conversion':
            // float to double, or to long double: every value is one of the wider type's.
            return floatingType(c.fromCanonical) < floatingType(c.toCanonical) ? w.rules.widening(c.from, c.to) : w.rules.narrowerFloating(c.to);
        default:
            return '';
    }
}

// Whether a literal is a plain decimal spelling of its value (300, -0.5,
// 10.0), rather than another way of writing it ('A', 0x41, 5L, 1e10F).
function spells(literal, value) {
    if ('integer' in value) return /^-?(0|[1-9]\d*)$/.test(literal) ? BigInt(literal) === value.integer : literal === valueText(value);
    // A floating literal spells its value only where the value is exactly
    // the decimal it writes: 0.5 is, 0.1 is not (a double holds the binary
    // value nearest to it).
    return /^-?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(literal) && Number.isFinite(value.floating) &&
        decimalOf(literal) === exactDecimal(value.floating);
}

// A decimal literal's value as exactDecimal() writes one: no exponent, no
// zero that says nothing (10.0 is 10, 1e3 is 1000, .50 is 0.5).
function decimalOf(literal) {
    const [, sign, whole, fraction = '', exponent = '0'] = literal.match(/^(-?)(\d*)\.?(\d*)(?:e([-+]?\d+))?$/i);
    const digits = `${whole}${fraction}`;
    const point = whole.length + Number(exponent);
    const padded = point > digits.length ? digits.padEnd(point, '0') : point < 0 ? `${'0'.repeat(-point)}${digits}` : digits;
    const at = Math.max(point, 0);
    const integer = padded.slice(0, at).replace(/^0+(?=\d)/, '') || '0';
    const rest = padded.slice(at).replace(/0+$/, '');
    const text = rest ? `${integer}.${rest}` : integer;
    return /^0(\.0*)?$/.test(text) && sign ? '-0' : `${sign}${text}`;
}

// What the value becomes, told by value: one that is unchanged stays, however
// the source spells it, and a literal spelled otherwise is told with its value.
function valueOf(c, w) {
    if (!c.before || !c.after || /promotion$/.test(c.category)) return '';
    const plain = c.literal === undefined || spells(c.literal, c.before);
    const value = plain ? (c.literal ?? valueText(c.before)) : valueText(c.before);
    const before = plain ? code(value) : w.value.spelled(c.literal, value);
    if (c.after.undefinedBehaviour) {
        const truncated = c.after.truncated !== undefined && c.after.truncated !== valueText(c.before) ? c.after.truncated : undefined;
        return w.value.undefined(before, c.to, c.after.range, truncated);
    }
    const after = valueText(c.after);
    return after === valueText(c.before) ? w.value.stays(before, value) : w.value.becomes(before, after);
}

// The note, as HTML. The value, which a student may be asked to predict,
// stands in an element of its own (class "value").
export function noteOf(c, language = 'en') {
    const w = wordings[language];
    const category = (w.categories[c.category] ?? c.category) + (c.by ? w.by(c.by) : '');
    const context = w.contexts[c.context?.kind]?.(c) ?? '';
    const rule = ruleOf(c, w);
    const value = valueOf(c, w);
    return `${w.converted(c)}: ${category}${context}. ${rule}${value ? `<span class="value">${value}</span>` : ''}${targetsOf(c, w)}`;
}

// What another target makes of the conversion: a type of another width or
// sign there, and the value it gives, where that differs.
function targetsOf(c, w) {
    return (c.elsewhere ?? [])
        .map((e) => {
            const other = e.after && !(c.after && valueText(e.after) === valueText(c.after) && !e.after.undefinedBehaviour)
                ? e.after.undefinedBehaviour ? w.targets.undefined
                    : c.category.endsWith('promotion') ? w.targets.is(valueText(e.after)) : w.targets.becomes(valueText(e.after))
                : '';
            // Told where the rule or the value differs there.
            const modulus = e.toType && !e.toType.signed && c.category === 'integral conversion' && e.toType.bits !== c.toType?.bits;
            if (e.kind !== 'longDouble' && !other && e.fits === c.fits && !modulus) return '';
            return w.targets[e.kind](e, other);
        })
        .join('');
}

// A floating value that is an integer, as a floating value is written (3.0).
const floatingText = (value) => (/^-?\d+$/.test(valueText(value)) ? `${valueText(value)}.0` : valueText(value));
// An operand after an operator, in parentheses where it is negative (5 - (-3)).
const operandText = (value) => (value.integer < 0n ? `(${valueText(value)})` : valueText(value));
// An expression a cast or a unary + applies to as a whole.
const whole = (text) => (/^[\w:.]+$/.test(text) ? text : `(${text})`);
const valueSpan = (value) => (value ? `<span class="value">${value}</span>` : '');

// The note on a trap (traps.mjs), as HTML: what the source does, why it is a
// trap, and what the values give where the source tells them, in an element
// of its own (class "value"), as a conversion's.
export function trapNoteOf(t, language = 'en') {
    const w = wordings[language].traps;
    switch (t.kind) {
        case 'integerDivision': {
            const value = t.byZero
                ? w.byZero
                : t.quotient && t.after && w.quotient(`${valueText(t.a)} / ${operandText(t.b)}`, valueText(t.quotient), floatingText(t.after));
            return w.integerDivision(t, `static_cast<${t.to}>(${t.left}) / ${t.right}`) + valueSpan(value);
        }
        case 'overflow': {
            const [a, b] = t.operands;
            const computation = t.unary ? `-${operandText(b)}` : `${valueText(a)} ${t.operator} ${operandText(b)}`;
            return w.overflow(t) + valueSpan(w.overflowed(computation, t.type, t.range.map(String)));
        }
        case 'characterPrinted': {
            const v = t.value && 'integer' in t.value ? Number(t.value.integer) : undefined;
            const value = v === undefined ? '' : v > 32 && v < 127 ? w.printed(t.text, String(v), String.fromCharCode(v)) : w.written(t.text, String(v));
            return w.characterPrinted(t, `+${whole(t.text)}`, `static_cast<int>(${t.text})`) + valueSpan(value);
        }
        case 'size': {
            const sizes = { long: [4, 8], pointer: [4, 8], pointerWide: [4, 8], longDouble: [16, 12, 8] }[t.sizeKind];
            return w.size(t) + valueSpan(w.sizes[t.sizeKind](t, ...sizes.map((bytes) => String(bytes * t.count))));
        }
        default:
            return '';
    }
}
