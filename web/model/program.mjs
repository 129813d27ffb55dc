// What a program's source means to the compiler, read from clang's AST of it
// (clang_ast.mjs in node, the lab's worker in a browser): every function and
// declaration the file itself holds, the variables and what each is computed
// from, the calls to printf and what they pass, and every implicit conversion
// the compiler inserts, with where it happens, its category as the language
// names it, and, where the operand's value is known, what it becomes.
// Positions are the AST's byte offsets, turned into lines and columns of the
// source text.

import { stringOf } from './string_literal.mjs';

// What to ask clang for: the AST of the whole file as JSON, after the build's
// own flags. The headers' declarations come with it; declarationsOf() keeps
// the file's own.
export const astFlags = ['-fsyntax-only', '-Xclang', '-ast-dump=json'];

// The top-level declarations that <file> holds (as its name was given to
// clang), from the AST of the whole translation unit. clang names a file in a
// location only when it differs from the one named last, in the order it
// writes them, so the file of each declaration is followed through all the
// locations before it.
export function declarationsOf(unit, file) {
    let last;
    function follow(node) {
        if (node === null || typeof node !== 'object') return;
        if (Array.isArray(node)) {
            node.forEach(follow);
            return;
        }
        if (typeof node.file === 'string') last = node.file;
        for (const [key, value] of Object.entries(node)) {
            // includedFrom names the file that includes this one, not a place.
            if (key !== 'includedFrom' && key !== 'file') follow(value);
        }
    }
    const own = [];
    for (const decl of unit.inner ?? []) {
        follow(decl.loc);
        const at = last;
        follow(decl.range);
        follow(decl.inner);
        if (at === file && !decl.isImplicit) own.push(decl);
    }
    if (own.length === 0) throw new Error(`the AST holds no declaration of ${file}`);
    return own;
}

// Conversions that teach nothing here: reading a variable, an array or a
// function decaying to a pointer, and casts that change no type.
const silent = new Set(['LValueToRValue', 'FunctionToPointerDecay', 'ArrayToPointerDecay', 'NoOp']);

// A location from a macro (PRId64) has its offset where the macro is used.
const offsetOf = (loc) => loc.offset ?? loc.expansionLoc?.offset;

// A derived class's object used as its base's (std::cin >> x, read as the
// std::ios whose operator bool tests it): true, but noise to a student.
const noise = new Set(['DerivedToBase', 'UncheckedDerivedToBase']);

// What a conversion converts: the expression the source writes, and for a
// class's conversion, the function that does it. clang holds a constructor's
// call, or a conversion function's, inside the cast: the source is the
// constructor's argument ("ciao", a const char[5]), or the object whose
// conversion function is called (std::cin >> x, by its operator bool).
function sourceOf(cast) {
    let inner = withoutSilentCasts(cast.inner[0]);
    while (['CXXBindTemporaryExpr', 'MaterializeTemporaryExpr'].includes(inner?.kind)) inner = inner.inner[0];
    if (cast.castKind === 'ConstructorConversion' && inner?.kind === 'CXXConstructExpr' && inner.inner?.[0]) {
        return { operand: withoutSilentCasts(inner.inner[0]) };
    }
    const member = inner?.kind === 'CXXMemberCallExpr' ? inner.inner?.[0] : undefined;
    if (cast.castKind === 'UserDefinedConversion' && member?.kind === 'MemberExpr' && member.inner?.[0]) {
        let object = member.inner[0];
        while (object.kind === 'ImplicitCastExpr' && (noise.has(object.castKind) || silent.has(object.castKind))) object = object.inner[0];
        return { operand: object, by: member.name };
    }
    return { operand: withoutSilentCasts(cast.inner[0]) };
}

function withoutSilentCasts(expr) {
    while (expr?.kind === 'ImplicitCastExpr' && silent.has(expr.castKind)) {
        expr = expr.inner[0];
    }
    return expr;
}
const withoutParens = (expr) => {
    while (expr?.kind === 'ParenExpr') expr = expr.inner[0];
    return expr;
};

// The operators whose operands the usual arithmetic conversions bring to a
// common type. Shifts promote each operand on its own.
const arithmetic = new Set(['*', '/', '%', '+', '-', '<', '>', '<=', '>=', '==', '!=', '&', '^', '|']);

// The type as the source names it. clang keeps an alias (std::int32_t) where
// the source writes it, and gives sizeof the type it stands for, which the
// language calls std::size_t. An operator whose operands have one alias gives
// it to its result, as clang 21 names it, whatever the clang.
function typeOf(expr) {
    expr = withoutParens(withoutSilentCasts(expr));
    if (expr.kind === 'UnaryExprOrTypeTraitExpr' && expr.name === 'sizeof') return 'std::size_t';
    if (expr.kind === 'BinaryOperator' && arithmetic.has(expr.opcode) && !/^[<>=!]=?$/.test(expr.opcode)) {
        const [left, right] = expr.inner.map(typeOf);
        const canonical = expr.type.desugaredQualType ?? expr.type.qualType;
        const [l, r] = expr.inner.map((e) => withoutSilentCasts(e));
        if (left === right && [l, r].every((e) => (e.type.desugaredQualType ?? e.type.qualType) === canonical)) return left;
    }
    return shownType(expr.type);
}
const canonicalOf = (type) => type.desugaredQualType ?? type.qualType;
// A type as the source names it, unless that name is a library's own
// (std::__promote<int, int>::type, a name with __ or _ and a capital, which
// the language reserves): then as the language names it (double).
const shownType = (type) => (/(^|[^\w])_[_A-Z]|\w__/.test(type.qualType) ? canonicalOf(type) : type.qualType);

function variablesIn(node, names = []) {
    if (node.kind === 'DeclRefExpr' && node.referencedDecl?.kind === 'VarDecl') {
        names.push(node.referencedDecl.name);
    }
    for (const child of node.inner ?? []) {
        variablesIn(child, names);
    }
    return names;
}

function stringIn(node) {
    if (node.kind === 'StringLiteral') {
        return stringOf(node.value);
    }
    for (const child of node.inner ?? []) {
        const found = stringIn(child);
        if (found !== undefined) return found;
    }
    return undefined;
}

// The function a call calls, if it names one: { name, fixed } with the number
// of fixed parameters of a variadic function, from its type
// "int (const char *, ...)".
function calleeOf(call) {
    const decl = withoutSilentCasts(call.inner[0]);
    if (decl?.kind !== 'DeclRefExpr') return undefined;
    const list = decl.type.qualType.match(/\((.*)\)\s*$/)?.[1];
    const variadic = list !== undefined && list.trim().endsWith('...');
    return { name: decl.referencedDecl?.name, id: decl.referencedDecl?.id, fixed: variadic ? list.split(',').length - 1 : undefined };
}

// Integer types by their canonical names, with their width and sign, on the
// target the AST was made for (long: 32 bits on wasm32 and 64-bit Windows,
// 64 on 64-bit Linux).
function integerType(canonical, longBits) {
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
const floatingType = (canonical) => ({ float: 24, double: 53, 'long double': 113 })[canonical.replace(/\bconst\b/g, '').trim()];

const rangeOf = ({ bits, signed }) =>
    signed ? [-(1n << BigInt(bits - 1)), (1n << BigInt(bits - 1)) - 1n] : [0n, (1n << BigInt(bits)) - 1n];

// A constant: { integer: BigInt } or { floating: number }.
function literalOf(expr) {
    switch (expr.kind) {
        case 'IntegerLiteral':
            return { integer: BigInt(expr.value) };
        case 'CharacterLiteral':
            return { integer: BigInt(expr.value) };
        case 'CXXBoolLiteralExpr':
            return { integer: expr.value ? 1n : 0n };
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
function castKindOf(from, to, longBits) {
    if (from.replace(/\bconst\b/g, '').trim() === to.replace(/\bconst\b/g, '').trim()) return undefined;
    const integral = (t) => Boolean(integerType(t, longBits));
    const floating = (t) => Boolean(floatingType(t));
    if (integerType(to, longBits)?.bool) return integral(from) ? 'IntegralToBoolean' : floating(from) ? 'FloatingToBoolean' : undefined;
    if (integral(from)) return integral(to) ? 'IntegralCast' : floating(to) ? 'IntegralToFloating' : undefined;
    if (floating(from)) return integral(to) ? 'FloatingToIntegral' : floating(to) ? 'FloatingCast' : undefined;
    return undefined;
}

// a <operator> b in <type> (canonical), as the language computes it: undefined
// where it is undefined (a signed overflow, a division by zero, a floating
// result out of range) or not told here.
function arithmeticOf(operator, a, b, type, longBits) {
    if (!a || !b || a.undefinedBehaviour || b.undefinedBehaviour) return undefined;
    const integer = integerType(type, longBits);
    if (integer && !integer.bool && 'integer' in a && 'integer' in b) {
        const [x, y] = [a.integer, b.integer];
        if (['/', '%'].includes(operator) && y === 0n) return undefined;
        // BigInt's / and % truncate toward zero, as C++'s do.
        const exact = { '+': x + y, '-': x - y, '*': x * y, '/': x / y, '%': x % y }[operator];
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

const valueKey = (value) => ('integer' in value ? `i${value.integer}` : `f${value.floating}`);

// What a value becomes when converted to <to> (canonical type name): the
// result, or { undefinedBehaviour, range } where the language gives none.
function convert(value, to, longBits) {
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
        // A long double holds every integer of 64 bits, which a number here does not.
        if (precision > 53 && 'integer' in value && Number(value.integer) !== Number(value.integer + 1n)) return undefined;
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
function promotionsOf(canonical, longBits, enumerations) {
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
function enumerationsIn(decls) {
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
function categoryOf(castKind, fromCanonical, toCanonical, promotions) {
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

// longBits is the width of long where the AST was made (clang_ast.mjs asks
// the compiler): never assumed, as a value that wraps in 32 bits and not in
// 64 would be told wrong.
export function readProgram(decls, source, { longBits } = {}) {
    if (longBits !== 32 && longBits !== 64) throw new Error(`the width of long is ${longBits}, not 32 or 64`);
    // TextEncoder, not node's Buffer, so that a browser can read an AST too.
    const bytes = new TextEncoder().encode(source);
    const decode = (from, to) => new TextDecoder().decode(bytes.subarray(from, to));
    const lineStarts = [0];
    bytes.forEach((byte, i) => byte === 0x0a && lineStarts.push(i + 1));
    const lineOf = (offset) => {
        let line = 0;
        while (line + 1 < lineStarts.length && lineStarts[line + 1] <= offset) line++;
        return line + 1;
    };
    const columnOf = (offset) => decode(lineStarts[lineOf(offset) - 1], offset).length;
    const textOf = (range) => decode(offsetOf(range.begin), offsetOf(range.end) + range.end.tokLen);
    const enumerations = enumerationsIn(decls);

    // A variable keeps the value it was initialized with where every use
    // of it only reads it: it is never assigned, incremented, or bound to
    // a reference or a pointer that could change it.
    const initializers = new Map();
    const changed = new Set();
    (function uses(node, parent) {
        if (node.kind === 'VarDecl' && node.inner?.[0]) initializers.set(node.id, node);
        if (node.kind === 'DeclRefExpr' && node.referencedDecl?.kind === 'VarDecl') {
            const read = parent?.kind === 'ImplicitCastExpr' && parent.castKind === 'LValueToRValue';
            const measured = parent?.kind === 'UnaryExprOrTypeTraitExpr';
            if (!read && !measured) changed.add(node.referencedDecl.id);
        }
        (node.inner ?? []).forEach((child) => uses(child, node));
    })({ kind: 'TranslationUnitDecl', inner: decls });

    // The constant value of an expression, where the source tells it.
    const valueOf = (expr, seen = new Set()) => {
        expr = withoutParens(expr);
        if (!expr) return undefined;
        const literal = literalOf(expr);
        if (literal) return literal;
        if (expr.kind === 'UnaryOperator' && ['-', '+'].includes(expr.opcode)) {
            const operand = valueOf(expr.inner[0], seen);
            if (!operand || expr.opcode === '+') return operand;
            return 'integer' in operand ? { integer: -operand.integer } : { floating: -operand.floating };
        }
        if (expr.kind === 'ImplicitCastExpr') {
            const from = valueOf(expr.inner[0], seen);
            if (!from || silent.has(expr.castKind)) return from;
            const to = convert(from, canonicalOf(expr.type), longBits);
            return to && !to.undefinedBehaviour ? to : undefined;
        }
        if (expr.kind === 'InitListExpr' && expr.inner?.length === 1) return valueOf(expr.inner[0], seen);
        if (expr.kind === 'DeclRefExpr' && expr.referencedDecl?.kind === 'VarDecl') {
            const id = expr.referencedDecl.id;
            const declaration = initializers.get(id);
            if (!declaration || changed.has(id) || seen.has(id)) return undefined;
            return valueOf(declaration.inner[0], new Set([...seen, id]));
        }
        return undefined;
    };

    // The literal a value comes from, as the source writes it (1e10F): the
    // operand's own, or the one its unchanged variable was initialized with.
    const literalTextOf = (expr) => {
        expr = withoutParens(expr);
        if (/Literal$/.test(expr.kind)) return textOf(expr.range);
        if (expr.kind === 'UnaryOperator' && expr.opcode === '-' && /Literal$/.test(withoutParens(expr.inner[0]).kind)) {
            return textOf(expr.range);
        }
        if (expr.kind === 'DeclRefExpr' && !changed.has(expr.referencedDecl?.id)) {
            let init = initializers.get(expr.referencedDecl?.id)?.inner?.[0];
            if (init?.kind === 'InitListExpr' && init.inner?.length === 1) init = init.inner[0];
            if (!init) return undefined;
            // The literal tells the variable's value only if storing it kept the value (char d = 200 holds -56).
            const literal = withoutSilentCasts(init.kind === 'ImplicitCastExpr' ? init.inner[0] : init);
            const [stored, written] = [valueOf(init), valueOf(literal)];
            return stored && written && valueKey(stored) === valueKey(written) ? literalTextOf(literal) : undefined;
        }
        return undefined;
    };

    const declarations = [];
    const prints = [];
    const conversions = [];
    let main;

    // Where a conversion happens: { kind, operator, callee, function }.
    function contextOf(ancestors, node) {
        let child = node;
        for (let i = ancestors.length - 1; i >= 0; i--) {
            const parent = ancestors[i];
            if (['ParenExpr', 'ExprWithCleanups', 'MaterializeTemporaryExpr'].includes(parent.kind) ||
                (parent.kind === 'ImplicitCastExpr' && silent.has(parent.castKind))) {
                child = parent;
                continue;
            }
            const index = parent.inner?.indexOf(child) ?? -1;
            switch (parent.kind) {
                case 'VarDecl':
                    return { kind: 'initialization', variable: parent.name, style: parent.init };
                case 'InitListExpr':
                    if (ancestors[i - 1]?.kind === 'VarDecl') {
                        return { kind: 'initialization', variable: ancestors[i - 1].name, style: 'list' };
                    }
                    return { kind: 'other' };
                case 'BinaryOperator':
                    if (parent.opcode === '=') return { kind: 'assignment' };
                    if (arithmetic.has(parent.opcode)) return { kind: 'arithmetic', operator: parent.opcode };
                    if (['<<', '>>'].includes(parent.opcode)) return { kind: 'operand', operator: parent.opcode };
                    if (['&&', '||'].includes(parent.opcode)) return { kind: 'condition', operator: parent.opcode };
                    return { kind: 'other' };
                case 'CompoundAssignOperator':
                    return { kind: 'arithmetic', operator: parent.opcode };
                case 'UnaryOperator':
                    return parent.opcode === '!' ? { kind: 'condition', operator: '!' } : { kind: 'operand', operator: parent.opcode };
                case 'ConditionalOperator':
                    return index === 0 ? { kind: 'condition', operator: '?:' } : { kind: 'arithmetic', operator: '?:' };
                case 'IfStmt':
                case 'WhileStmt':
                case 'DoStmt':
                case 'ForStmt':
                    return { kind: 'condition', statement: parent.kind.replace(/Stmt$/, '').toLowerCase() };
                case 'ReturnStmt': {
                    const fn = [...ancestors].reverse().find((a) => a.kind === 'FunctionDecl' || a.kind === 'CXXMethodDecl');
                    return { kind: 'return', function: fn?.name };
                }
                case 'CallExpr':
                case 'CXXOperatorCallExpr':
                case 'CXXMemberCallExpr': {
                    const callee = parent.kind === 'CallExpr' ? calleeOf(parent) : undefined;
                    if (callee?.fixed !== undefined && index > callee.fixed) return { kind: 'variadic', callee: callee.name };
                    const name = callee?.name ?? withoutSilentCasts(parent.inner[0])?.referencedDecl?.name ??
                        withoutSilentCasts(parent.inner[0])?.name;
                    return { kind: 'argument', callee: name };
                }
                default:
                    return { kind: 'other' };
            }
        }
        return { kind: 'other' };
    }

    // A conversion as the notes tell it: the expression converted (at), what
    // the source writes for it (operand), to which type, how, where, and the
    // value before it where the source tells it.
    function addConversion({ at, operand, fromName = typeOf(operand), to, toName, castKind, context, before, by }) {
        const begin = offsetOf(at.range.begin);
        const fromCanonical = canonicalOf(operand.type);
        const toCanonical = canonicalOf(to);
        const after = before && convert(before, toCanonical, longBits);
        // An enumeration's values are among those of the type it promotes to.
        const promotions = castKind === 'IntegralCast' ? promotionsOf(fromCanonical, longBits, enumerations) : [];
        const fromType = integerType(fromCanonical, longBits) ?? (promotions.length ? integerType(promotions.at(-1), longBits) : undefined);
        const toType = integerType(toCanonical, longBits);
        const [fromRange, toRange] = [fromType, toType].map((type) => type && rangeOf(type));
        const fits = Boolean(fromRange && toRange && fromRange[0] >= toRange[0] && fromRange[1] <= toRange[1]);
        const elsewhere = otherTargets({ operand, fromName, toName, fromCanonical, toCanonical, before, after });
        conversions.push({
            elsewhere,
            line: lineOf(begin),
            column: columnOf(begin),
            text: textOf(at.range),
            from: fromName,
            to: toName,
            toCanonical,
            castKind,
            category: categoryOf(castKind, fromCanonical, toCanonical, promotions),
            by,
            context,
            promotion: context.kind === 'variadic',
            target: context.kind === 'initialization' ? context.variable : undefined,
            variable: operand.kind === 'DeclRefExpr' ? operand.referencedDecl.name : undefined,
            literal: literalTextOf(operand),
            toType,
            fits,
            before,
            after,
        });
    }

    // Where another target gives the conversion other types or values: long
    // (and std::size_t, of a pointer's width) has 32 bits on wasm32, the lab's
    // target, and 64 on 64-bit Linux; plain char is signed there, and unsigned
    // on ARM Linux; long double has 113 binary digits on wasm32 and 64 on x86.
    // Each: { kind, name, bits, fits, after } with the other target's rule
    // and value, where the value does not itself come through such a type.
    function otherTargets({ operand, fromName, toName, fromCanonical, toCanonical, before, after }) {
        const plain = (t) => t.replace(/\b(const|volatile)\b/g, '').trim();
        const longish = (name, canonical) => /^(unsigned )?long$/.test(plain(canonical)) && !/int(_fast|_least)?\d+_t/.test(name);
        // A literal is the same value everywhere; a variable of such a type may not be.
        const literal = /Literal$/.test(withoutParens(operand)?.kind ?? '');
        const sourceVaries = !literal && (longish(fromName, fromCanonical) || /^(char|long double)$/.test(plain(fromCanonical)));
        const found = [];
        for (const [name, canonical, isSource] of [[fromName, fromCanonical, true], [toName, toCanonical, false]]) {
            const type = plain(canonical);
            if (longish(name, canonical)) {
                const kind = /\blong\b/.test(name) ? 'long' : 'pointer';
                if (found.some((f) => f.kind === kind)) continue;
                const bits = longBits === 32 ? 64 : 32;
                const [from, to] = [fromCanonical, toCanonical].map((t) => integerType(t, bits));
                const fits = Boolean(from && to && rangeOf(from)[0] >= rangeOf(to)[0] && rangeOf(from)[1] <= rangeOf(to)[1]);
                const value = before && !sourceVaries ? convert(before, toCanonical, bits) : undefined;
                found.push({ kind, name, bits: longBits, otherBits: bits, fits, toType: to, after: value });
            } else if (type === 'char' && !found.some((f) => f.kind === 'char')) {
                // On ARM Linux the same bits are read as an unsigned char.
                const swap = (t) => (plain(t) === 'char' ? 'unsigned char' : t);
                const [from, to] = [fromCanonical, toCanonical].map((t) => integerType(swap(t), longBits));
                const fits = Boolean(from && to && rangeOf(from)[0] >= rangeOf(to)[0] && rangeOf(from)[1] <= rangeOf(to)[1]);
                let value;
                if (before && after && !after.undefinedBehaviour) {
                    value = isSource ? convert(convert(before, 'unsigned char', longBits), toCanonical, longBits) : convert(before, swap(toCanonical), longBits);
                    if (value && valueKey(value) === valueKey(after)) value = undefined;
                }
                found.push({ kind: 'char', fits, after: value });
            } else if (type === 'long double' && !found.some((f) => f.kind === 'longDouble')) {
                found.push({ kind: 'longDouble' });
            }
        }
        return found;
    }

    // x *= 1.5 with an int x holds no cast: clang gives the type both operands
    // are brought to (computeLHSType) and the type of the result
    // (computeResultType), which is converted back to x's type to be stored.
    function compoundConversions(op, block) {
        const [left, right] = op.inner;
        const common = op.computeLHSType;
        const result = op.computeResultType;
        const named = withoutParens(left);
        const start = valueBefore(op, block);
        const into = castKindOf(canonicalOf(left.type), canonicalOf(common), longBits);
        if (into) {
            const context = { kind: 'arithmetic', operator: op.opcode };
            addConversion({ at: left, operand: named, to: common, toName: shownType(common), castKind: into, context, before: start });
        }
        const back = castKindOf(canonicalOf(result), canonicalOf(op.type), longBits);
        if (back) {
            const computed = arithmeticOf(op.opcode.slice(0, -1), start && convert(start, canonicalOf(common), longBits), valueOf(right), canonicalOf(result), longBits);
            const context = { kind: 'compound', variable: named.kind === 'DeclRefExpr' ? named.referencedDecl?.name : undefined };
            addConversion({ at: op, operand: { ...op, type: result }, fromName: shownType(result), to: op.type, toName: typeOf(left), castKind: back, context, before: computed });
        }
    }

    // The value a compound assignment's variable holds as it runs, where the
    // source tells it: the statement follows the variable's declaration in
    // the same block, and nothing between them (nor its right operand) may
    // change the variable or jump.
    function valueBefore(op, block) {
        const left = withoutParens(op.inner[0]);
        const id = left.kind === 'DeclRefExpr' ? left.referencedDecl?.id : undefined;
        const declaration = initializers.get(id);
        if (!declaration || block?.kind !== 'CompoundStmt') return undefined;
        const statements = block.inner ?? [];
        const here = statements.indexOf(op);
        const declared = statements.findIndex((s) => s.kind === 'DeclStmt' && s.inner?.includes(declaration));
        if (declared < 0 || here < declared) return undefined;
        const unsafe = (node, parent) =>
            /^(LabelStmt|CaseStmt|DefaultStmt|GotoStmt|IndirectGotoStmt|LambdaExpr|GCCAsmStmt)$/.test(node.kind) ||
            (node.kind === 'DeclRefExpr' && node.referencedDecl?.id === id &&
                !(parent?.kind === 'ImplicitCastExpr' && parent.castKind === 'LValueToRValue') && parent?.kind !== 'UnaryExprOrTypeTraitExpr') ||
            (node.inner ?? []).some((child) => unsafe(child, node));
        if ([...statements.slice(declared, here), op.inner[1]].some((node) => unsafe(node))) return undefined;
        return valueOf(declaration.inner[0]);
    }

    function walk(node, ancestors) {
        const parent = ancestors.at(-1);
        if (node.kind === 'FunctionDecl' && node.name === 'main' && node.inner?.some((n) => n.kind === 'CompoundStmt')) {
            main = node;
        }
        const inMain = main && ancestors.includes(main);
        if (node.kind === 'VarDecl' && inMain) {
            let init = node.inner?.[0];
            if (init?.kind === 'InitListExpr' && init.inner?.length === 1) init = init.inner[0];
            const value = init && withoutSilentCasts(init.kind === 'ImplicitCastExpr' ? init.inner[0] : init);
            declarations.push({
                id: node.id,
                name: node.name,
                type: node.type.qualType,
                line: lineOf(offsetOf(node.range.begin)),
                dependsOn: init ? variablesIn(init) : [],
                literal: value && /Literal$/.test(value.kind) ? textOf(value.range) : undefined,
                constant: numberOf(valueOf(init ?? {})),
                sizeOf: init ? sizeOfType(init) : undefined,
            });
        }
        let callee;
        if (node.kind === 'CallExpr' && inMain && (callee = calleeOf(node))?.name === 'printf' && callee.fixed !== undefined) {
            const args = node.inner.slice(1);
            prints.push({
                line: lineOf(offsetOf(node.range.begin)),
                // printf reads its format up to the first NUL.
                format: (stringIn(args[0]) ?? '').split('\0')[0],
                args: args.slice(callee.fixed).map((arg) => variablesIn(arg)),
                node,
            });
        }
        // A cast in the source (static_cast) holds its conversion as an
        // implicit one: that one is written, not inserted.
        const written = /^(CXXStaticCast|CStyleCast|CXXFunctionalCast)Expr$/.test(parent?.kind);
        if (node.kind === 'ImplicitCastExpr' && !silent.has(node.castKind) && !noise.has(node.castKind) && !written) {
            const from = node.inner[0];
            const { operand, by } = sourceOf(node);
            const context = contextOf(ancestors, node);
            // The common type of an operator's operands is named as the
            // other operand names it, where that one keeps its type.
            let toName = shownType(node.type);
            if (context.kind === 'arithmetic' && parent?.inner?.length === 2) {
                const other = parent.inner.find((e) => e !== node && withoutParens(e) !== node);
                if (other && canonicalOf(withoutSilentCasts(other).type) === canonicalOf(node.type)) toName = typeOf(other);
            }
            addConversion({ at: from, operand, to: node.type, toName, castKind: node.castKind, context, before: valueOf(from), by });
        }
        if (node.kind === 'CompoundAssignOperator') compoundConversions(node, parent);
        (node.inner ?? []).forEach((child) => walk(child, [...ancestors, node]));
    }
    decls.forEach((decl) => walk(decl, []));
    const definedHere = new Set(
        decls.filter((d) => d.kind === 'FunctionDecl' && d.inner?.some((n) => n.kind === 'CompoundStmt')).map((d) => d.id),
    );

    return {
        lines: source.replace(/\n$/, '').split('\n'),
        declarations,
        prints: printsInOrder(main, prints, definedHere),
        conversions,
    };
}

// The prints tie to the printed lines in their order only where main runs
// them in that order, each once, and nothing else writes before the last:
// each is a statement of main's body itself, and no statement up to the last
// one branches, loops, or calls a function of the file or one that writes.
function printsInOrder(main, prints, definedHere) {
    const body = main?.inner?.find((n) => n.kind === 'CompoundStmt');
    if (!body || prints.length === 0) return [];
    const statements = body.inner ?? [];
    const statementOf = (print) =>
        statements.findIndex((s) => s === print.node || (s.kind === 'ExprWithCleanups' && s.inner?.[0] === print.node));
    const places = prints.map(statementOf);
    if (places.includes(-1)) return [];
    const printing = new Set(prints.map((p) => p.node));
    const branching = /^(IfStmt|ForStmt|WhileStmt|DoStmt|SwitchStmt|GotoStmt|CXXForRangeStmt|CXXTryStmt|ConditionalOperator|CXXOperatorCallExpr|CXXMemberCallExpr|LambdaExpr)$/;
    const writers = /^(puts|putchar|fputs|fputc|putc|fwrite|fprintf|vprintf|write|perror|exit|abort|quick_exit|_Exit)$/;
    function writesOrBranches(node) {
        if (branching.test(node.kind)) return true;
        if (node.kind === 'BinaryOperator' && ['&&', '||'].includes(node.opcode)) return true;
        if (node.kind === 'CallExpr' && !printing.has(node)) {
            const callee = calleeOf(node);
            if (!callee || writers.test(callee.name ?? '') || definedHere.has(callee.id)) return true;
        }
        return (node.inner ?? []).some(writesOrBranches);
    }
    if (statements.slice(0, Math.max(...places) + 1).some(writesOrBranches)) return [];
    return prints.map(({ node, ...print }) => print);
}

// A constant as values.mjs reckons with it: { number, integral }.
const numberOf = (value) =>
    value && ('integer' in value ? { number: Number(value.integer), integral: true } : { number: value.floating, integral: false });

// The type whose size a sizeof gives, as the source names it.
function sizeOfType(expr) {
    const operand = withoutSilentCasts(expr.kind === 'ImplicitCastExpr' && !silent.has(expr.castKind) ? expr.inner[0] : expr);
    if (operand?.kind !== 'UnaryExprOrTypeTraitExpr' || operand.name !== 'sizeof') return undefined;
    if (operand.argType) return operand.argType.qualType;
    const inner = withoutParens(withoutSilentCasts(operand.inner[0]));
    return inner.kind === 'DeclRefExpr' ? inner.referencedDecl.type.qualType : inner.type.qualType;
}
