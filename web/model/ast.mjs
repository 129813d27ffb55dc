// Reading clang's JSON AST of a program: which declarations are the file's
// own, how to see through the nodes that teach nothing (parentheses, reads of
// a variable), the types as the source names them, and what an expression
// refers to: variables, a call's function, a string literal, a sizeof.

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
export const silent = new Set(['LValueToRValue', 'FunctionToPointerDecay', 'ArrayToPointerDecay', 'NoOp']);

// A location from a macro (PRId64) has its offset where the macro is used.
export const offsetOf = (loc) => loc.offset ?? loc.expansionLoc?.offset;

// A derived class's object used as its base's (std::cin >> x, read as the
// std::ios whose operator bool tests it): true, but noise to a student.
export const noise = new Set(['DerivedToBase', 'UncheckedDerivedToBase']);

// What a conversion converts: the expression the source writes, and for a
// class's conversion, the function that does it. clang holds a constructor's
// call, or a conversion function's, inside the cast: the source is the
// constructor's argument ("ciao", a const char[5]), or the object whose
// conversion function is called (std::cin >> x, by its operator bool).
export function sourceOf(cast) {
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

export function withoutSilentCasts(expr) {
    while (expr?.kind === 'ImplicitCastExpr' && silent.has(expr.castKind)) {
        expr = expr.inner[0];
    }
    return expr;
}
export const withoutParens = (expr) => {
    while (expr?.kind === 'ParenExpr') expr = expr.inner[0];
    return expr;
};

// The operators whose operands the usual arithmetic conversions bring to a
// common type. Shifts promote each operand on its own.
export const arithmetic = new Set(['*', '/', '%', '+', '-', '<', '>', '<=', '>=', '==', '!=', '&', '^', '|']);

// The type as the source names it. clang keeps an alias (std::int32_t) where
// the source writes it, and gives sizeof the type it stands for, which the
// language calls std::size_t. An operator whose operands have one alias gives
// it to its result, as clang 21 names it, whatever the clang.
export function typeOf(expr) {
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
export const canonicalOf = (type) => type.desugaredQualType ?? type.qualType;
// A type as the source names it, unless that name is a library's own
// (std::__promote<int, int>::type, a name with __ or _ and a capital, which
// the language reserves): then as the language names it (double).
export const shownType = (type) => (/(^|[^\w])_[_A-Z]|\w__/.test(type.qualType) ? canonicalOf(type) : type.qualType);

export function variablesIn(node, names = []) {
    if (node.kind === 'DeclRefExpr' && node.referencedDecl?.kind === 'VarDecl') {
        names.push(node.referencedDecl.name);
    }
    for (const child of node.inner ?? []) {
        variablesIn(child, names);
    }
    return names;
}

export function stringIn(node) {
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
export function calleeOf(call) {
    const decl = withoutSilentCasts(call.inner[0]);
    if (decl?.kind !== 'DeclRefExpr') return undefined;
    const list = decl.type.qualType.match(/\((.*)\)\s*$/)?.[1];
    const variadic = list !== undefined && list.trim().endsWith('...');
    return { name: decl.referencedDecl?.name, id: decl.referencedDecl?.id, fixed: variadic ? list.split(',').length - 1 : undefined };
}

// The type whose size a sizeof gives, as the source names it.
export function sizeOfType(expr) {
    const operand = withoutSilentCasts(expr.kind === 'ImplicitCastExpr' && !silent.has(expr.castKind) ? expr.inner[0] : expr);
    if (operand?.kind !== 'UnaryExprOrTypeTraitExpr' || operand.name !== 'sizeof') return undefined;
    if (operand.argType) return operand.argType.qualType;
    const inner = withoutParens(withoutSilentCasts(operand.inner[0]));
    return inner.kind === 'DeclRefExpr' ? inner.referencedDecl.type.qualType : inner.type.qualType;
}

// Where a conversion happens: { kind, operator, callee, function }.
export function contextOf(ancestors, node) {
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
