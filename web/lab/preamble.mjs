// What a source opens with, read as the preprocessor reads it, comments
// taken out: whether the precompiled <iostream> can stand for its
// includes, and its preamble, which clang may precompile on its own.

// Each line of `source`, by its index, with its comments taken out and
// trimmed, and whether a block comment is open at its end.
function* codeLines(source) {
    let comment = false;
    for (const [index, line] of source.split('\n').entries()) {
        let rest = line;
        if (comment) {
            const close = rest.indexOf('*/');
            if (close < 0) {
                yield { index, rest: '', open: true };
                continue;
            }
            rest = rest.slice(close + 2);
            comment = false;
        }
        rest = rest.replace(/\/\*.*?\*\//g, ' ');
        if (rest.includes('/*')) {
            comment = true;
            rest = rest.slice(0, rest.indexOf('/*'));
        }
        yield { index, rest: rest.replace(/\/\/.*$/, '').trim(), open: comment };
    }
}

// Whether the precompiled <iostream> can stand for the source's own
// #include <iostream>: only where the source opens with nothing but
// comments, blank lines and includes of the standard's headers, one of
// them <iostream>. Then reading the header first changes nothing, and
// the names it declares are the ones the source's own include declares.
export function opensWithIostream(source) {
    let found = false;
    for (const { rest } of codeLines(source)) {
        if (rest === '') continue;
        const include = rest.match(/^#\s*include\s*<([a-z_]+)>$/);
        if (!include) break;
        found ||= include[1] === 'iostream';
    }
    return found;
}

// The lines a source opens with that only include headers, define macros or
// say nothing (comments, blank lines): its preamble, which clang may read
// once, as a precompiled header, and reuse while the student edits the rest.
export function preambleOf(source) {
    let end = 0;
    for (const { index, rest, open } of codeLines(source)) {
        if (rest === '') continue;
        // A directive that spans lines, or one that opens a condition, ends it.
        if (!/^#\s*(include|define|undef|pragma)\b/.test(rest) || rest.endsWith('\\') || open) break;
        end = index + 1;
    }
    const text = source.split('\n').slice(0, end).join('\n');
    return /^\s*#\s*include\b/m.test(text) ? `${text}\n` : '';
}
