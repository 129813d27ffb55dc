// A program's comments in another language. The code stays the program's
// own, token for token and place for place: each comment is replaced by its
// translation, which has as many lines, so that every line keeps its number
// and every token its column, and clang's view of the original (its AST, its
// marks and notes) holds for the translated text too.
//
// A translation table (lesson/comments.<language>.json) gives, for each
// program file, its comments in English ("en") and in the other language,
// each as its lines:
//   { "conversioni.cpp": [{ "en": ["// ..."], "it": ["// ..."] }, ...] }
// Whole-line // comments on lines that follow each other, at one column,
// are one comment, translated as a whole.

// The comments of a source, where clang's raw tokens place them (clang_ast.mjs):
// [{ line, column }], 1-based, the column in bytes. Each becomes
// { line, lines: [text of each line], at } with `at` the column in characters.
export function commentsIn(source, places) {
    const lines = source.split('\n');
    const comments = [];
    for (const { line, column } of places) {
        const text = lines[line - 1] ?? '';
        const at = new TextDecoder().decode(new TextEncoder().encode(text).subarray(0, column - 1)).length;
        const rest = text.slice(at).replace(/\r$/, '');
        if (rest.startsWith('//')) {
            const previous = comments.at(-1);
            const wholeLine = text.slice(0, at).trim() === '';
            // A // comment ends its line, so one on the next line at the
            // same column, alone on its line, goes on the same comment.
            if (wholeLine && previous?.wholeLine && previous.slashes && previous.at === at &&
                previous.line + previous.lines.length === line) {
                previous.lines.push(rest);
            } else {
                comments.push({ line, at, lines: [rest], wholeLine, slashes: true });
            }
        } else if (rest.startsWith('/*')) {
            const start = lines.slice(0, line - 1).reduce((sum, l) => sum + l.length + 1, 0) + at;
            const end = source.indexOf('*/', start + 2);
            const text = source.slice(start, end < 0 ? source.length : end + 2);
            comments.push({ line, at, lines: text.split('\n'), wholeLine: false, slashes: false });
        }
    }
    return comments;
}

const quote = (lines) => JSON.stringify(lines.length === 1 ? lines[0] : lines);

// The source with each comment in the table's language. `file` names the
// program in the table and in the messages (an experiment is named for the
// program it changes); `table` is the whole table, and `tableFile` its path. Every comment must have its translation, and every
// translation its comment: what is missing or left over is said, each with
// where to change it, and thrown as one error.
// An experiment, whose changed line lost its comment, leaves its
// translation unused (`all: false`).
export function translateComments(source, places, { file, table, tableFile, language, all = true }) {
    const name = file.split('/').at(-1);
    const entries = table[name];
    const problems = [];
    if (!Array.isArray(entries)) {
        throw new Error(`${tableFile} has no comments for ${name}: add "${name}": [{ "en": [...], "${language}": [...] }, ...], one for each comment of ${file}`);
    }
    const used = new Set();
    const replacements = [];
    for (const comment of commentsIn(source, places)) {
        const k = entries.findIndex((e) => Array.isArray(e?.en) && e.en.join('\n') === comment.lines.join('\n'));
        if (k < 0) {
            problems.push(`${file}:${comment.line}: ${tableFile} has no ${language} for the comment ${quote(comment.lines)}`);
            continue;
        }
        used.add(k);
        const translated = entries[k][language];
        if (!Array.isArray(translated) || translated.some((l) => typeof l !== 'string')) {
            problems.push(`${tableFile}: ${name}, the comment ${quote(comment.lines)} has no "${language}" lines`);
            continue;
        }
        if (translated.length !== comment.lines.length) {
            problems.push(`${tableFile}: ${name}, the comment ${quote(comment.lines)} has ${comment.lines.length} line(s) in English and ${translated.length} in "${language}": ` +
                'give it as many, so that the program keeps its line numbers');
            continue;
        }
        if (!sameKind(comment, translated)) {
            problems.push(`${tableFile}: ${name}, the translation of ${quote(comment.lines)} is not a comment of the same kind: ${quote(translated)}`);
            continue;
        }
        replacements.push({ comment, translated });
    }
    entries.forEach((e, k) => {
        if (all && !used.has(k)) problems.push(`${tableFile}: ${name} has no comment ${quote(e?.en ?? [])} any more: change it to the one it became, or remove it`);
    });
    if (problems.length) throw new Error(problems.join('\n'));
    // From the last to the first, so that each place still holds.
    const lineStarts = [0];
    for (let i = source.indexOf('\n'); i >= 0; i = source.indexOf('\n', i + 1)) lineStarts.push(i + 1);
    let text = source;
    for (const { comment, translated } of replacements.reverse()) {
        const pieces = comment.slashes
            ? comment.lines.map((l, n) => ({ from: lineStarts[comment.line - 1 + n] + comment.at, length: l.length, to: translated[n] }))
            : [{ from: lineStarts[comment.line - 1] + comment.at, length: comment.lines.join('\n').length, to: translated.join('\n') }];
        for (const { from, length, to } of pieces.reverse()) text = text.slice(0, from) + to + text.slice(from + length);
    }
    return text;
}

// A translation may not end its comment early, nor go on into the next line
// (a // line ending in a backslash), nor start another kind of comment: the
// code after it would change.
function sameKind(comment, translated) {
    if (translated.some((l) => l.includes('\n') || l.includes('\r'))) return false;
    if (comment.slashes) return translated.every((l) => l.startsWith('//') && !l.endsWith('\\'));
    const whole = translated.join('\n');
    return whole.startsWith('/*') && whole.endsWith('*/') && whole.length >= 4 && !whole.slice(2, -2).includes('*/');
}
