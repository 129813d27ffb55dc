// The text a string literal holds, from the "value" clang's JSON AST gives
// it: the literal as clang writes it back, prefix and quotes included, with
// clang's own escapes (\n \a \\ \" and the like, \ooo in octal for every
// other byte that is not printable ASCII, \x with its hex digits for a
// wider unit, and "" between a \x and a digit that would run into it). It is
// not JSON: "perchè" comes as "perch\303\250". The units of a narrow literal
// are the bytes the program prints, read here as UTF-8.

const named = { a: 7, b: 8, f: 12, n: 10, r: 13, t: 9, v: 11, '\\': 92, '"': 34, "'": 39, '?': 63 };

export function stringOf(value) {
    const open = value.indexOf('"');
    const prefix = value.slice(0, open);
    const body = value.slice(open + 1, value.lastIndexOf('"'));
    const units = [];
    const text = new TextEncoder();
    for (let i = 0; i < body.length; ) {
        const c = body[i];
        if (c === '"' && body[i + 1] === '"') {
            i += 2;
        } else if (c !== '\\') {
            // Printable as it is; a wide literal's own characters come whole.
            const point = body.codePointAt(i);
            const char = String.fromCodePoint(point);
            if (prefix === '' || prefix === 'u8') units.push(...text.encode(char));
            else units.push(point);
            i += char.length;
        } else if (/[0-7]/.test(body[i + 1])) {
            const digits = body.slice(i + 1).match(/^[0-7]{1,3}/)[0];
            units.push(parseInt(digits, 8));
            i += 1 + digits.length;
        } else if (body[i + 1] === 'x') {
            const digits = body.slice(i + 2).match(/^[0-9A-Fa-f]*/)[0];
            units.push(parseInt(digits || '0', 16));
            i += 2 + digits.length;
        } else {
            units.push(named[body[i + 1]] ?? body.codePointAt(i + 1));
            i += 2;
        }
    }
    if (prefix === '' || prefix === 'u8') return new TextDecoder().decode(new Uint8Array(units));
    // A wide literal's units are UTF-16 (u, and L where wchar_t is 16 bits) or code points.
    return units.map((u) => (u <= 0x10ffff ? String.fromCodePoint(u) : '\ufffd')).join('');
}
