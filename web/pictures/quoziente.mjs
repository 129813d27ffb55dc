// Two integers divided as integers, which drops the remainder, and converted
// to double first, which keeps the fraction, and what %f prints of each.
import { arrow, margin, paragraph, picture, right, text, textWidth } from './svg.mjs';
import { declarationOf, value } from './read.mjs';
import { plain } from './words.mjs';

const program = 'quoziente';
const dividend = 'quoziente.cpp: dividendo';
const divisor = 'quoziente.cpp: divisore';
const printed = 'quoziente.out: 1';

// A division, its arrow and its result, on the line at <y>.
function division(operands, result, y) {
    const code = [operands[0], { text: ' / ' }, operands[1]].flat();
    const end = margin + textWidth(code, 'code');
    const from = Math.round(end + 12);
    return {
        body: [
            text(code, { x: margin, y, className: 'code' }),
            arrow([from, y - 5], [from + 48, y - 5], 'right'),
            text(result, { x: from + 60, y, className: 'code' }),
        ],
        from,
    };
}

export function quoziente(facts, say) {
    const [a, b] = [dividend, divisor].map((key) => declarationOf(facts, key).name);
    const operands = [value(facts, dividend), value(facts, divisor)];
    const quotient = value(facts, `${program}.cpp: ${a} / ${b}`);
    const remainder = value(facts, `${program}.cpp: ${a} % ${b}`);
    const exact = value(facts, `${program}.cpp: double(${a}) / double(${b})`);
    const shown = value(facts, printed);
    const numerator = value(facts, `${program}.cpp: ${a} / gcd(${a}, ${b})`);
    const denominator = value(facts, `${program}.cpp: ${b} / gcd(${a}, ${b})`);
    // The integer quotient stored in a double, as %f prints it: an integer
    // is exact in a double, and so are its six zeros after the point.
    const printedInteger = { text: Number(quotient.text).toFixed(6), number: true };
    // A whole number as C++ writes a double, 20.0.
    const asDouble = (number) => (/^-?\d+$/.test(number.text) ? [number, { text: '.0' }] : [number]);
    const doubles = operands.map(asDouble);
    const left = Number(remainder.text) === 0 ? 'none' : 'remainder';

    const body = [text(say('integers'), { x: margin, y: 30, className: 'muted' })];
    body.push(...division(operands, [quotient], 58).body);
    const lost = paragraph(say(`lost.${left}`, { remainder, printedInteger }), { y: 86, className: 'muted' });
    body.push(...lost.lines);
    let y = lost.bottom + 18;
    body.push(`<path class="wrong" d="M${margin} ${y} H${right}" stroke-dasharray="4 4" style="stroke-width:1"/>`);
    const heading = paragraph(say('doubles'), { y: y + 28, className: 'muted' });
    body.push(...heading.lines);
    y = heading.bottom + 28;
    const asDoubles = division(doubles, asDouble(exact), y);
    body.push(...asDoubles.body);
    y += 32;
    body.push(arrow([asDoubles.from, y - 5], [asDoubles.from + 48, y - 5], 'right'));
    body.push(text([{ text: '%f: ' }, shown], { x: asDoubles.from + 60, y, className: 'code' }));
    const kept = paragraph(say(`kept.${left}`, { numerator, denominator }), { y: y + 34, className: 'muted' });
    body.push(...kept.lines);

    const values = {
        dividend: operands[0],
        divisor: operands[1],
        quotient,
        remainder,
        dividendDouble: doubles[0],
        divisorDouble: doubles[1],
        exact: asDouble(exact),
        printed: shown,
    };
    return picture({ height: kept.bottom + 20, title: plain(say('title', values)), desc: plain(say(`desc.${left}`, values)), body });
}
