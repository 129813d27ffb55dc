// The student's page at work. It holds, for each program and each experiment,
// an empty <div class="run" data-program="..." data-expected="..."> and the
// program's module, compressed, in base64 (a page opened from disk may not
// fetch one). This module, which make_page.mjs bundles with what it imports
// into the page's one script:
// - puts a Run button in each place, and under it a region that shows exactly
//   what the program wrote and whether that is the expected output;
// - lets a student hide a program's printed lines and guess them first,
//   with a button above the source;
// - ties each printed line to the source lines it comes from, both ways.

import * as wasi from './wasi.mjs';
import * as outputView from './output_view.mjs';

async function moduleBytes(program) {
    const embedded = document.querySelector(`script[type="application/wasm+gzip"][data-program="${program}"]`);
    const packed = Uint8Array.from(atob(embedded.textContent.trim()), (c) => c.charCodeAt(0));
    const inflated = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(inflated).arrayBuffer());
}

const { element, stream, say } = outputView;

const visible = (text) => JSON.stringify(text).slice(1, -1);

// Where the printed text first differs from the expected, in words.
function verdict(printed, expected) {
    if (printed === expected) {
        return element('p', 'verdict same', say('page.same'));
    }
    let at = 0;
    while (at < printed.length && printed[at] === expected[at]) at++;
    const line = printed.slice(0, at).split('\n').length;
    const shown = (text) => (text === '' ? say('page.nothing') : `"${visible(text.slice(0, 12))}"`);
    return element('p', 'verdict differs',
        say('page.differs', { line, expected: shown(expected.slice(at)), printed: shown(printed.slice(at)) }));
}

// Marks each guess right or wrong, and links the explanation of its line.
function check(guesses, printed) {
    const lines = printed.split('\n');
    for (const guess of guesses.querySelectorAll('li')) {
        const k = Number(guess.dataset.line);
        const typed = [...guess.querySelectorAll('input')].map((input) => input.value.trim());
        const parts = JSON.parse(guess.dataset.parts);
        const wanted = parts.filter((p) => 'value' in p).map((p) => p.value);
        const right = lines[k] !== undefined && typed.join('\u0000') === wanted.join('\u0000');
        const why = element('a', '', say('page.why'));
        why.href = guess.dataset.why;
        guess.querySelector('.mark')?.remove();
        guess.append(
            element('span', `mark ${right ? 'right' : 'wrong'}`,
                right ? say('page.right') : say('page.wrong', { line: lines[k] ?? say('page.nothing') }), why),
        );
    }
}

async function show(place, result) {
    const program = place.dataset.program;
    const shown = [element('p', 'label', say('page.printed'))];
    try {
        const { stdout, stderr, status } = await wasi.run(await moduleBytes(program), program);
        const printed = new TextDecoder().decode(stdout);
        shown.push(stream(printed, 'stdout'), verdict(printed, place.dataset.expected));
        if (stderr.length > 0) {
            shown.push(element('p', 'stderr-label', say('page.stderr')),
                stream(new TextDecoder().decode(stderr), 'stderr'));
        }
        if (status !== 0) {
            shown.push(element('p', 'status', say('page.status', { status })));
        }
        const guesses = place.querySelector('.guesses');
        if (guesses) {
            check(guesses, printed);
            place.closest('.program, .experiment')?.classList.remove('predicting');
        }
    } catch (error) {
        // A module the page cannot run says why; a trap is a crash.
        const crashed = error instanceof WebAssembly.RuntimeError;
        shown.push(element('p', 'error', crashed ? say('page.crashed', { program, message: error.message }) : error.message));
    }
    result.replaceChildren(...shown);
}

// Hides the printed lines, the values the notes tell and any earlier
// output, and asks for each value the lines print, in boxes of one width
// (a width would tell the answer's length), each named by what it holds.
// Enter in a box runs the program and checks the guesses.
function predict(place, run) {
    const scope = place.closest('.program, .experiment');
    scope.classList.add('predicting');
    place.querySelector('.guesses')?.remove();
    place.querySelector('.result')?.replaceChildren();
    const list = element('ol', 'guesses');
    scope.querySelectorAll('pre.expected .out').forEach((line, k) => {
        const guess = element('li');
        guess.dataset.line = k;
        guess.dataset.parts = line.dataset.parts;
        guess.dataset.why = line.dataset.why;
        let field = 0;
        for (const part of JSON.parse(line.dataset.parts)) {
            if ('value' in part) {
                field += 1;
                const what = part.of || say('page.value', { n: field });
                const input = element('input');
                input.type = 'text';
                input.setAttribute('aria-label', say('page.box', { line: k + 1, what }));
                input.addEventListener('keydown', (event) => {
                    if (event.key === 'Enter') {
                        event.preventDefault();
                        run();
                    }
                });
                guess.append(element('label', 'box', element('span', 'what', what), input));
            } else {
                guess.append(element('code', '', part.text));
            }
        }
        list.append(guess);
    });
    place.prepend(element('fieldset', 'guesses',
        element('legend', '', say('page.guess')), list));
    list.querySelector('input')?.focus();
}

for (const place of document.querySelectorAll('div.run[data-program]')) {
    const program = place.dataset.program;
    const button = element('button', '', say('page.run'), element('code', '', program));
    button.type = 'button';
    const result = element('div', 'result');
    result.setAttribute('role', 'region');
    result.setAttribute('aria-label', say('page.region', { program }));
    result.setAttribute('aria-live', 'polite');
    const run = () => show(place, result);
    button.addEventListener('click', run);
    if ('predict' in place.dataset) {
        const guess = element('button', '', say('page.predict'));
        guess.type = 'button';
        guess.addEventListener('click', () => predict(place, run));
        // Above the source and its notes, which tell values (an
        // experiment's changed line has them too), and the printed
        // lines: a student reading down meets the choice first.
        place.closest('.program, .experiment').prepend(element('div', 'predict-first', guess));
    }
    place.append(element('div', 'buttons', button), result);
}

// The page printed as a worksheet for a class (print.css), then as it was.
document.getElementById('worksheet')?.addEventListener('click', () => {
    document.body.classList.add('worksheet');
    addEventListener('afterprint', () => document.body.classList.remove('worksheet'), { once: true });
    print();
});

// A printed line and the source lines it comes from light up together.
outputView.tieLines(document);
