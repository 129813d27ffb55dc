// What the page and the lab show alike: what a program wrote, and its printed
// lines tied to the source lines they come from. The page's script
// (page_controls.mjs) and the lab import it.

// The page's words, in its language (web/words/<language>.json): the
// page defines them before this script; the lab passes them to use().
let said = typeof words === 'object' ? words : null;
const use = (w) => {
    said = w;
};
// A text of the words with its {placeholders} filled.
const fill = (template, values = {}) => template.replace(/\{(\w+)\}/g, (all, key) => (key in values ? values[key] : all));
const say = (path, values) => fill(path.split('.').reduce((w, key) => w[key], said), values);

function element(tag, className, ...content) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    e.append(...content);
    return e;
}

// A control character that a terminal would act on (ESC, CR, BEL, NUL),
// shown as its picture from Unicode's Control Pictures: ␛, ␍, ␇, ␀.
// Line ends and tabs stay as they are. A run of them is one piece: forty
// thousand pieces, one per character, took WebKit 20 s to lay out.
const controls = /[\x00-\x08\x0b-\x1f\x7f]+/g;
const pictures = (run) => run.replace(/[^]/g, (c) => String.fromCharCode(c === '\x7f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
const visible = (text) =>
    text.split(new RegExp(`(${controls.source})`)).map((part, i) => (i % 2 ? element('span', 'control', pictures(part)) : part));

// The bytes as written, line ends included. A last line without its line
// end is marked after it, where a terminal's prompt would follow.
function stream(text, className) {
    // One piece at a time: a program may print tens of thousands of
    // control characters, more pieces than one call takes as arguments.
    const code = element('code', '');
    for (const piece of visible(text)) code.append(piece);
    const block = element('pre', className, code);
    if (text !== '' && !text.endsWith('\n')) {
        block.append(element('span', 'no-line-end', say('view.noLineEnd')));
    }
    return block;
}

// Selecting a tied line (a line number, or a printed line, with
// data-ties) lights it up with the lines it is tied to, within its
// program, and brings them into view. A printed line is a span, so that
// its text can be selected: a click that ends a selection ties nothing,
// and Enter or Space ties it from the keyboard. The lab ties its output
// box to its notes, which stand apart, within an element of class "ties".
function tieLines(root) {
    const tie = (link) => {
        const program = link.closest('.program, .ties');
        for (const lit of program.querySelectorAll('.tied')) lit.classList.remove('tied');
        const tied = link.dataset.ties.split(' ').map((id) => document.getElementById(id));
        for (const e of [link.closest('.line') ?? link, ...tied]) e?.classList.add('tied');
        tied[0]?.scrollIntoView({ block: 'nearest' });
    };
    root.addEventListener('click', (event) => {
        const link = event.target.closest('[data-ties]');
        if (!link || String(window.getSelection?.() ?? '') !== '') return;
        event.preventDefault();
        tie(link);
    });
    root.addEventListener('keydown', (event) => {
        const link = event.target.closest?.('span[data-ties]');
        if (!link || (event.key !== 'Enter' && event.key !== ' ')) return;
        event.preventDefault();
        tie(link);
    });
}

export { element, stream, tieLines, fill, say, use, controls, pictures };
