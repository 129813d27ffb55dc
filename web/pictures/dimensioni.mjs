// Each line that dimensioni prints, with the type whose size it prints and
// one box for each byte of it.
import { attributes, margin, paragraph, picture, right, text, textWidth } from './svg.mjs';
import { printedLine, value } from './read.mjs';
import { plain } from './words.mjs';

const program = 'dimensioni';
const box = { size: 20, step: 23, gap: 12, line: 26 };

// The sizes that line <n> prints: each value whose variable is initialized
// by sizeof, with the type it measures.
function rowOf(facts, n) {
    const line = printedLine(facts, program, n);
    const sizes = line.values
        .filter((v) => v.declaration?.sizeOf)
        .map((v) => ({ type: v.declaration.sizeOf, size: value(facts, `${program}.out: ${n}:${v.word}`), word: v.word }));
    // The line as printed, each size in it marked with where it comes from.
    const printed = line.text.split(' ').flatMap((word, i) => {
        const size = sizes.find((s) => s.word === i + 1);
        return [...(i > 0 ? [{ text: ' ' }] : []), size ? size.size : { text: word }];
    });
    return { n, printed, sizes };
}

// One box a byte from <x>, each type's boxes apart; a type whose boxes do
// not fit on the line goes on the next.
function boxes(sizes, x, y) {
    const drawn = [];
    let [bx, by] = [x, y];
    for (const { size } of sizes) {
        const count = Number(size.text);
        if (bx > x && bx + count * box.step - 3 > right) [bx, by] = [x, by + box.line];
        for (let k = 0; k < count; k++) {
            drawn.push(`<rect${attributes({ class: 'byte', x: bx, y: by, width: box.size, height: box.size, rx: 3 })}/>`);
            bx += box.step;
        }
        bx += box.gap;
    }
    return { drawn, bottom: by };
}

export function dimensioni(facts, say) {
    const { output } = facts.programs[program];
    const count = output.replace(/\n$/, '').split('\n').length;
    const rows = Array.from({ length: count }, (_, k) => rowOf(facts, k + 1));
    const printedHeading = say('printed');
    const widest = Math.max(textWidth(printedHeading, 'muted'), ...rows.map((r) => textWidth(r.printed, 'printed')));
    const typeX = Math.round(margin + widest + 9);

    const body = [
        text(printedHeading, { x: margin, y: 30, className: 'muted' }) +
            text(say('types'), { x: typeX, y: 30, className: 'muted' }),
    ];
    let y = 58;
    for (const row of rows) {
        const drawn = boxes(row.sizes, typeX, y + 8);
        const types = row.sizes.map((s) => s.type).join(', ');
        body.push(`<g class="row" data-line="${row.n}">` +
            text(row.printed, { x: margin, y, className: 'printed' }) +
            (types ? text([{ text: types }], { x: typeX, y, className: 'code' }) : '') +
            drawn.drawn.join('') + '</g>');
        y = drawn.bottom + 48;
    }
    const footer = paragraph(say('footer'), { y: y + 2, className: 'muted' });
    body.push(...footer.lines);

    const last = rows.filter((r) => r.sizes.length > 0).at(-1);
    const phrases = rows.filter((r) => r.sizes.length > 0).map((row) => {
        const sizes = row.sizes.map((s) => plain(say('size', { type: s.type, size: s.size })));
        if (sizes.length === 1) return sizes[0];
        const values = { line: row.n, sizes: say.list(sizes) };
        return plain(say(row === last ? 'sizesOnLastLine' : 'sizesOnLine', values));
    });
    return picture({
        height: footer.bottom + 20,
        title: plain(say('title', { program })),
        desc: plain(say('desc', { program, sizes: say.list(phrases) })),
        body,
    });
}
