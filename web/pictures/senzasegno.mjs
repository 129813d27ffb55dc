// An integer converted to a narrower unsigned type and to bool: its bits, a
// row a byte from the highest, of which the unsigned type keeps the low ones
// and drops the rest, and bool, which tests them all.
import { bitsOf } from '../model/values.mjs';
import { arrow, attributes, margin, paragraph, picture, right, text, textWidth } from './svg.mjs';
import { declarationOf, printedLine, sourceLineOf, value, widthInBits } from './read.mjs';
import { plain } from './words.mjs';

const program = 'conversioni';
const integer = 'conversioni.cpp: trecento';
const keptLine = 4; // the line that prints it converted to the unsigned type
const testedLine = 5; // and to bool

const cell = { x: 100, step: 24, width: 22, height: 26, row: 32 };
const label = 300;

// A row of bits from <y>, kept or dropped.
function row(bits, y, kept) {
    return [...bits].map((bit, j) => {
        const x = cell.x + j * cell.step;
        return `<rect${attributes({ class: kept ? 'kept' : 'dropped', x, y, width: cell.width, height: cell.height, rx: 3 })}/>` +
            text([{ text: bit }], { x: x + cell.width / 2, y: y + 19, anchor: 'middle', className: kept ? 'bit' : 'bit gone' });
    });
}

export function senzasegno(facts, say) {
    const source = declarationOf(facts, integer);
    const keptBy = printedLine(facts, program, keptLine).values[0].declaration;
    const testedBy = printedLine(facts, program, testedLine).values[0].declaration;
    const bits = widthInBits(source.type);
    const keptBits = widthInBits(keptBy.type);
    const modulus = 2 ** keptBits;
    const number = value(facts, integer);
    const kept = value(facts, `${program}.out: ${keptLine}`);
    const tested = value(facts, `${program}.out: ${testedLine}`);
    // What the conversion takes away: the value less its remainder modulo
    // 2^n, counted up from zero as the conversion counts it, not as % does.
    const name = source.name;
    const dropped = value(facts, `${program}.cpp: ${name} - (${name} % ${modulus} + ${modulus}) % ${modulus}`);
    const all = bitsOf(Number(number.text), bits);
    const low = bitsOf(Number(kept.text), keptBits);
    const bytes = all.match(/.{8}/g);
    const keptBytes = keptBits / 8;
    const zero = Number(number.text) === 0 ? 'zero' : 'nonzero';

    const body = [
        text([{ text: `${source.type} ${name} = ` }, number, { text: ';' }], { x: margin, y: 32, className: 'code' }),
        ...paragraph(say('bits', { bits }), { y: 58, className: 'muted' }).lines,
        `<g${attributes({ 'data-bits': integer })}>`,
    ];
    // The value of what is dropped, beside the one dropped byte that holds
    // any of it, where it fits.
    const holding = bytes.slice(0, -keptBytes).filter((byte) => /1/.test(byte));
    const droppedValue = say('droppedValue', { value: dropped });
    const valueFits = holding.length === 1 && label + textWidth(droppedValue, 'muted') <= right;
    let y = 72;
    bytes.forEach((byte, r) => {
        const index = bytes.length - 1 - r;
        const isKept = index < keptBytes;
        body.push(text(say('byte', { index }), { x: margin, y: y + 19, className: 'muted' }));
        body.push(...row(byte, y, isKept));
        let note;
        if (index === 0) note = say('kept', { value: kept });
        else if (!isKept) note = valueFits && byte === holding[0] ? droppedValue : say('dropped');
        if (note) body.push(text(note, { x: label, y: y + 19, className: 'muted' }));
        y += cell.row;
    });
    body.push('</g>');
    const middle = cell.x + (8 * cell.step) / 2 - 1;
    body.push(arrow([middle, y + 2], [middle, y + 26], 'down'));
    y += 50;
    body.push(text([{ text: sourceLineOf(facts, program, keptBy) }], { x: margin, y, className: 'code' }));
    y += 12;
    body.push(`<g${attributes({ 'data-bits': `${program}.out: ${keptLine}` })}>`);
    for (const byte of low.match(/.{8}/g)) {
        body.push(...row(byte, y, true));
        y += cell.row;
    }
    body.push('</g>');
    body.push(text([{ text: '= ' }, kept], { x: label, y: y - cell.row + 19 }));
    const modulo = paragraph(
        say('modulo', { keptBits, value: number, dropped, kept, modulus, largest: modulus - 1 }),
        { y: y - cell.row + 54, className: 'muted' });
    body.push(...modulo.lines);
    y = modulo.bottom + 36;
    body.push(text([{ text: sourceLineOf(facts, program, testedBy) }], { x: margin, y, className: 'code' }));
    const bool = paragraph(say(`bool.${zero}`, { bits, tested }), { y: y + 26 });
    body.push(...bool.lines);

    const values = {
        value: number,
        bits,
        allBits: all.match(/.{8}/g).join(' '),
        keptType: keptBy.type,
        keptBits,
        lowBits: low.match(/.{8}/g).join(' '),
        kept,
        testedType: testedBy.type,
        tested,
    };
    return picture({
        height: bool.bottom + 20,
        title: plain(say('title', values)),
        desc: plain(say(`desc.${zero}`, values)),
        body,
    });
}
