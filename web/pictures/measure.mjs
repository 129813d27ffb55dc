// How wide a text is drawn, so that what follows a text is placed after it,
// and a sentence is broken into lines that stay on the card. The widths are
// those of DejaVu Sans and DejaVu Sans Mono, the fonts that the pictures'
// style names last before the generic ones and the widest of those it names:
// in another, the text only ends sooner.

// DejaVu Sans's advance of each character from ' ' to '~', in thousandths
// of an em.
const sans = [
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337, 636, 636, 636, 636, 636, 636, 636, 636,
    636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 295, 656, 557, 863, 748, 787,
    603, 787, 695, 635, 611, 732, 684, 989, 685, 611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352, 635,
    634, 278, 278, 579, 278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838,
];
const mono = 602;
const other = { '−': 838 };

function advance(character) {
    const code = character.codePointAt(0);
    if (code >= 32 && code < 127) return sans[code - 32];
    if (other[character] !== undefined) return other[character];
    // A letter with an accent is as wide as the letter.
    const base = character.normalize('NFD')[0];
    return base !== character ? advance(base) : 1000;
}

// The width of <text> in pixels, at <size> px, in the monospace font or not.
export function widthOf(text, { size, monospace = false }) {
    let thousandths = 0;
    for (const character of text) thousandths += monospace ? mono : advance(character);
    return (thousandths * size) / 1000;
}
