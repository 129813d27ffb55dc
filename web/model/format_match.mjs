// Whether a text is what printf formats print, and the values in it. A
// RegExp with a lazy group a %s backtracks without end where a format has
// several and the text is long; this walks the format's pieces instead,
// each piece at each place of the text tried once (a place where the rest
// cannot match is remembered), and gives up, as no match, past a bound on
// its steps. It tries the pieces in a RegExp's order: a %s as short as it
// can be, a number as long as it can be, so that the values are the ones
// that /^(.*?)...$/ would give.

// printf's conversions, as in the formats the programs write.
const conversion = /%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|j|z|t|L)?([diouxXcsfFeEgGp%])/g;

// The steps one match may take: ample for any output the lab lets a
// program print (100 000 bytes), tied line by line, in a few milliseconds.
const stepLimit = 1_000_000;

// The pieces of formats, one after another: { text } to print as it is, or
// { value } with the conversion's letter.
export function piecesOf(formats) {
    const pieces = [];
    for (const format of formats) {
        let at = 0;
        for (const m of format.matchAll(conversion)) {
            pieces.push({ text: format.slice(at, m.index) });
            pieces.push(m[1] === '%' ? { text: '%' } : { value: m[1] });
            at = m.index + m[0].length;
        }
        pieces.push({ text: format.slice(at) });
    }
    return pieces.filter((p) => p.text !== '');
}

// What RegExp's . stops at.
const lineEnd = /[\n\r\u2028\u2029]/;
const isDigit = (c) => c >= '0' && c <= '9';
const numberChar = /[0-9A-Za-z.+-]/;

// The ends a value that starts at <from> may have, in the order to try:
// { next, last, step }, every end from next to last, or null for none.
const range = (next, last) => ({ next, last, step: next <= last ? 1 : -1 });
function endsOf(letter, text, from) {
    if (letter === 'c') return from < text.length ? range(from + 1, from + 1) : null;
    if (letter === 's') {
        // As short as it can be, up to the line's end.
        let end = from;
        while (end < text.length && !lineEnd.test(text[end])) end++;
        return range(from, end);
    }
    if (letter === 'f' || letter === 'F') {
        // -?(\d+\.\d*|inf|nan): the digits after the point, as many as can be.
        let at = text[from] === '-' ? from + 1 : from;
        if (!isDigit(text[at] ?? '')) {
            const words = letter === 'f' ? ['inf', 'nan'] : ['INF', 'NAN'];
            return words.includes(text.slice(at, at + 3)) ? range(at + 3, at + 3) : null;
        }
        while (isDigit(text[at] ?? '')) at++;
        if (text[at] !== '.') return null;
        let end = at + 1;
        while (isDigit(text[end] ?? '')) end++;
        return range(end, at + 1);
    }
    // -?[0-9A-Za-z.+-]+: as long as it can be.
    let end = from;
    while (end < text.length && numberChar.test(text[end])) end++;
    return end > from ? range(end, from + 1) : null;
}

// The values that <pieces> print as the whole <text>, each a string, or
// null where they cannot print it or the steps run out.
export function matchPieces(pieces, text) {
    const failed = new Set();
    const keyOf = (i, at) => i * (text.length + 1) + at;
    // A frame a piece placed: where it starts, its end now, the ends left.
    const stack = [];
    let steps = 0;
    let i = 0;
    let at = 0;
    for (;;) {
        if (++steps > stepLimit) return null;
        let ends = null;
        if (i === pieces.length) {
            if (at === text.length) break;
        } else if (!failed.has(keyOf(i, at))) {
            const piece = pieces[i];
            if (!('text' in piece)) ends = endsOf(piece.value, text, at);
            else if (text.startsWith(piece.text, at)) ends = range(at + piece.text.length, at + piece.text.length);
        }
        if (ends) {
            steps += Math.abs(ends.last - ends.next);
            stack.push({ i, at, ...ends });
        } else {
            // Back to the last piece with an end left to try.
            while (stack.length && stack.at(-1).next === stack.at(-1).last + stack.at(-1).step) {
                const done = stack.pop();
                failed.add(keyOf(done.i, done.at));
            }
            if (stack.length === 0) return null;
        }
        const top = stack.at(-1);
        top.end = top.next;
        top.next += top.step;
        i = top.i + 1;
        at = top.end;
    }
    return stack.filter((frame) => 'value' in pieces[frame.i]).map((frame) => text.slice(frame.at, frame.end));
}
