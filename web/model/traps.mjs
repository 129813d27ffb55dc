// The traps a program can fall into that no conversion shows: an integer
// division whose result is then made floating, a signed overflow of known
// values, a character type sent to a stream as if it were a number, and a
// sizeof that other targets answer otherwise. Each is found at one node of
// clang's AST, with values only where the source tells them and the
// language defines them.

import { canonicalOf, shownType, typeOf, withoutParens, withoutSilentCasts } from './ast.mjs';
import { arithmeticOf, convert, integerType, overflows, rangeOf } from './arithmetic.mjs';

// The traps at one node, each { kind, line, column, text, ... }. The reader
// is program.mjs's: valueOf (an expression's constant value), valueBefore (a
// compound assignment's variable's), place (where a node is, its text, and
// whether a macro's use holds it whole: its trap is left unsaid, as the
// source shows no text of it).
export function trapsAt(node, parent, reader) {
    return [integerDivision, overflow, characterPrinted, targetSize]
        .flatMap((find) => find(node, parent, reader) ?? [])
        .filter((trap) => !trap.inMacro)
        .map(({ inMacro, ...trap }) => trap);
}

const bare = (expr) => withoutParens(withoutSilentCasts(expr));

// a / b with integer operands, whose result is converted to a floating type:
// to initialize one, as an argument, or beside a floating operand. Written
// casts hold the same conversion (static_cast<double>(a / b)).
function integerDivision(node, parent, { valueOf, place, longBits }) {
    if (node.kind !== 'ImplicitCastExpr' || node.castKind !== 'IntegralToFloating') return undefined;
    const division = bare(node.inner[0]);
    if (division?.kind !== 'BinaryOperator' || division.opcode !== '/') return undefined;
    const [left, right] = division.inner;
    const [a, b] = [valueOf(left), valueOf(right)];
    const quotient = arithmeticOf('/', a, b, canonicalOf(division.type), longBits);
    const after = quotient && convert(quotient, canonicalOf(node.type), longBits);
    return {
        kind: 'integerDivision',
        ...place(division),
        type: typeOf(division),
        to: shownType(node.type),
        left: place(bare(left)).text,
        right: place(right).text,
        a,
        b,
        quotient,
        after: after && !after.undefinedBehaviour ? after : undefined,
        byZero: Boolean(b && 'integer' in b && b.integer === 0n),
    };
}

// Arithmetic in a signed type whose operands are known and whose exact result
// lies beyond the type: undefined, where arithmeticOf gives no value either.
// x % y is left out: the least int % -1 is undefined, as the least int / -1
// is, though its remainder, 0, would fit.
const operators = ['+', '-', '*', '/'];
function overflow(node, parent, { valueOf, valueBefore, place, longBits }) {
    let operands;
    let operator;
    let type;
    if (node.kind === 'BinaryOperator' && operators.includes(node.opcode)) {
        [operator, operands, type] = [node.opcode, node.inner.map((e) => valueOf(e)), node.type];
    } else if (node.kind === 'UnaryOperator' && node.opcode === '-') {
        [operator, operands, type] = ['-', [{ integer: 0n }, valueOf(node.inner[0])], node.type];
    } else if (node.kind === 'CompoundAssignOperator' && operators.includes(node.opcode.slice(0, -1))) {
        // The variable's value, brought to the type both operands are brought to.
        const start = valueBefore(node, parent);
        operator = node.opcode.slice(0, -1);
        operands = [start && convert(start, canonicalOf(node.computeLHSType), longBits), valueOf(node.inner[1])];
        type = node.computeResultType;
    } else {
        return undefined;
    }
    if (!overflows(operator, ...operands, canonicalOf(type), longBits)) return undefined;
    return {
        kind: 'overflow',
        ...place(node),
        operator,
        unary: node.kind === 'UnaryOperator',
        type: node.kind === 'BinaryOperator' ? typeOf(node) : shownType(type),
        operands,
        range: rangeOf(integerType(canonicalOf(type), longBits)),
    };
}

// stream << c, where c has a character type the source names as a signed or
// unsigned char (std::int8_t, std::uint8_t): << prints it as a character.
// Plain char printing a character is what a student expects. The operand is
// passed as it is: a stream whose << takes an int would convert it, and print
// the number.
function characterPrinted(node, parent, { valueOf, place }) {
    if (node.kind !== 'CXXOperatorCallExpr') return undefined;
    const callee = withoutSilentCasts(node.inner[0]);
    if ((callee?.referencedDecl?.name ?? callee?.name) !== 'operator<<' || node.inner.length !== 3) return undefined;
    const [stream, passed] = node.inner.slice(1);
    if (!/\bbasic_ostream\b|\bostream\b/.test(`${stream.type.qualType} ${canonicalOf(stream.type)}`)) return undefined;
    const canonical = canonicalOf(passed.type).replace(/\b(const|volatile)\b/g, '').trim();
    if (!['signed char', 'unsigned char'].includes(canonical)) return undefined;
    const operand = bare(passed);
    return { kind: 'characterPrinted', ...place(operand), type: typeOf(operand), canonical, value: valueOf(operand) };
}

// sizeof of a type whose size differs between wasm32 (the lab and the page)
// and a PC: long, a pointer and the types as wide as one (std::size_t),
// long double, and arrays of them. Class types are left out: their sizes
// follow their members'.
function targetSize(node, parent, { place }) {
    if (node.kind !== 'UnaryExprOrTypeTraitExpr' || node.name !== 'sizeof') return undefined;
    const type = node.argType ?? bare(node.inner[0]).type;
    const size = sizeKindOf(type);
    return size && { kind: 'size', ...place(node), type: shownType(type), ...size };
}

const plain = (t) => t.replace(/\b(const|volatile|restrict)\b/g, '').replace(/\s*&+$/, '').replace(/\s+/g, ' ').trim();
const pointer = (t) => /\*$/.test(t) || /\(\*\)/.test(t);
// The types as wide as a pointer, by the names the library gives them.
const pointerWide = /^(std::)?(size_t|ptrdiff_t|intptr_t|uintptr_t|ssize_t)$/;

// { sizeKind, element, count }: the kind of the element type, as the source
// names it, and how many an array holds (1 for no array).
function sizeKindOf(type) {
    let [name, canonical] = [plain(type.qualType), plain(canonicalOf(type))];
    if (/::\*/.test(canonical)) return undefined;
    let count = 1;
    const dimensions = !pointer(canonical) && canonical.match(/^(.*?)\s*((?:\[\d+\])+)$/);
    if (dimensions) {
        canonical = dimensions[1];
        count = [...dimensions[2].matchAll(/\d+/g)].reduce((n, [d]) => n * Number(d), 1);
        name = name.match(/^(.*?)\s*((?:\[\d+\])+)$/)?.[1] ?? canonical;
    }
    const found = (sizeKind) => ({ sizeKind, element: name, count });
    if (pointer(canonical)) return found('pointer');
    if (canonical === 'long double') return found('longDouble');
    if (!/^(unsigned )?long$/.test(canonical)) return undefined;
    // std::int64_t is a long on 64-bit Linux and 8 bytes everywhere; another
    // alias of long (int_fast32_t, a program's own) is left unsaid.
    if (/\blong\b/.test(name)) return found('long');
    if (pointerWide.test(name)) return found('pointerWide');
    return undefined;
}
