// The arithmetic types as the language defines them, on the target an AST
// was made for: their widths and ranges, the constants the source writes,
// what a conversion or an operator gives a value, and the category of each
// conversion. A value is given only where the language defines it.

import { canonicalOf } from './ast.mjs';

// Integer types by their canonical names, with their width and sign, on the
// target the AST was made for (long: 32 bits on wasm32 and 64-bit Windows,
// 64 on 64-bit Linux).
export function integerType(canonical, longBits) {
    const t = canonical.replace(/\b(const|volatile)\b/g, '').trim();
    const widths = {
        bool: 1, char: 8, 'signed char': 8, 'unsigned char': 8, short: 16, 'unsigned short': 16,
        int: 32, 'unsigned int': 32, long: longBits, 'unsigned long': longBits, 'long long': 64,
        'unsigned long long': 64, wchar_t: 32, char8_t: 8, char16_t: 16, char32_t: 32,
    };
    if (!(t in widths)) return undefined;
    // char is signed on x86 and unsigned on ARM; on wasm32 it is signed.
    const signed = !/^unsigned|^bool$|^char(8|16|32)_t$/.test(t);
    return { bits: widths[t], signed, bool: t === 'bool', rank: widths[t] };
}
export const floatingType = (canonical) => ({ float: 24, double: 53, 'long double': 113 })[canonical.replace(/\bconst\b/g, '').trim()];

export const rangeOf = ({ bits, signed }) =>
    signed ? [-(1n << BigInt(bits - 1)), (1n << BigInt(bits - 1)) - 1n] : [0n, (1n << BigInt(bits)) - 1n];

// A constant: { integer: BigInt } or { floating: number }.
export function literalOf(expr) {
    switch (expr.kind) {
        case 'IntegerLiteral':
            return { integer: BigInt(expr.value) };
        case 'CharacterLiteral':
            return { integer: BigInt(expr.value) };
        case 'CXXBoolLiteralExpr':
            return { integer: expr.value ? 1n : 0n, boolean: true };
        case 'FloatingLiteral': {
            // clang writes a float's value to 9 digits, which name it exactly
            // once rounded to a float; a long double's is beyond a number here.
            const precision = floatingType(canonicalOf(expr.type));
            if (precision > 53) return undefined;
            return { floating: precision === 24 ? Math.fround(Number(expr.value)) : Number(expr.value) };
        }
        default:
            return undefined;
    }
}

// An integer rounded to a float, to the nearer, at a tie to the one whose
// last binary digit is 0, in one step: rounded to a double first, a value
// past 2^53 could round twice, the wrong way (2^60 + 2^36 + 1).
function floatOf(n) {
    const magnitude = n < 0n ? -n : n;
    const digits = magnitude.toString(2).length;
    if (digits <= 53) return Math.fround(Number(n));
    const dropped = BigInt(digits - 24);
    let kept = magnitude >> dropped;
    const rest = magnitude - (kept << dropped);
    const half = 1n << (dropped - 1n);
    if (rest > half || (rest === half && (kept & 1n) === 1n)) kept += 1n;
    const rounded = Number(kept << dropped); // 25 binary digits at most: exact
    return Math.fround(n < 0n ? -rounded : rounded);
}

// The cast that converts one arithmetic type to another (canonical names),
// named as clang names it; undefined where none is needed or known.
export function castKindOf(from, to, longBits) {
    if (from.replace(/\bconst\b/g, '').trim() === to.replace(/\bconst\b/g, '').trim()) return undefined;
    const integral = (t) => Boolean(integerType(t, longBits));
    const floating = (t) => Boolean(floatingType(t));
    if (integerType(to, longBits)?.bool) return integral(from) ? 'IntegralToBoolean' : floating(from) ? 'FloatingToBoolean' : undefined;
    if (integral(from)) return integral(to) ? 'IntegralCast' : floating(to) ? 'IntegralToFloating' : undefined;
    if (floating(from)) return integral(to) ? 'FloatingToIntegral' : floating(to) ? 'FloatingCast' : undefined;
    return undefined;
}

// x <operator> y for two BigInts, computed for that operator alone: a / or %
// by zero throws, so it is never worked out for a + or a -.
function exactOf(operator, x, y) {
    switch (operator) {
        case '+': return x + y;
        case '-': return x - y;
        case '*': return x * y;
        case '/': return x / y;
        case '%': return x % y;
        default: return undefined;
    }
}

// a <operator> b in <type> (canonical), as the language computes it: undefined
// where it is undefined (a signed overflow, a division by zero, a floating
// result out of range) or not told here.
export function arithmeticOf(operator, a, b, type, longBits) {
    if (!a || !b || a.undefinedBehaviour || b.undefinedBehaviour) return undefined;
    const integer = integerType(type, longBits);
    if (integer && !integer.bool && 'integer' in a && 'integer' in b) {
        const [x, y] = [a.integer, b.integer];
        if (['/', '%'].includes(operator) && y === 0n) return undefined;
        // BigInt's / and % truncate toward zero, as C++'s do.
        const exact = exactOf(operator, x, y);
        if (exact === undefined) return undefined;
        const [low, high] = rangeOf(integer);
        if (integer.signed) return exact < low || exact > high ? undefined : { integer: exact };
        const modulus = high + 1n;
        return { integer: ((exact % modulus) + modulus) % modulus };
    }
    const precision = floatingType(type);
    if (precision && precision <= 53 && 'floating' in a && 'floating' in b) {
        const [x, y] = [a.floating, b.floating];
        if (operator === '/' && y === 0) return undefined;
        const exact = { '+': x + y, '-': x - y, '*': x * y, '/': x / y }[operator];
        // Rounded once to a double, then to a float, a float's sum is as if rounded once.
        const rounded = precision === 24 && exact !== undefined ? Math.fround(exact) : exact;
        return rounded === undefined || !Number.isFinite(rounded) ? undefined : { floating: rounded };
    }
    return undefined;
}

// Whether a <operator> b overflows a signed integer type (canonical): its
// exact result lies beyond the type's range, where the language defines none
// and arithmeticOf gives none. False where an operand is not known.
export function overflows(operator, a, b, type, longBits) {
    const integer = integerType(type, longBits);
    if (!integer?.signed || integer.bool || !a || !b || !('integer' in a) || !('integer' in b)) return false;
    const [x, y] = [a.integer, b.integer];
    if (operator === '/' && y === 0n) return false;
    const exact = operator === '%' ? undefined : exactOf(operator, x, y);
    if (exact === undefined) return false;
    const [low, high] = rangeOf(integer);
    return exact < low || exact > high;
}

export const valueKey = (value) => ('integer' in value ? `i${value.integer}` : `f${value.floating}`);

// What a value becomes when converted to <to> (canonical type name): the
// result, or { undefinedBehaviour, range } where the language gives none.
export function convert(value, to, longBits) {
    const integer = integerType(to, longBits);
    const precision = floatingType(to);
    if (integer?.bool) {
        const zero = 'integer' in value ? value.integer === 0n : value.floating === 0;
        return { integer: zero ? 0n : 1n, boolean: true };
    }
    if (integer) {
        let n;
        if ('integer' in value) {
            n = value.integer;
        } else {
            if (!Number.isFinite(value.floating)) return { undefinedBehaviour: true, range: rangeOf(integer) };
            n = BigInt(Math.trunc(value.floating));
            const [low, high] = rangeOf(integer);
            // The rule is on the truncated value: -0.5 gives 0 in an unsigned type, -1.5 is undefined.
            if (n < low || n > high) return { undefinedBehaviour: true, range: rangeOf(integer), truncated: String(n) };
            return { integer: n };
        }
        const modulus = 1n << BigInt(integer.bits);
        let kept = ((n % modulus) + modulus) % modulus;
        if (integer.signed && kept >= modulus / 2n) kept -= modulus;
        return { integer: kept, wrapped: kept !== n };
    }
    if (precision) {
        // A long double holds every integer of 64 bits, which a number here
        // does not: its value is told where a double holds it too.
        if (precision > 53 && 'integer' in value && BigInt(Number(value.integer)) !== value.integer) return undefined;
        const number = 'integer' in value ? Number(value.integer) : value.floating;
        const result = precision === 24 ? ('integer' in value ? floatOf(value.integer) : Math.fround(number)) : number;
        if (precision === 24 && Number.isFinite(number) && !Number.isFinite(result)) {
            return { undefinedBehaviour: true, range: [-3.4028234663852886e38, 3.4028234663852886e38] };
        }
        // An integer past 2^53 is beyond what is told here exactly.
        const exact = 'integer' in value ? BigInt(Math.trunc(result)) === value.integer : result === number;
        return { floating: result, exact };
    }
    return undefined;
}

// The types an integer type or an unscoped enumeration is promoted to
// ([conv.prom]), by canonical name: a type narrower than int to int, which
// holds all its values on every target here; wchar_t, char16_t and char32_t
// to the first of int, unsigned int, ... that holds them all; an enumeration
// with a fixed underlying type to that type and to its promotion, one without
// to the first of int, unsigned int, ... that holds all its enumerators. An
// enumeration the file does not declare (a header's, an unnamed one) is taken
// as one whose enumerators int holds, as nearly all are.
export function promotionsOf(canonical, longBits, enumerations) {
    const plain = canonical.replace(/\b(const|volatile|enum)\b/g, '').trim();
    const type = integerType(plain, longBits);
    if (type && type.rank >= 32 && !/^(wchar_t|char16_t|char32_t)$/.test(plain)) return [];
    const enumeration = type ? undefined : enumerations.get(plain.split('::').at(-1)) ?? { range: [0n, 0n] };
    if (enumeration?.underlying) return [enumeration.underlying, ...promotionsOf(enumeration.underlying, longBits, enumerations)];
    const range = enumeration ? enumeration.range : rangeOf(type);
    const holds = (name) => {
        const [low, high] = rangeOf(integerType(name, longBits));
        return low <= range[0] && range[1] <= high;
    };
    return [['int', 'unsigned int', 'long', 'unsigned long', 'long long', 'unsigned long long'].find(holds)];
}

// The value clang worked out for an enumerator's initializer, if it has one.
function constantIn(node) {
    if (node.kind === 'ConstantExpr' && node.value !== undefined) return node;
    for (const child of node.inner ?? []) {
        const found = constantIn(child);
        if (found) return found;
    }
    return undefined;
}

// Each unscoped enumeration the file declares, by name: its fixed underlying
// type (canonical), or the range of its enumerators' values.
export function enumerationsIn(decls) {
    const found = new Map();
    (function visit(node) {
        if (node.kind === 'EnumDecl' && node.name && !node.scopedEnumTag) {
            const fixed = node.fixedUnderlyingType;
            let next = 0n;
            const values = (node.inner ?? []).filter((n) => n.kind === 'EnumConstantDecl').map((n) => {
                const given = constantIn(n);
                next = (given ? BigInt(given.value) : next) + 1n;
                return next - 1n;
            });
            const range = values.length ? [values.reduce((a, b) => (a < b ? a : b)), values.reduce((a, b) => (a > b ? a : b))] : [0n, 0n];
            found.set(node.name, { underlying: fixed && canonicalOf(fixed), range });
        }
        (node.inner ?? []).forEach(visit);
    })({ inner: decls });
    return found;
}

// The category of a conversion, as the language names it: the integral and
// floating-point promotions are the conversions to a promoted type
// (promotionsOf), and from float to double, whatever the context; any other
// conversion between integer types is an integral conversion, to unsigned
// int as well.
export function categoryOf(castKind, fromCanonical, toCanonical, promotions) {
    switch (castKind) {
        case 'IntegralCast':
            return promotions.includes(toCanonical.replace(/\bconst\b/g, '').trim()) ? 'integral promotion' : 'integral conversion';
        case 'FloatingCast':
            return /^float$/.test(fromCanonical) && /^double$/.test(toCanonical)
                ? 'floating-point promotion'
                : 'floating-point conversion';
        case 'IntegralToFloating':
        case 'FloatingToIntegral':
            return 'floating-integral conversion';
        case 'IntegralToBoolean':
        case 'FloatingToBoolean':
        case 'PointerToBoolean':
        case 'MemberPointerToBoolean':
            return 'boolean conversion';
        case 'NullToPointer':
            return 'null pointer conversion';
        case 'ConstructorConversion':
            return 'conversion by a constructor';
        case 'UserDefinedConversion':
            return 'conversion by a conversion function';
        default:
            return castKind.replace(/([a-z])([A-Z])/g, '$1 $2').toLowerCase();
    }
}

// A constant as values.mjs reckons with it: { number, integral }.
export const numberOf = (value) =>
    value && ('integer' in value ? { number: Number(value.integer), integral: true } : { number: value.floating, integral: false });
