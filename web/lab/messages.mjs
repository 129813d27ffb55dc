// clang's messages, read line by line for the lab to show: each line with a
// place in the source file (file:line:column: severity: message), each
// linker's word for a name declared and never defined, which comes without a
// line and is given the line that uses the name, and the rest as it stands.

const placeIn = (file) => new RegExp(`^(${file.replace(/[.]/g, '\\.')}):(\\d+):(\\d+): (fatal error|error|warning|note): (.*)$`);
const undefinedSymbol = /^wasm-ld: error: .*undefined symbol: (.+)$/;

// The line of `source` that uses `symbol` first inside a function's braces,
// as a call does and a declaration does not, else the first that names it at
// all; undefined for a name that is not a plain one.
export function usedOn(source, symbol) {
    const name = symbol.replace(/\(.*$/, '').split('::').at(-1);
    if (!/^\w+$/.test(name)) return undefined;
    const use = new RegExp(`\\b${name}\\b`);
    let depth = 0;
    let first;
    for (const [i, line] of source.split('\n').entries()) {
        if (use.test(line)) {
            if (depth > 0) return i + 1;
            first ??= i + 1;
        }
        depth += (line.match(/\{/g) ?? []).length - (line.match(/\}/g) ?? []).length;
    }
    return first;
}

// Each line of `said`, as one of:
//   { kind: 'placed', file, line, column, severity, message, text } (a
//     severity as the editor names it: error, warning or info);
//   { kind: 'undefined', symbol, line, text };
//   { kind: 'text', text }.
export function messageLines(said, file, source = '') {
    const place = placeIn(file);
    return said.replace(/\n$/, '').split('\n').map((text) => {
        const symbol = text.match(undefinedSymbol)?.[1];
        const used = symbol && usedOn(source, symbol);
        if (used) return { kind: 'undefined', symbol, line: used, text };
        const m = text.match(place);
        if (!m) return { kind: 'text', text };
        const [, name, row, column, said, message] = m;
        const severity = { note: 'info', warning: 'warning' }[said] ?? 'error';
        return { kind: 'placed', file: name, line: Number(row), column: Number(column), said, severity, message, text };
    });
}
