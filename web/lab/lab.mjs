// The lab: a student picks a program or an experiment, edits it, and presses
// Build and run. clang, itself WebAssembly, compiles it in a worker
// (compile.worker.mjs); clang's messages are shown as it words them and on
// their lines in the editor; the module runs in a worker of its own
// (run.worker.js, through the page's WASI layer), which is ended when it
// runs too long; and the source is shown with the conversions that clang's
// AST of it holds, as the page shows the programs.
import { readProgram } from '../model/program.mjs';
import { escape, programView } from '../model/program_view.mjs';
import { createEditor, goTo, setText, showDiagnostics, textOf } from './editor.mjs';
import outputView from '../runtime/output_view.js';
import words from '../words/en.json';

const { element, stream } = outputView;
outputView.use(words);

const timeLimit = 5; // seconds a program may run, from its first instruction
const outputLimit = 100_000; // bytes a program may print
// What a program finds in its environment, as a terminal would give it some.
const environment = { HOME: '/home/student', USER: 'student', LANG: 'C.UTF-8' };

const $ = (selector) => document.querySelector(selector);
const stored = (name) => `aritmetica-lab:${name}`;

const seconds = (s) => `${s.toFixed(s < 10 ? 1 : 0)} s`;
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(0)} MB`;

const lab = await (await fetch('lab.json')).json();
$('.not-served')?.remove();
$('#flags').textContent = ['clang++', ...lab.flags].join(' ');
$('#version').textContent = lab.clang.llvm;
$('#download-size').textContent = `about ${megabytes(lab.clang.packed)}`;
$('#time-limit').textContent = timeLimit;
$('#output-limit').textContent = outputLimit;
$('#environment').textContent = Object.entries(environment).map(([k, v]) => `${k}=${v}`).join(' ');

// The lab's files, kept by a service worker for a visit without a network
// (sw.js). Browsers offer service workers to HTTPS and to this computer
// (localhost) only.
navigator.serviceWorker?.register('sw.js').catch(() => {});
let controlled = navigator.serviceWorker?.controller !== null && navigator.serviceWorker?.controller !== undefined;
navigator.serviceWorker?.addEventListener('controllerchange', () => {
    // A newer lab took over: this page is the older one until a reload.
    if (controlled) $('#updated').hidden = false;
    controlled = true;
});

const programs = new Map(lab.programs.map((p) => [p.name, p]));
const picker = $('#program');
for (const p of lab.programs) {
    picker.append(Object.assign(element('option', '', p.label), { value: p.name }));
}
let current = programs.get(localStorage.getItem(stored('picked'))) ?? lab.programs[0];
picker.value = current.name;

function showKept() {
    $('#kept').hidden = localStorage.getItem(stored(current.name)) === null;
}

const editor = createEditor(
    $('#editor'),
    localStorage.getItem(stored(current.name)) ?? current.source,
    (text) => {
        // Kept in this browser, so that a reload loses nothing.
        if (text === current.source) localStorage.removeItem(stored(current.name));
        else localStorage.setItem(stored(current.name), text);
        showKept();
    },
    'The program, to edit',
);
showKept();

picker.addEventListener('change', () => {
    current = programs.get(picker.value);
    localStorage.setItem(stored('picked'), current.name);
    setText(editor, localStorage.getItem(stored(current.name)) ?? current.source);
    showDiagnostics(editor, []);
    for (const part of ['#messages', '#result', '#marks']) $(part).replaceChildren();
    showKept();
});
$('#original').addEventListener('click', () => {
    setText(editor, current.source);
    localStorage.removeItem(stored(current.name));
    showKept();
});

// The compiler stays loaded in its worker between builds; it starts loading
// as the page opens.
const compiler = new Worker('compile.worker.js', { type: 'module' });
let build = null;
const say = (text) => {
    $('#status .text').textContent = text;
};
compiler.onmessage = ({ data }) => {
    if (data.type === 'progress') {
        const bar = $('#status progress');
        bar.hidden = data.done >= data.total;
        bar.max = data.total;
        bar.value = data.done;
        const percent = Math.floor((100 * data.done) / data.total);
        // Said only while bytes come from the server: a second visit takes
        // the compiler from the browser's own copy.
        if (data.done >= data.total) say('Starting the compiler...');
        else if (data.downloading) say(`Downloading the compiler, ${megabytes(data.total)}, the first time only: ${percent} %`);
        else if (data.downloading === false) say(`Loading the compiler from this browser's copy: ${percent} %`);
        else say(`Loading the compiler: ${percent} %`);
    } else if (data.type === 'ready') {
        $('#status progress').hidden = true;
        $('#status').dataset.ready = data.seconds.toFixed(2);
        $('#status').dataset.downloaded = data.downloaded;
        $('#status').dataset.kept = data.kept;
        if (!build) say(`The compiler is ready (it took ${seconds(data.seconds)}).`);
        else say('Compiling...');
    } else if (data.type === 'warm') {
        $('#status').dataset.warm = 'true';
    } else if (data.type === 'failed' && !build) {
        say(`The compiler could not load: ${data.error}`);
    } else if (build?.id === data.id) {
        if (data.type === 'marks') marked(data);
        else built(data);
    }
};
compiler.postMessage({ type: 'load', flags: lab.flags, cache: lab.cache.compiler });
// A browser that cannot start the compiler's worker says why.
compiler.onerror = (event) => {
    $('#result').replaceChildren(element('p', 'error', `The compiler could not start: ${event.message ?? 'its worker failed'}`));
    $('#build').disabled = true;
};

// clang's messages as it words them, each place a link to its line.
function showMessages(text, file) {
    const place = new RegExp(`^(${file.replace(/[.]/g, '\\.')}):(\\d+):(\\d+): (fatal error|error|warning|note): (.*)$`);
    const diagnostics = [];
    const pre = element('pre', 'messages');
    for (const line of text.replace(/\n$/, '').split('\n')) {
        const m = line.match(place);
        if (m) {
            const [, name, row, column, severity, message] = m;
            const d = { line: Number(row), column: Number(column), message: `${severity}: ${message}` };
            d.severity = { note: 'info', warning: 'warning' }[severity] ?? 'error';
            diagnostics.push(d);
            const link = element('a', 'at', `${name}:${row}:${column}`);
            link.href = '#editor';
            link.dataset.line = row;
            link.dataset.column = column;
            link.addEventListener('click', (event) => {
                event.preventDefault();
                goTo(editor, d.line, d.column);
            });
            pre.append(element('span', `diagnostic ${d.severity}`, link, `: ${severity}: ${message}`), '\n');
        } else {
            pre.append(`${line}\n`);
        }
    }
    showDiagnostics(editor, diagnostics);
    const shown = diagnostics.filter((d) => d.severity !== 'info');
    const heading = element('p', 'label', shown.length ? 'What clang said:' : '');
    $('#messages').replaceChildren(...(text ? [heading, pre] : []));
}

// A build is done once its program has run and its marks have come.
function finish(summary) {
    if (summary) build.summary = summary;
    if (build.declarations === undefined || !build.summary) return;
    if (build.printed !== undefined) {
        showMarks(build.declarations && readProgram(build.declarations, build.source), build.printed, build.mainOnly);
    }
    $('#build').disabled = false;
    $('#status .text').textContent = build.summary;
    const status = $('#status');
    status.dataset.state = 'done';
    status.dataset.firstResult = ((build.firstResult - build.pressed) / 1000).toFixed(2);
    status.dataset.buildSeconds = build.seconds?.toFixed(2) ?? '';
    build = null;
}

function marked({ declarations, mainOnly }) {
    build.declarations = declarations;
    build.mainOnly = mainOnly;
    finish();
}

function built(data) {
    if (data.type === 'failed') {
        $('#result').replaceChildren(element('p', 'error', `The compiler failed: ${data.error}`));
        build.firstResult = performance.now();
        build.declarations = null;
        finish('The compiler failed.');
        return;
    }
    showMessages(data.messages, build.file);
    build.seconds = data.seconds;
    const took = `Built in ${seconds(data.seconds)}`;
    if (data.status !== 0) {
        build.firstResult = performance.now();
        $('#result').replaceChildren(element('p', 'error', 'clang found errors: nothing was built. Your edit is kept.'));
        finish(`${took}: clang stopped at errors.`);
        return;
    }
    run(data.module, (result) => {
        build.firstResult = performance.now();
        const printed = result.stdout ? new TextDecoder().decode(result.stdout) : '';
        build.printed = printed;
        const shown = [element('p', 'label', 'Printed in this browser:'), stream(printed, 'stdout')];
        if (result.cut) shown.push(element('p', 'note', `Cut: the program printed more than ${outputLimit} bytes, so it was stopped, and only the first ${outputLimit} are shown.`));
        if (result.stopped) shown.push(element('p', 'error', `Stopped: the program ran for more than ${timeLimit} s, so the lab ended it (the time counts its run alone, not building or loading it). Does it loop without end?`));
        if (result.error) shown.push(element('p', 'error', result.crashed ? `${build.name} crashed: ${result.error}` : result.error));
        if (result.stderr?.length) {
            shown.push(element('p', 'stderr-label', 'Standard error:'), stream(new TextDecoder().decode(result.stderr), 'stderr'));
        }
        if (typeof result.status === 'number' && result.status !== 0) shown.push(element('p', 'status', `Exit status: ${result.status}`));
        $('#result').replaceChildren(...shown);
        finish(`${took}; ran in ${seconds(result.seconds ?? 0)}.`);
    });
}

// The arguments typed, split as a shell splits them: at spaces, but not
// inside quotes.
function argumentsOf(text) {
    return [...text.matchAll(/"([^"]*)"|'([^']*)'|(\S+)/g)].map((m) => m[1] ?? m[2] ?? m[3]);
}

// Each run in a fresh worker, ended if the program runs too long: the time
// counts from the program's first instruction, which the worker reports
// once the browser has compiled and instantiated the module.
function run(module, done) {
    const runner = new Worker('run.worker.js');
    let timer;
    let started;
    say('Starting the program...');
    const end = (result) => {
        clearTimeout(timer);
        runner.terminate();
        done(result);
    };
    runner.onmessage = ({ data }) => {
        if (data.type === 'started') {
            started = performance.now();
            say('Running...');
            timer = setTimeout(() => end({ stopped: true, seconds: (performance.now() - started) / 1000 }), timeLimit * 1000);
        } else {
            end({ seconds: started === undefined ? 0 : (performance.now() - started) / 1000, ...data });
        }
    };
    runner.onerror = (event) => end({ error: event.message });
    runner.postMessage({
        module,
        name: build.name,
        outputLimit,
        stdin: $('#stdin').value,
        args: argumentsOf($('#arguments').value),
        env: environment,
    }, [module]);
}

// The source as clang saw it, with its conversions, beside what it printed.
function showMarks(program, printed, mainOnly) {
    if (!program) {
        $('#marks').replaceChildren();
        return;
    }
    const view = programView('lab', build.file, program, printed, () => undefined, words);
    $('#marks').innerHTML =
        `<h2>The conversions clang inserts in your ${escape(build.file)}</h2>` +
        '<p>Each note under a line is an implicit conversion in clang\'s own view of the source you built. ' +
        'Select a printed line to light up the lines it comes from.</p>' +
        (mainOnly
            ? '<p class="note">The notes cover main alone here: the lab reads the other functions where the file opens ' +
              'with its #include lines alone.</p>'
            : '') +
        view;
    $('#marks .run')?.remove();
    const label = $('#marks .source .label a');
    label?.replaceWith(element('span', '', label.textContent));
}

$('#build').addEventListener('click', () => {
    if (build) return;
    const source = textOf(editor);
    build = { id: Math.random(), pressed: performance.now(), source, name: current.program, file: `${current.program}.cpp` };
    $('#build').disabled = true;
    $('#status').dataset.state = 'building';
    if ($('#status progress').hidden) say('Compiling...');
    compiler.postMessage({ type: 'build', id: build.id, file: build.file, source, flags: lab.flags, cache: lab.cache.compiler });
});

// A printed line and the source lines it comes from light up together, as on the page.
outputView.tieLines(document);
