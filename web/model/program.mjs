// What a program's source means to the compiler, read from clang's AST of it
// (clang_ast.mjs in node, the lab's worker in a browser): every function and
// declaration the file itself holds, the variables and what each is computed
// from, the calls to printf and what they pass, and every implicit conversion
// the compiler inserts, with where it happens, its category as the language
// names it, and, where the operand's value is known, what it becomes; and the
// traps beside them (traps.mjs).
// Positions are the AST's byte offsets, turned into lines and columns of the
// source text.

import {
    silent,
    noise,
    offsetOf,
    sourceOf,
    withoutSilentCasts,
    withoutParens,
    arithmetic,
    typeOf,
    canonicalOf,
    shownType,
    variablesIn,
    stringIn,
    calleeOf,
    sizeOfType,
    contextOf,
} from './ast.mjs';
import {
    integerType,
    rangeOf,
    literalOf,
    castKindOf,
    arithmeticOf,
    valueKey,
    convert,
    promotionsOf,
    enumerationsIn,
    categoryOf,
    numberOf,
} from './arithmetic.mjs';
import { otherTargets } from './targets.mjs';
import { trapsAt } from './traps.mjs';

// Where the lab's worker and the page's build find what to ask clang for.
export { astFlags, declarationsOf } from './ast.mjs';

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
    // A macro's use (INT_MAX) is where it is used, its token the macro's name.
    const textOf = (range) => decode(offsetOf(range.begin), offsetOf(range.end) + (range.end.tokLen ?? range.end.expansionLoc?.tokLen ?? 0));
    // Where a node is, and its text; a node that one macro's use holds
    // whole (DIV(7, 2)'s division) has none of its own in the source.
    const place = (node) => {
        const [begin, end] = [node.range.begin, node.range.end];
        const inMacro = Boolean(begin.expansionLoc && end.expansionLoc && begin.expansionLoc.offset === end.expansionLoc.offset);
        return { line: lineOf(offsetOf(begin)), column: columnOf(offsetOf(begin)), text: textOf(node.range), inMacro };
    };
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
            // -1u is 4294967295 in an unsigned int; -x of the least int is undefined.
            return 'integer' in operand ? arithmeticOf('-', { integer: 0n }, operand, canonicalOf(expr.type), longBits) : { floating: -operand.floating };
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
    const traps = [];
    // The lines of the try blocks, and the names of the functions called:
    // the lab says where a catch never runs and what system() does there.
    const tries = new Set();
    const calls = new Set();
    let main;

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
        const elsewhere = otherTargets({ operand, fromName, toName, fromCanonical, toCanonical, before, after }, longBits);
        conversions.push({
            elsewhere,
            line: lineOf(begin),
            column: columnOf(begin),
            text: textOf(at.range),
            from: fromName,
            to: toName,
            fromCanonical,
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
        traps.push(...trapsAt(node, parent, { valueOf, valueBefore, place, longBits }));
        const tryAt = node.kind === 'CXXTryStmt' ? offsetOf(node.range?.begin ?? {}) : undefined;
        if (typeof tryAt === 'number') tries.add(lineOf(tryAt));
        const called = node.kind === 'CallExpr' ? calleeOf(node)?.name : undefined;
        if (called) calls.add(called);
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
        traps,
        tries: [...tries].sort((a, b) => a - b),
        calls,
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
