// A program's source as the page shows it: every line, numbered, with a mark
// in words under each line where the compiler inserts a conversion; and its
// printed lines, each tied to the source line that printed it and to the
// declarations its values come from. Everything is read from the program as
// conversions.mjs sees it and from what the program prints.

export const escape = (text) =>
    text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const code = (text) => `<code>${escape(text)}</code>`;

const kinds = {
    IntegralCast: 'integral conversion',
    IntegralToFloating: 'integral to floating',
    FloatingToIntegral: 'floating to integral',
    IntegralToBoolean: 'to bool',
    FloatingToBoolean: 'to bool',
    FloatingCast: 'floating-point conversion',
};
const kindOf = (c) =>
    c.promotion
        ? 'promotion of a variadic argument'
        : (kinds[c.castKind] ?? c.castKind.replace(/([a-z])([A-Z])/g, '$1 $2').toLowerCase());

// What the rule does to a value, as the lesson says it.
function ruleOf(c) {
    if (c.promotion) return `printf receives it as ${code(c.to)}; the value does not change.`;
    switch (c.castKind) {
        case 'FloatingToIntegral':
            return 'The fraction is dropped, toward zero.';
        case 'IntegralToBoolean':
        case 'FloatingToBoolean':
            return 'Zero becomes <code>false</code>, anything else <code>true</code>.';
        case 'IntegralToFloating':
            return 'Exact as long as the floating type has digits enough for the value.';
        case 'IntegralCast':
            return /^unsigned|^bool$/.test(c.toCanonical)
                ? 'An unsigned type keeps the value modulo 2<sup>n</sup>, n being its width in bits: the low n bits.'
                : 'The value stays as it is if the new type can hold it.';
        default:
            return '';
    }
}

// printf's format as a pattern for the line it prints: one group a conversion.
function formatPattern(format) {
    const conversion = /%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|j|z|t|L)?([diouxXcsfFeEgGp%])/g;
    const values = { c: '([\\s\\S])', s: '(.*?)', f: '(-?(?:\\d+\\.\\d*|inf|nan))', F: '(-?(?:\\d+\\.\\d*|INF|NAN))' };
    const literal = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    let pattern = '';
    let at = 0;
    for (const m of format.matchAll(conversion)) {
        pattern += literal(format.slice(at, m.index));
        pattern += m[1] === '%' ? '%' : (values[m[1]] ?? '(-?[0-9A-Za-z.+-]+)');
        at = m.index + m[0].length;
    }
    return new RegExp(`^${pattern}${literal(format.slice(at))}$`);
}

// Ties each printed line to the prints that wrote it (they run in source
// order: main has no branch) and splits it into the format's own text and
// the values it printed.
export function tieOutput(program, output) {
    const lines = output.split('\n');
    if (output.endsWith('\n')) lines.pop();
    const printed = lines.map((text) => ({ text, prints: [], parts: [{ text }] }));
    let at = 0;
    for (const print of program.prints) {
        const pieces = print.format.split('\n');
        pieces.forEach((piece, i) => {
            if ((piece !== '' || i < pieces.length - 1) && printed[at + i]) printed[at + i].prints.push(print);
        });
        if (pieces.length <= 2 && printed[at]) {
            const match = printed[at].text.match(formatPattern(pieces[0]));
            if (match && printed[at].prints.length === 1) {
                print.values = match.slice(1);
                printed[at].parts = splitByValues(pieces[0], match);
            }
        }
        at += pieces.length - 1;
    }
    return printed;
}

function splitByValues(format, match) {
    const parts = [];
    let rest = match[0];
    for (const value of match.slice(1)) {
        const at = rest.indexOf(value);
        if (at > 0) parts.push({ text: rest.slice(0, at) });
        parts.push({ value });
        rest = rest.slice(at + value.length);
    }
    if (rest) parts.push({ text: rest });
    return parts;
}

// The value printed for a variable, where a print passes it alone.
function printedValue(program, name) {
    for (const print of program.prints) {
        const i = print.args.findIndex((names) => names.length === 1 && names[0] === name);
        if (i !== -1 && print.values) return print.values[i];
    }
    return undefined;
}

function valueOf(program, c) {
    if (c.promotion || !c.target) return '';
    const declaration = program.declarations.find((d) => d.name === c.variable);
    const before = c.literal ?? declaration?.literal;
    let after = printedValue(program, c.target);
    // Numbers only: a character and its code say nothing of one another here.
    const number = /^[-+]?\.?\d/;
    if (!number.test(before ?? '') || !number.test(after ?? '')) return '';
    if (/Boolean$/.test(c.castKind)) after = `${after === '0' ? 'false' : 'true'}, printed as ${after}`;
    return before === after ? ` Here ${code(before)} stays ${code(after)}.` : ` Here ${code(before)} becomes ${code(after)}.`;
}

export function marksOf(program, c) {
    return `${code(c.text)}, converted from ${code(c.from)} to ${code(c.to)}: ${kindOf(c)}. ${ruleOf(c)}${valueOf(program, c)}`;
}

// The declarations a set of variables comes from, and theirs in turn.
function declarationLines(program, names, seen = new Set()) {
    const lines = [];
    for (const name of names) {
        if (seen.has(name)) continue;
        seen.add(name);
        const d = program.declarations.find((x) => x.name === name);
        if (d) lines.push(d.line, ...declarationLines(program, d.dependsOn, seen));
    }
    return lines;
}

// One source line with its conversions underlined, and the marks under it.
export function sourceLine(program, n, id, number) {
    const text = program.lines[n - 1];
    const here = program.conversions.filter((c) => c.line === n).sort((a, b) => a.column - b.column);
    let html = '';
    let at = 0;
    for (const c of here) {
        if (c.column < at) continue; // nested in one already underlined
        html += escape(text.slice(at, c.column));
        html += `<span class="converted">${escape(c.text)}</span>`;
        at = c.column + c.text.length;
    }
    html += escape(text.slice(at));
    const marks = here.length
        ? `<ul class="marks" aria-label="Conversions the compiler inserts on line ${n}">${here
              .map((c) => `<li>${marksOf(program, c)}</li>`)
              .join('')}</ul>`
        : '';
    return `<div class="line"${id ? ` id="${id}"` : ''}>${number}<code>${html}</code></div>${marks}`;
}

// The whole source beside what the program prints, each tied to the other.
export function programView(name, file, program, output, explanation) {
    const printed = tieOutput(program, output);
    const sourceId = (n) => `${name}-L${n}`;
    const outId = (k) => `${name}-out${k + 1}`;
    const tiesOfLine = new Map();
    const outputTies = printed.map((line, k) => {
        const lines = [...new Set([
            ...line.prints.map((p) => p.line),
            ...declarationLines(program, line.prints.flatMap((p) => p.args.flat())),
        ])].sort((a, b) => a - b);
        for (const n of lines) tiesOfLine.set(n, [...(tiesOfLine.get(n) ?? []), k]);
        return lines;
    });

    const source = program.lines
        .map((_, i) => {
            const n = i + 1;
            const ties = tiesOfLine.get(n);
            const number = ties
                ? `<a class="ln" href="#${outId(ties[0])}" data-ties="${ties.map(outId).join(' ')}" ` +
                  `aria-label="line ${n}, printed in output line ${ties.map((k) => k + 1).join(', ')}">${n}</a>`
                : `<span class="ln" aria-hidden="true">${n}</span>`;
            return sourceLine(program, n, sourceId(n), number);
        })
        .join('\n');

    const lines = printed
        .map((line, k) => {
            const ties = outputTies[k];
            const printedBy = line.prints[0]?.line ?? 1;
            const why = explanation(line.text) ?? `#${sourceId(printedBy)}`;
            return `<a class="out" id="${outId(k)}" href="#${sourceId(printedBy)}" ` +
                `data-ties="${ties.map(sourceId).join(' ')}" data-why="${escape(why)}" ` +
                `data-parts="${escape(JSON.stringify(line.parts))}">${escape(line.text)}</a>`;
        })
        .join('\n');
    const noLineEnd = output !== '' && !output.endsWith('\n') ? '<span class="no-line-end"> (no line end)</span>' : '';
    return `<div class="program" id="${name}">
<section class="source" aria-label="${escape(file)}, the source">
<p class="label"><a href="${escape(file)}">${escape(file)}</a></p>
<div class="code">
${source}
</div>
</section>
<section class="output" aria-label="What ${escape(name)} prints">
<p class="label">What it prints</p>
<pre class="expected"><code>${lines}${output.endsWith('\n') ? '\n' : ''}</code>${noLineEnd}</pre>
<div class="run" data-program="${escape(name)}" data-expected="${escape(output)}" data-predict></div>
</section>
</div>`;
}
