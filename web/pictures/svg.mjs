// The frame that every picture shares: its size, the card it is drawn on, the
// name and description a screen reader gives it, and one style whose colors
// read in the light scheme and in the dark one (tests/lesson/picture_contrast.mjs
// checks them). And the text on it: lines of pieces, where a piece that is a
// value says in data-value which value it is, as the lesson's text does.
import { escape } from '../model/program_view.mjs';
import { widthOf } from './measure.mjs';

// Narrow, with no text under 15 px: on a phone 360 px wide a picture in a
// list is shown 288 px wide, and its smallest text is still 9 px or more.
export const width = 440;
export const margin = 20;
export const right = width - margin;
export const lineHeight = 20;

const style = `  <style>
    .card { fill: #ffffff; stroke: #d0d7de; }
    text { font-family: ui-sans-serif, -apple-system, "Segoe UI", "DejaVu Sans", sans-serif; font-size: 16px; fill: #1f2328; }
    .code, .bit, .printed { font-family: ui-monospace, "SF Mono", Menlo, Consolas, "DejaVu Sans Mono", monospace; }
    .muted { fill: #59636e; font-size: 15px; }
    .kept { fill: #dafbe1; stroke: #1a7f37; }
    .dropped { fill: #f6f8fa; stroke: #818b98; }
    .byte { fill: #ddf4ff; stroke: #0969da; }
    text.gone { fill: #59636e; }
    .arrow { stroke: #0969da; stroke-width: 2; fill: none; }
    .head { fill: #0969da; }
    .axis { stroke: #59636e; stroke-width: 1.5; }
    .wrong { stroke: #cf222e; stroke-width: 2; }
    @media (prefers-color-scheme: dark) {
      .card { fill: #0d1117; stroke: #3d444d; }
      text { fill: #f0f6fc; }
      .muted { fill: #9198a1; }
      .kept { fill: #1a3d25; stroke: #3fb950; }
      .dropped { fill: #151b23; stroke: #6e7681; }
      .byte { fill: #0c2d6b; stroke: #4493f8; }
      text.gone { fill: #9198a1; }
      .arrow { stroke: #4493f8; }
      .head { fill: #4493f8; }
      .axis { stroke: #9198a1; }
      .wrong { stroke: #f85149; }
    }
  </style>`;

// A coordinate, without the noise of floating point.
export const at = (x) => String(Math.round(x * 10) / 10);

// The font that a class of text is drawn in, as the style above sets it.
export function fontOf(className = '') {
    const classes = className.split(' ');
    if (classes.some((c) => ['code', 'bit', 'printed'].includes(c))) return { size: 16, monospace: true };
    return { size: classes.includes('muted') ? 15 : 16, monospace: false };
}

export function attributes(object) {
    return Object.entries(object)
        .filter(([, value]) => value !== undefined && value !== '')
        .map(([name, value]) => ` ${name}="${escape(typeof value === 'number' ? at(value) : String(value))}"`)
        .join('');
}

// A value as prose sets it: a negative number with a minus sign, not a hyphen.
// Code, and the name and description, keep it as C++ writes it.
const prose = (piece) => (piece.number ? piece.text.replace(/^-/, '−') : piece.text);

// Pieces as the markup of a text: each value in a tspan that names its key.
export function markup(pieces, { code = false } = {}) {
    return pieces
        .map((piece) => {
            const text = escape(code ? piece.text : prose(piece));
            if (!piece.key) return text;
            return `<tspan${attributes({ 'data-value': piece.key, 'data-tried': piece.tried })}>${text}</tspan>`;
        })
        .join('');
}

export function textWidth(pieces, className) {
    const code = fontOf(className).monospace;
    return widthOf(pieces.map((p) => (code ? p.text : prose(p))).join(''), fontOf(className));
}

// One line of text.
export function text(pieces, { x, y, className, anchor, ...rest }) {
    const code = fontOf(className).monospace;
    return `<text${attributes({ x, y, 'text-anchor': anchor, class: className, ...rest })}>${markup(pieces, { code })}</text>`;
}

// Pieces broken into lines where the words break them (\n), and at spaces
// where a line would be wider than <room>; a value is never broken.
function wrap(pieces, room, className) {
    const lines = [];
    let words = [[]];
    const breakLines = () => {
        const start = lines.length;
        for (const word of words.filter((w) => w.length > 0)) {
            const line = lines.length > start ? lines.at(-1) : undefined;
            const longer = line && [...line, { text: ' ' }, ...word];
            if (line && textWidth(longer, className) <= room) lines[lines.length - 1] = longer;
            else lines.push(word);
        }
        words = [[]];
    };
    for (const piece of pieces) {
        (piece.key ? [piece.text] : piece.text.split('\n')).forEach((hard, h) => {
            if (h > 0) breakLines();
            (piece.key ? [hard] : hard.split(' ')).forEach((part, i) => {
                if (i > 0) words.push([]);
                if (part !== '') words.at(-1).push({ ...piece, text: part });
            });
        });
    }
    breakLines();
    // Neighbouring pieces of plain text as one.
    return lines.map((line) =>
        line.reduce((merged, piece) => {
            const last = merged.at(-1);
            if (last && !last.key && !piece.key && !last.number && !piece.number) last.text += piece.text;
            else merged.push({ ...piece });
            return merged;
        }, []));
}

// A sentence on as many lines as it needs, from <y> down: { lines, bottom },
// bottom the baseline of its last line.
export function paragraph(pieces, { x = margin, y, className, room = right - x }) {
    const lines = wrap(pieces, room, className).map((line, i) => text(line, { x, y: y + i * lineHeight, className }));
    return { lines, bottom: y + (lines.length - 1) * lineHeight };
}

// An arrow: its line and its head, which points <toward> 'right' or 'down'.
export function arrow(from, to, toward) {
    if (toward === 'right') {
        const [x, y] = [to[0], from[1]];
        return `<path class="arrow" d="M${at(from[0])} ${at(y)} H${at(x - 6)}"/>` +
            `<path class="head" d="M${at(x - 8)} ${at(y - 5)} L${at(x)} ${at(y)} L${at(x - 8)} ${at(y + 5)} Z"/>`;
    }
    const [x, y] = [from[0], to[1]];
    return `<path class="arrow" d="M${at(x)} ${at(from[1])} V${at(y - 6)}"/>` +
        `<path class="head" d="M${at(x - 5)} ${at(y - 8)} L${at(x + 5)} ${at(y - 8)} L${at(x)} ${at(y)} Z"/>`;
}

export function picture({ height, title, desc, body }) {
    return [
        `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${at(height)}" viewBox="0 0 ${width} ${at(height)}" role="img" aria-labelledby="title desc">`,
        `  <title id="title">${escape(title)}</title>`,
        `  <desc id="desc">${escape(desc)}</desc>`,
        style,
        `  <rect class="card" x="0.5" y="0.5" width="${width - 1}" height="${at(height - 1)}" rx="8"/>`,
        ...body.map((line) => `  ${line}`),
        '</svg>',
        '',
    ].join('\n');
}
