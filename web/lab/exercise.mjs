// An exercise's check, as the build checks each answer
// (tests/lesson/check_exercise.cmake): the program ends well, and each
// condition on a printed line holds; and, where the exercise allows only
// one variable's line to change, that no other line of the program did.

// What fails of the conditions, each as { line, kind, expected, printed };
// none where the output meets them all.
export function unmet(conditions, output) {
    const lines = output.split('\n');
    const failures = [];
    for (const c of conditions) {
        const printed = lines[c.line - 1] ?? '';
        if ('is' in c && printed !== c.is) failures.push({ line: c.line, kind: 'is', expected: c.is, printed });
        if ('endsWith' in c && !printed.endsWith(c.endsWith)) {
            failures.push({ line: c.line, kind: 'endsWith', expected: c.endsWith, printed });
        }
    }
    return failures;
}

// A declaration of the variable, as cmake/experiments.cmake finds it: a
// type, the name, then = ( or {.
const declares = (line, variable) => new RegExp(`^ *[A-Za-z_][A-Za-z_:0-9 <>]* ${variable} *[=({]`).test(line);

// Whether only the line that declares `variable` differs between the
// program and the student's source: null where so, else what is wrong,
// { kind: 'count', original, edited }, { kind: 'lines', line, lines } or
// { kind: 'declares', line }. Lines count from 1; a last line end, and
// the spaces that end a line, do not count.
export function otherChanges(original, edited, variable) {
    const split = (text) => text.replace(/\r\n/g, '\n').replace(/\n$/, '').split('\n').map((l) => l.trimEnd());
    const [before, after] = [split(original), split(edited)];
    const line = before.findIndex((l) => declares(l, variable)) + 1;
    if (before.length !== after.length) return { kind: 'count', line, original: before.length, edited: after.length };
    const lines = before.flatMap((l, i) => (l !== after[i] && i + 1 !== line ? [i + 1] : []));
    if (lines.length > 0) return { kind: 'lines', line, lines };
    if (!declares(after[line - 1], variable)) return { kind: 'declares', line };
    return null;
}

// The check of a run of the exercise `x`: it ran and ended well, its output
// meets the conditions, and, where only one variable's line may change, no
// other line of `source` differs from the program as the lesson gives it, in
// any of its languages (`originals`: comments are no change).
// { solved, reasons }, each reason one of unmet()'s or otherChanges()', or
// { kind: 'notRun' } or { kind: 'ended', status }.
export function judge(x, result, printed, source, originals) {
    const reasons = [];
    if (result.stopped || result.error) reasons.push({ kind: 'notRun' });
    else if (result.status !== 0) reasons.push({ kind: 'ended', status: result.status });
    reasons.push(...unmet(x.conditions, printed));
    const others = x.only ? originals.map((original) => otherChanges(original, source, x.only)) : [null];
    const other = others.includes(null) ? null : others[0];
    if (other) reasons.push(other);
    return { solved: reasons.length === 0, reasons };
}
