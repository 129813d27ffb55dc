// A float converted to an integer: f, and f as the lesson's experiment on it
// has it, each on a number line of the integers around it, with an arrow to
// what the program prints and a cross on the integer it never gives, the one
// away from zero.
import { at, margin, paragraph, picture, text } from './svg.mjs';
import { declarationOf, number, printedLine, sourceLineOf, value } from './read.mjs';
import { plain } from './words.mjs';

const program = 'conversioni';
const f = 'conversioni.cpp: f';
const printed = 3; // the line that prints f converted

// How the source writes a number of the type: 10.5F for a float.
const suffixes = { float: 'F', 'long double': 'L' };

// Four ticks, 120 apart: the integers on either side of the value, and one
// more beyond each.
function numberLine(y, point, result, say) {
    const low = Math.floor(Number(point.text));
    const ticks = [low - 1, low, low + 1, low + 2];
    const x = (n) => 40 + (n - ticks[0]) * 120;
    const to = ticks.indexOf(Number(result.text));
    if (to === -1) throw new Error(`programs/${program}.out prints ${result.text} for ${point.text}: not next to it`);
    const never = Number(result.text) === low ? low + 1 : low;
    const [px, rx, nx] = [x(Number(point.text)), x(ticks[to]), x(never)];
    const body = [`<path class="axis" d="M30 ${at(y)} H410"/>`];
    for (const tick of ticks) {
        body.push(`<path class="axis" d="M${at(x(tick))} ${at(y - 8)} V${at(y + 8)}"/>` +
                  text([number(tick)], { x: x(tick), y: y + 28, anchor: 'middle' }));
    }
    body.push(`<circle class="head" cx="${at(px)}" cy="${at(y)}" r="5"/>` +
              text([{ text: `${point.name} = ` }, point], { x: px, y: y - 52, anchor: 'middle', className: 'code' }));
    if (px !== rx) {
        body.push(`<path class="arrow" d="M${at(px)} ${at(y - 10)} Q${at((px + rx) / 2)} ${at(y - 42)} ${at(rx)} ${at(y - 16)}"/>` +
                  `<path class="head" d="M${at(rx)} ${at(y - 7)} L${at(rx - 5)} ${at(y - 17)} L${at(rx + 5)} ${at(y - 17)} Z"/>`);
    }
    body.push(text([{ text: `${result.name} = ` }, result], { x: rx, y: y + 54, anchor: 'middle', className: 'code' }));
    body.push(`<path class="wrong" d="M${at(nx - 7)} ${at(y + 38)} L${at(nx + 7)} ${at(y + 52)} M${at(nx + 7)} ${at(y + 38)} L${at(nx - 7)} ${at(y + 52)}"/>` +
              text(say('never', { integer: number(never) }), { x: nx, y: y + 72, anchor: 'middle', className: 'muted' }));
    return { body, never: number(never) };
}

export function troncamento(facts, say) {
    const source = declarationOf(facts, f);
    const line = printedLine(facts, program, printed);
    const target = line.values[0].declaration;
    const suffix = { text: suffixes[source.type] ?? '' };
    // f as the source writes it, hyphen and suffix: code, even among words.
    const literal = (piece) => [{ ...piece, number: false }, suffix];
    const cases = ['', source.name].map((tried) => ({
        point: { ...value(facts, f, tried), name: source.name },
        result: { ...value(facts, `${program}.out: ${printed}`, tried), name: target.name },
    }));
    const [given, changed] = cases;

    const body = [text([{ text: sourceLineOf(facts, program, target) }], { x: margin, y: 30, className: 'code' })];
    const withValues = paragraph(
        say('values', { variable: source.name, value: literal(given.point), tried: literal(changed.point) }),
        { y: 54, className: 'muted' });
    body.push(...withValues.lines);
    let y = withValues.bottom + 76;
    const nevers = [];
    for (const { point, result } of cases) {
        const drawn = numberLine(y, point, result, say);
        body.push(...drawn.body);
        nevers.push(drawn.never);
        y += 160;
    }
    const footer = paragraph(say('footer'), { y: y - 54, className: 'muted' });
    body.push(...footer.lines);

    const values = {
        type: target.type,
        sourceType: source.type,
        value: given.point,
        result: given.result,
        never: nevers[0],
        tried: changed.point,
        triedResult: changed.result,
        triedNever: nevers[1],
    };
    return picture({ height: footer.bottom + 20, title: plain(say('title', values)), desc: plain(say('desc', values)), body });
}
