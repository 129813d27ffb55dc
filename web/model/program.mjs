// What a program's source means to the compiler, read from clang's AST of its
// main function (clang_ast.mjs in node, the lab's worker in a browser): the
// variables it declares and what each is computed from, the calls to printf and what they pass, and every implicit
// conversion the compiler inserts. Positions are the AST's byte offsets,
// turned into lines and columns of the source text.

// What to ask clang for: the AST of main as JSON, after the build's own flags.
export const astFlags = ['-fsyntax-only', '-Xclang', '-ast-dump=json', '-Xclang', '-ast-dump-filter=main'];

// clang prints one JSON object for each declaration the filter matches, one
// after another: the definition of main is the one with a body.
export function mainOf(dump) {
    const objects = dump.split(/(?<=\n})\n(?={)/).map((text) => JSON.parse(text));
    const main = objects.find((o) => o.kind === 'FunctionDecl' && o.name === 'main' && o.inner);
    if (!main) {
        throw new Error('the AST has no definition of main');
    }
    return main;
}

// Conversions that teach nothing here: reading a variable, an array or a
// function decaying to a pointer, and casts that change no type.
const silent = new Set(['LValueToRValue', 'FunctionToPointerDecay', 'ArrayToPointerDecay', 'NoOp']);

// A location from a macro (PRId64) has its offset where the macro is used.
const offsetOf = (loc) => loc.offset ?? loc.expansionLoc?.offset;

// The type as the source names it: clang keeps the alias (std::int32_t) and
// gives sizeof the type it stands for, which the language calls std::size_t.
function typeOf(expr) {
    if (expr.kind === 'UnaryExprOrTypeTraitExpr' && expr.name === 'sizeof') {
        return 'std::size_t';
    }
    return expr.type.qualType;
}

function withoutSilentCasts(expr) {
    while (expr.kind === 'ImplicitCastExpr' && silent.has(expr.castKind)) {
        expr = expr.inner[0];
    }
    return expr;
}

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
        return JSON.parse(node.value);
    }
    for (const child of node.inner ?? []) {
        const found = stringIn(child);
        if (found !== undefined) return found;
    }
    return undefined;
}

// The number of fixed parameters of a variadic function, from its type
// "int (const char *, ...)"; undefined if it is not variadic.
function fixedParameters(callee) {
    const decl = withoutSilentCasts(callee);
    const type = decl.kind === 'DeclRefExpr' ? decl.type.qualType : '';
    const list = type.match(/\((.*)\)\s*$/)?.[1];
    if (!list || !list.trim().endsWith('...')) return undefined;
    return list.split(',').length - 1;
}

const integral = (type) => !/float|double/.test(type);

// The value of a constant initializer, as the variable holds it: a literal,
// perhaps negated, converted to the variable's type. { number, integral },
// or undefined for anything else.
function constantOf(expr) {
    switch (expr.kind) {
        case 'IntegerLiteral':
        case 'CharacterLiteral':
            return { number: Number(expr.value), integral: true };
        case 'FloatingLiteral':
            return { number: Number(expr.value), integral: false };
        case 'UnaryOperator': {
            const operand = constantOf(expr.inner[0]);
            if (!operand || !['-', '+'].includes(expr.opcode)) return undefined;
            return { ...operand, number: expr.opcode === '-' ? -operand.number : operand.number };
        }
        case 'ParenExpr':
        case 'InitListExpr':
            return expr.inner?.length === 1 ? constantOf(expr.inner[0]) : undefined;
        case 'ImplicitCastExpr': {
            const from = constantOf(expr.inner[0]);
            if (!from) return undefined;
            const to = expr.type.desugaredQualType ?? expr.type.qualType;
            if (integral(to) && !from.integral) return { number: Math.trunc(from.number), integral: true };
            if (!integral(to)) return { number: from.number, integral: false };
            return from;
        }
        default:
            return undefined;
    }
}

// The type whose size a sizeof gives, as the source names it.
function sizeOfType(expr) {
    const operand = withoutSilentCasts(expr);
    if (operand.kind !== 'UnaryExprOrTypeTraitExpr' || operand.name !== 'sizeof') return undefined;
    if (operand.argType) return operand.argType.qualType;
    const inner = withoutSilentCasts(operand.inner[0]);
    return inner.kind === 'DeclRefExpr' ? inner.referencedDecl.type.qualType : inner.type.qualType;
}

export function readProgram(main, source) {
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

    const declarations = [];
    const prints = [];
    const conversions = [];

    function walk(node, parent, index) {
        if (node.kind === 'VarDecl') {
            // x = 10, x(10) and x{10} alike.
            let init = node.inner?.[0];
            if (init?.kind === 'InitListExpr' && init.inner?.length === 1) init = init.inner[0];
            const value = init && withoutSilentCasts(init.kind === 'ImplicitCastExpr' ? init.inner[0] : init);
            declarations.push({
                name: node.name,
                type: node.type.qualType,
                line: lineOf(offsetOf(node.range.begin)),
                dependsOn: init ? variablesIn(init) : [],
                literal: value && /Literal$/.test(value.kind) ? textOf(value.range) : undefined,
                constant: init ? constantOf(init) : undefined,
                sizeOf: init && init.kind === 'ImplicitCastExpr' ? sizeOfType(init.inner[0]) : init && sizeOfType(init),
            });
        }
        let fixed;
        if (node.kind === 'CallExpr' && (fixed = fixedParameters(node.inner[0])) !== undefined) {
            const args = node.inner.slice(1);
            prints.push({
                line: lineOf(offsetOf(node.range.begin)),
                format: stringIn(args[0]) ?? '',
                args: args.slice(fixed).map((arg) => variablesIn(arg)),
            });
        }
        // A cast in the source (static_cast) holds its conversion as an
        // implicit one: that one is written, not inserted.
        const written = /^(CXXStaticCast|CStyleCast|CXXFunctionalCast)Expr$/.test(parent?.kind);
        if (node.kind === 'ImplicitCastExpr' && !silent.has(node.castKind) && !written) {
            const from = node.inner[0];
            const begin = offsetOf(from.range.begin);
            const operand = withoutSilentCasts(from);
            const promoted = parent?.kind === 'CallExpr' && (fixed = fixedParameters(parent.inner[0])) !== undefined &&
                index > fixed;
            conversions.push({
                line: lineOf(begin),
                column: columnOf(begin),
                text: textOf(from.range),
                from: typeOf(operand),
                to: node.type.qualType,
                toCanonical: node.type.desugaredQualType ?? node.type.qualType,
                castKind: node.castKind,
                promotion: promoted,
                target: parent?.kind === 'VarDecl' ? parent.name : undefined,
                variable: operand.kind === 'DeclRefExpr' ? operand.referencedDecl.name : undefined,
                literal: /Literal$/.test(operand.kind) ? textOf(operand.range) : undefined,
            });
        }
        (node.inner ?? []).forEach((child, i) => walk(child, node, i));
    }
    walk(main, undefined, 0);
    return { lines: source.replace(/\n$/, '').split('\n'), declarations, prints, conversions };
}
