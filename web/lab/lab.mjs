// The lab: a student picks a program, an experiment or an exercise, edits
// it, and presses Build and run. clang, itself WebAssembly, compiles it in a
// worker (compile.worker.mjs); clang's messages are shown as it words them
// and on their lines in the editor; the module runs in a worker of its own
// (run.worker.js, through the page's WASI layer), which is ended when it
// runs too long; and the source is shown with the conversions that clang's
// AST of it holds, as the page shows the programs. An exercise's check says
// whether the output meets it. A source leaves as a file or as a link that
// carries it (links.mjs), and comes back the same ways.
// Every word is in the student's language (web/words/<code>.json).
import { readProgram } from '../model/program.mjs';
import { escape, printedLines, sourceView } from '../model/program_view.mjs';
import { createEditor, goTo, setLabel, setText, showDiagnostics, textOf } from './editor.mjs';
import { judge } from './exercise.mjs';
import { crashOf } from './crash.mjs';
import { messageLines } from './messages.mjs';
import { argumentsOf, runProgram, summaryOf } from './runner.mjs';
import { decodeSource, encodeSource, fieldsOf, linkLimit, linkTo } from './links.mjs';
import { isOriginal, keeping, originalsOf } from './keeping.mjs';
import { idOf, keepNames, ownLimit, ownNames, placeOf, validName } from './own.mjs';
import { sourceTextOf } from './source_text.mjs';
import { release, watchRelease } from './release.mjs';
import * as outputView from '../runtime/output_view.mjs';
import en from '../words/en.json';
import it from '../words/it.json';
import hintsIt from '../words/clang-hints.it.json';

const { element, fill, stream } = outputView;

const timeLimit = 5; // seconds a program may run, from its first instruction
const buildLimit = 180; // seconds a build may take: many times a slow one on a loaded school PC
const outputLimit = 100_000; // bytes a program may print
const fileLimit = 1_000_000; // bytes of a source file the lab opens
// What a program finds in its environment, as a terminal would give it some.
const environment = { HOME: '/home/student', USER: 'student', LANG: 'C.UTF-8' };

const $ = (selector) => document.querySelector(selector);
const keeper = keeping();

// The languages, and clang's messages' hints in each but English, which
// clang writes in. The language is the one chosen here or on the page, else
// the browser's.
const languages = new Map([en, it].map((l) => [l.code, l]));
const hints = { it: hintsIt.map((h) => ({ pattern: new RegExp(h.pattern), hint: h.hint })) };
const preferred = (navigator.languages ?? [navigator.language]).map((l) => l.slice(0, 2).toLowerCase()).find((l) => languages.has(l));
let words = languages.get(keeper.language((code) => languages.has(code)) ?? preferred ?? 'en');
const w = () => words.lab;
const text = (key, values = {}) => fill(w()[key], values);

// A text of the words with its {placeholders} filled by elements or strings.
function put(target, template, values = {}) {
    const parts = template.split(/\{(\w+)\}/);
    target.replaceChildren(...parts.map((part, i) => (i % 2 === 0 ? part : (values[part] ?? `{${part}}`))));
    return target;
}
const code = (t) => element('code', '', t);
const strong = (t) => element('strong', '', t);

const number = (n, digits) => n.toLocaleString(words.code, { minimumFractionDigits: digits, maximumFractionDigits: digits });
const seconds = (s) => text('seconds', { n: number(s, s < 10 ? 1 : 0) });
const decoded = (bytes) => (bytes ? new TextDecoder().decode(bytes) : '');
const megabytes = (bytes) => `${number(bytes / 1e6, 0)} MB`;

// From the server itself where no service worker gives it: release.mjs
// compares it with this script. A service worker that has just taken over
// may fail the request (seen where a reload follows a first visit at once):
// it is asked again a few times, and a page that still gets none says so in
// place of the lab, which cannot start without it.
async function described() {
    for (let wait = 250; ; wait *= 2) {
        try {
            const answer = await fetch('lab.json', { cache: 'no-cache' });
            if (answer.ok) return await answer.json();
        } catch {}
        if (wait > 2000) return null;
        await new Promise((resolve) => setTimeout(resolve, wait));
    }
}
const lab = await described();
if (!lab) {
    $('.not-served').replaceChildren(element('p', 'error', text('undescribed')));
    throw new Error('lab.json could not be read');
}
$('.not-served')?.remove();

// Every program, experiment and exercise, and each of the student's own
// programs (own.mjs): one place each in the editor, its edit kept under its
// id. A name of the student's that a new lesson gave one of its own places
// stays kept, and unlisted.
const slots = new Map();
for (const p of lab.programs) slots.set(p.name, { ...p, id: p.name });
for (const x of lab.exercises) {
    const { source, sources } = lab.programs.find((p) => p.name === x.program);
    slots.set(x.name, { ...x, id: x.name, exercise: x, source, sources });
}
// A place's program as the lesson gives it, with its comments in the
// student's language where the lesson has them (`sources`), else as written.
const originalOf = (slot) => slot.sources?.[words.code] ?? slot.source;
// The place whose name is `name`, in any case: Windows saves Quoziente.cpp
// and quoziente.cpp as one file.
const named = (name) => [...slots.values()].find((slot) => slot.name.toLowerCase() === name.toLowerCase());
for (const name of ownNames()) if (!named(name)) slots.set(idOf(name), placeOf(name));
const labelOf = (slot) => {
    if (slot.exercise) return text('exercise', { file: `${slot.program}.cpp`, n: slot.n });
    if (slot.kind === 'experiment') return text('experiment', { file: `${slot.program}.cpp`, n: slot.n, change: slot.change });
    return `${slot.program}.cpp`;
};
const picker = $('#program');
const groups = ['programs', 'experiments', 'exercises', 'ownPrograms'].map((key) => Object.assign(element('optgroup'), { key }));
const groupOf = (slot) => groups[slot.own ? 3 : slot.exercise ? 2 : slot.kind === 'experiment' ? 1 : 0];
for (const slot of slots.values()) groupOf(slot).append(Object.assign(element('option'), { value: slot.id }));
picker.append(...groups.filter((g) => g.children.length > 0));

let current = slots.get(keeper.picked((id) => slots.has(id))) ?? slots.values().next().value;
const keptOf = keeper.keptOf;

// What became of the edit, under the toolbar: where it is not kept, said
// once, with Download beside, so that an edit is never lost unsaid.
function showKept() {
    const kept = keeper.state(current);
    // A program of the student's own has no original to go back to.
    const state = kept === 'kept' && current.own ? 'keptOwn' : kept;
    const line = $('#kept');
    line.hidden = state === '';
    if (line.dataset.state === state && line.lang === words.code) return;
    Object.assign(line.dataset, { state });
    line.lang = words.code;
    const download = () => Object.assign(element('button', 'download', w().download), { type: 'button', onclick: () => $('#download').click() });
    if (state === 'kept') put(line, w().kept, { original: strong(w().original) });
    else if (state) put(line, w()[state], { download: download() });
}

const editor = createEditor($('#editor'), keptOf(current) ?? originalOf(current), (source) => {
    keeper.keep(current, source);
    // The list again, where the browser refused it before.
    if (current.own) keepOwnNames();
    showKept();
}, w().editor);

// The student's own program named `name`: the one there is, or a new one;
// else why there is none.
const ownSlots = () => [...slots.values()].filter((slot) => slot.own);
const keepOwnNames = () => keepNames(ownSlots().map((slot) => slot.name));
function ownPlace(name) {
    if (!validName(name)) return { refused: 'badName' };
    const same = named(name);
    if (same) return same.own ? { slot: same, existed: true } : { refused: 'nameTaken' };
    if (ownSlots().length >= ownLimit) return { refused: 'tooManyOwn' };
    const slot = placeOf(name);
    slots.set(slot.id, slot);
    const option = Object.assign(element('option', '', labelOf(slot)), { value: slot.id });
    groupOf(slot).append(option);
    if (!groups[3].parentNode) picker.append(groups[3]);
    keepOwnNames();
    return { slot };
}

// What the lab shows of the last build, kept so that a change of language
// shows it again in the other.
const view = { status: null, messages: null, result: null, marks: null, verdict: null, said: null };

// The status line.
function say(key, values) {
    view.status = { key, values };
    $('#status .text').textContent = key ? text(key, typeof values === 'function' ? values() : values) : '';
}

// On a phone the status and the output lie a screen or more below Build:
// they are brought up to the top of the view, where the student looks next.
// Focus stays on Build, which a browser takes from it while it is
// disabled, and the status is read out as it changes.
function showStatus() {
    const { top } = $('#status').getBoundingClientRect();
    if (top < 0 || top > innerHeight / 2) $('#status').scrollIntoView({ block: 'start' });
    if (!$('#build').disabled && [null, document.body].includes(document.activeElement)) $('#build').focus({ preventScroll: true });
}

// A message of the lab's own, above the editor: what became of a link or
// a file.
function tell(key, values = {}, extra = []) {
    view.said = key ? { key, values, extra } : null;
    const said = $('#said');
    if (!key) return said.replaceChildren();
    said.replaceChildren(element('p', 'said', text(key, values)), ...extra.map((make) => make()));
}

// The address says which program or exercise is open, and nothing more once
// a link's source is read, so that a reload does not read it again.
function showInAddress(slot) {
    const hash = slot.exercise ? `#exercise=${encodeURIComponent(slot.name)}` : '';
    if (location.hash !== hash) history.replaceState(null, '', `${location.pathname}${location.search}${hash}`);
}

// A program of the student's own has no original to go back to, and may be
// removed.
function showOwnButtons() {
    $('#original').hidden = Boolean(current.own);
    $('#remove').hidden = !current.own;
}

function choose(slot) {
    current = slot;
    picker.value = slot.id;
    showOwnButtons();
    keeper.pick(slot);
    setText(editor, keptOf(slot) ?? originalOf(slot));
    showDiagnostics(editor, []);
    Object.assign(view, { messages: null, result: null, marks: null, verdict: null });
    $('#ask').hidden = true;
    showAll();
    showKept();
    showInAddress(slot);
}

picker.addEventListener('change', () => {
    tell(null);
    choose(slots.get(picker.value));
});
$('#original').addEventListener('click', () => {
    setText(editor, originalOf(current));
    keeper.keep(current, originalOf(current));
    showKept();
});

// A question above the editor, and what each answer does: `question` is
// [its words' key, their values, the first answer's key, the second's].
function askFirst(question, first, second) {
    const ask = $('#ask');
    ask.dataset.question = JSON.stringify(question);
    ask.hidden = false;
    showAsk();
    ask.querySelector('.theirs').onclick = () => {
        ask.hidden = true;
        first();
    };
    ask.querySelector('.mine').onclick = () => {
        ask.hidden = true;
        second();
    };
    ask.querySelector('.theirs').focus();
}
function showAsk() {
    const ask = $('#ask');
    if (ask.hidden) return;
    const [key, values, first, second] = JSON.parse(ask.dataset.question);
    ask.querySelector('.question').textContent = text(key, values);
    ask.querySelector('.theirs').textContent = text(first);
    ask.querySelector('.mine').textContent = text(second);
}

// A source from a link or a file: shown at once where the student kept no
// edit of that program; else the student chooses, and nothing is lost
// until then.
function offer(slot, source, question, told) {
    if (slot !== current) choose(slot);
    const kept = keptOf(slot);
    const take = () => {
        setText(editor, source);
        // Said kept only where it was.
        tell(...(told[0] === 'fromLink' && keeper.unkept(slot) ? ['fromLinkNotKept'] : told));
    };
    if (kept === null || kept === source) return take();
    const toEditor = () => $('#editor .cm-content').focus();
    askFirst([...question, 'mine'], () => {
        take();
        toEditor();
    }, toEditor);
}

// A program of the student's own leaves this browser once the student says
// so: its edit and its name are forgotten, and the lesson's first program
// is open.
$('#remove').addEventListener('click', () => {
    const slot = current;
    const file = `${slot.name}.cpp`;
    askFirst(['removeAsk', { file }, 'removeIt', 'keepIt'], () => {
        keeper.forget(slot);
        slots.delete(slot.id);
        [...picker.options].find((option) => option.value === slot.id)?.remove();
        if (groups[3].children.length === 0) groups[3].remove();
        keepOwnNames();
        choose(slots.values().next().value);
        tell('removed', { file });
        picker.focus();
    }, () => $('#remove').focus());
});

// A link: #exercise=<name> opens an exercise; with source=<...>, that
// source, of the exercise, of #program=<name>, or of the student's own
// program #own=<name>, which is made where this browser has none of that
// name, once its source is read.
async function openAddress() {
    const fields = fieldsOf(location.hash);
    const own = fields.get('own');
    const name = own ?? fields.get('exercise') ?? fields.get('program');
    if (name === undefined) return;
    let slot = own === undefined ? slots.get(name) : null;
    if (own === undefined && (!slot || slot.own || (fields.has('exercise') && !slot.exercise))) {
        tell('unknown', { name });
        showInAddress(current);
        return;
    }
    if (slot && slot !== current) choose(slot);
    let source = null;
    if (fields.has('source')) {
        try {
            source = await decodeSource(fields.get('source'), fileLimit);
            // No program is empty: a link's source cut to nothing is not taken for one.
            if (source === '') throw new Error('empty');
        } catch (error) {
            if (error.tooLarge) tell('linkTooLarge', { limit: fileLimit });
            else tell('damaged');
            showInAddress(slot ?? current);
            return;
        }
    }
    if (!slot) {
        // A link makes a program of the student's own only with its source:
        // without one, it opens the one there is, or says there is none.
        if (source === null && validName(own) && !named(own)) {
            tell('unknown', { name: own });
            showInAddress(current);
            return;
        }
        const placed = ownPlace(own);
        if (placed.refused) {
            tell(placed.refused, { name: own, limit: ownLimit });
            showInAddress(current);
            return;
        }
        slot = placed.slot;
        if (slot !== current) choose(slot);
    }
    if (source !== null) offer(slot, source, ['ask', { file: `${slot.program}.cpp` }, 'theirs'], ['fromLink']);
    showInAddress(slot);
}
addEventListener('hashchange', () => openAddress());

$('#share').addEventListener('click', async () => {
    const kind = current.own ? 'own' : current.exercise ? 'exercise' : 'program';
    const link = linkTo([[kind, current.name], ['source', await encodeSource(textOf(editor))]]);
    if (link.length > linkLimit) return tell('tooLong', { length: link.length, limit: linkLimit });
    const field = () => {
        const input = Object.assign(element('input', 'link'), { id: 'link', type: 'text', readOnly: true, value: link });
        input.addEventListener('focus', () => input.select());
        return element('p', 'link', Object.assign(put(element('label'), w().link), { htmlFor: 'link' }), input);
    };
    const copied = await navigator.clipboard?.writeText(link).then(() => true, () => false);
    tell('linkMade', { length: link.length }, copied ? [field, () => element('p', 'said', text('copied'))] : [field]);
    $('#link').focus();
});

$('#download').addEventListener('click', () => {
    const name = `${current.name}.cpp`;
    const url = URL.createObjectURL(new Blob([textOf(editor)], { type: 'text/x-c++src' }));
    const a = Object.assign(element('a'), { href: url, download: name });
    document.body.append(a);
    a.click();
    a.remove();
    // A moment for the browser to start saving it.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    tell('downloaded', { name });
});

// A file the student opens goes where its name says, as the lab names
// the files it saves (conversioni-exercise1.cpp, or its copy
// "conversioni-exercise1 (1).cpp"): a place of the lesson's, else a program
// of the student's own, made where there is none; a name that cannot be
// one goes into the program open now.
$('#open').addEventListener('click', () => $('#file').click());
$('#file').addEventListener('change', async () => {
    const file = $('#file').files[0];
    $('#file').value = '';
    if (!file) return;
    if (file.size > fileLimit) return tell('fileTooLarge', { name: file.name, limit: fileLimit });
    const opened = sourceTextOf(new Uint8Array(await file.arrayBuffer()));
    if (!opened) return tell('notText', { name: file.name });
    const base = file.name.replace(/\.[^.]*$/, '').replace(/ ?\(\d+\)$/, '');
    const placed = named(base) ? { slot: named(base) } : validName(base) ? ownPlace(base) : { slot: current };
    if (placed.refused) return tell(placed.refused, { name: base, limit: ownLimit });
    const { slot } = placed;
    const told = opened.encoding === 'utf-8' ? 'opened' : 'openedWindows';
    offer(slot, opened.text, ['askFile', { name: file.name, file: `${slot.program}.cpp` }, 'theirsFile'], [told, { name: file.name }]);
});

// A program of the student's own: named first, then made, or opened where
// there is one of that name. A name refused says why, and the name stays to
// be mended.
function naming(open) {
    $('#naming').hidden = !open;
    $('#new').setAttribute('aria-expanded', String(open));
}
$('#new').addEventListener('click', () => {
    naming(true);
    $('#own-name').value = '';
    $('#own-name').focus();
});
function createOwn() {
    const name = $('#own-name').value.trim();
    const placed = ownPlace(name);
    if (placed.refused) {
        tell(placed.refused, { name, limit: ownLimit });
        return $('#own-name').focus();
    }
    naming(false);
    tell(null);
    if (placed.slot !== current) choose(placed.slot);
    tell(placed.existed ? 'ownOpened' : 'ownMade', { file: `${placed.slot.name}.cpp` });
    $('#editor .cm-content').focus();
}
$('#create').addEventListener('click', createOwn);
$('#own-name').addEventListener('keydown', (event) => {
    // Taken here: the focus moves to the editor, which would take the Enter too.
    if (event.key === 'Enter') {
        event.preventDefault();
        createOwn();
    }
    if (event.key === 'Escape') $('#cancel').click();
});
$('#cancel').addEventListener('click', () => {
    naming(false);
    $('#new').focus();
});

// The compiler stays loaded in its worker between builds; it starts loading
// as the page opens. A build stopped, by Stop or by the time limit, ends
// the worker: a new one loads the compiler again, from the browser's copy.
let compiler = compilerWorker();
let compilerReady = false;
let build = null;
let releases = null;
function compilerWorker() {
    const worker = new Worker('compile.worker.js', { type: 'module' });
    worker.onmessage = compilerSaid;
    worker.onerror = compilerFailed;
    return worker;
}
const loadCompiler = () => compiler.postMessage({ type: 'load', flags: lab.flags, cache: lab.cache.compiler, compiler: lab.compiler, release });
function compilerSaid({ data }) {
    if (data.type === 'ready' || data.type === 'stale') releases.workerSaid(data.release);
    if (data.type === 'progress') {
        const bar = $('#status progress');
        bar.hidden = data.done >= data.total;
        bar.max = data.total;
        bar.value = data.done;
        const percent = Math.floor((100 * data.done) / data.total);
        // Said only while bytes come from the server: a second visit takes
        // the compiler from the browser's own copy.
        if (data.done >= data.total) say('starting');
        else if (data.downloading) say('downloading', () => ({ size: megabytes(data.total), percent }));
        else if (data.downloading === false) say('fromCopy', { percent });
        else say('loading', { percent });
    } else if (data.type === 'ready') {
        compilerReady = true;
        $('#status progress').hidden = true;
        $('#status').dataset.ready = data.seconds.toFixed(2);
        $('#status').dataset.downloaded = data.downloaded;
        $('#status').dataset.kept = data.kept;
        // Ready is said once the compiler's own first build is done: a
        // build before it runs the compiler's code at its slowest.
        if (!build) say('warming');
        else say('compiling');
    } else if (data.type === 'warm') {
        $('#status').dataset.warm = 'true';
        if (!build) say('ready', () => ({ time: seconds(data.seconds) }));
    } else if (data.type === 'failed' && !build) {
        say('couldNotLoad', { error: data.error });
    } else if (build?.id === data.id) {
        if (data.type === 'marks') marked(data);
        // A failure once the build is reported is the notes' alone: the run goes on.
        else if (data.type === 'failed' && build.reported) marked({ declarations: null, failed: 'notesFailed' });
        else built(data);
    }
}
// The compiler loads only where the page and its files are of one release.
watchRelease(lab, { older: $('#older'), updated: $('#updated'), build: $('#build'), kept: () => !keeper.unkept(current), wordsOf: (key) => w()[key] }).then((watched) => {
    releases = watched;
    if (watched.agreed) loadCompiler();
});
// A browser that cannot start the compiler's worker says why.
function compilerFailed(event) {
    view.result = { kind: 'unstarted', error: event.message };
    showResult();
    $('#build').disabled = true;
}

// A build that is taking too long, or that the student stops: its worker
// ends, with whatever clang was doing, and a new one starts. Nothing of the
// build before stays shown.
function stopBuild(key) {
    const time = (performance.now() - build.pressed) / 1000;
    clearInterval(build.ticker);
    compiler.terminate();
    compiler = compilerWorker();
    compilerReady = false;
    loadCompiler();
    Object.assign(view, { messages: null, marks: null, verdict: null, result: { kind: 'buildStopped', key, time } });
    showMessages();
    showMarks();
    showTask();
    showResult();
    build = null;
    $('#build').disabled = false;
    $('#stop').hidden = true;
    $('#status').dataset.state = 'done';
    say('buildStoppedShort', { time: seconds(time) });
    showStatus();
}

// Stop ends what is going on: the program where it runs, else the build.
$('#stop').addEventListener('click', () => {
    if (build?.stopRun) build.stopRun();
    else if (build && !build.reported) stopBuild('buildStopped');
});

// A link to a message's place in the editor.
function placeLink(file, d, label = `${file}:${d.line}`) {
    const link = element('a', 'at', label);
    link.href = '#editor';
    link.dataset.line = d.line;
    link.dataset.column = d.column;
    link.addEventListener('click', (event) => {
        event.preventDefault();
        goTo(editor, d.line, d.column);
    });
    return link;
}

// clang's messages as it words them, each place a link to its line, and
// under each, where the student's language has one, a hint in it.
function showMessages() {
    if (!view.messages) {
        $('#messages').replaceChildren();
        return;
    }
    const { text: said, file } = view.messages;
    const diagnostics = [];
    const pre = element('pre', 'messages');
    pre.lang = 'en';
    for (const m of messageLines(said, file, view.messages.source ?? '')) {
        if (m.kind === 'undefined') {
            // The linker names no line: the one that uses the name is given.
            const d = { line: m.line, column: 1, message: m.text, severity: 'error' };
            diagnostics.push(d);
            pre.append(element('span', 'diagnostic error', placeLink(file, d), `: ${m.text}`), '\n');
            pre.append(Object.assign(element('span', 'hint', text('undefinedSymbol', { name: m.symbol, line: m.line })), { lang: words.code }));
        } else if (m.kind === 'text') {
            pre.append(`${m.text}\n`);
        } else {
            const d = { line: m.line, column: m.column, message: `${m.said}: ${m.message}`, severity: m.severity };
            diagnostics.push(d);
            pre.append(element('span', `diagnostic ${d.severity}`, placeLink(m.file, d, `${m.file}:${m.line}:${m.column}`), `: ${m.said}: ${m.message}`), '\n');
            const hint = m.said !== 'note' && hints[words.code]?.find((h) => h.pattern.test(m.message));
            if (hint) pre.append(Object.assign(element('span', 'hint', hint.hint), { lang: words.code }));
        }
    }
    const heading = element('p', 'label', diagnostics.some((d) => d.severity !== 'info') ? text('clangSaid') : '');
    const language = w().clangLanguage ? [element('p', 'note', w().clangLanguage)] : [];
    // The lab's own word on each try, on its line.
    const tries = (view.messages.tries ?? []).map((line) => {
        const d = { line, column: 1, message: text('tryNeverCatches'), severity: 'warning' };
        diagnostics.push(d);
        return element('p', 'note try', placeLink(file, d), `: ${d.message}`);
    });
    showDiagnostics(editor, diagnostics);
    $('#messages').replaceChildren(...(said ? [heading, ...language, pre] : []), ...tries);
}

// What the program printed, in a box that scrolls, shown as it comes while
// the program runs; its lines tied to the notes' source lines once the
// notes have come. Then why it stopped, where it did not end by itself.
function showResult() {
    const r = view.result;
    const shown = [];
    if (r?.kind === 'unstarted') shown.push(element('p', 'error', text('couldNotStart', { error: r.error ?? w().workerFailed })));
    if (r?.kind === 'failed') shown.push(element('p', 'error', text('compilerFailed', { error: r.error })));
    if (r?.kind === 'errors') shown.push(element('p', 'error', text('errors')));
    if (r?.kind === 'buildStopped') shown.push(element('p', 'error', text(r.key, { time: seconds(r.time), limit: buildLimit })));
    if (r?.kind === 'run') {
        const { result, printed } = r;
        const out = stream(printed, 'stdout');
        Object.assign(out, { tabIndex: 0 });
        out.setAttribute('role', 'region');
        out.setAttribute('aria-label', text('output'));
        const marks = view.marks;
        if (marks?.program) {
            // Untied where the ties cannot be made; showMarks() says so.
            try {
                out.firstChild.innerHTML = printedLines('lab', marks.program, printed, () => undefined, words);
            } catch {}
        }
        shown.push(element('p', 'label', words.page.printed), out);
        // system() does nothing in the lab (console.cpp): the "pause" and "cls" of school programs.
        if (view.marks?.program?.calls.has('system')) shown.push(element('p', 'note', text('noConsole')));
        if (result.cut) shown.push(element('p', 'note', text('cut', { bytes: outputLimit })));
        if (result.stopped) shown.push(element('p', 'error', text('stopped', { seconds: timeLimit })));
        if (result.stoppedByStudent) shown.push(element('p', 'error', text('stoppedByStudent')));
        if (result.error) {
            const said = result.crashed ? crashOf({ ...result, stderr: decoded(result.stderr) }) : null;
            const message = said === null ? result.error : text(said, { program: r.name, message: result.error });
            shown.push(element('p', 'error', message));
        }
        if (result.stderr?.length) {
            const err = stream(decoded(result.stderr), 'stderr');
            Object.assign(err, { tabIndex: 0 });
            err.setAttribute('role', 'region');
            err.setAttribute('aria-label', words.page.stderr);
            shown.push(element('p', 'stderr-label', words.page.stderr), err);
        }
        if (typeof result.status === 'number' && result.status !== 0) shown.push(element('p', 'status', fill(words.page.status, { status: result.status })));
    }
    // The box keeps its place as its lines become tied, and as more comes.
    const scrolled = $('#result pre.stdout')?.scrollTop ?? 0;
    $('#result').replaceChildren(...shown);
    if ($('#result pre.stdout')) $('#result pre.stdout').scrollTop = scrolled;
}

// The source as clang saw it, with its conversions; its lines tied to the
// printed lines in the output box.
function showMarks() {
    const m = view.marks;
    if (!m?.program && !m?.failed) {
        $('#marks').replaceChildren();
        $('#marks').removeAttribute('aria-labelledby');
        return;
    }
    const heading = `<h2 id="marks-heading">${escape(text('marksHeading', { file: m.file }))}</h2>`;
    const failed = (key) => `${heading}<p class="note">${escape(text(key, { limit: megabytes(m.limit ?? 0) }))}</p>`;
    $('#marks').setAttribute('aria-labelledby', 'marks-heading');
    if (m.failed) {
        $('#marks').innerHTML = failed(m.failed);
        return;
    }
    try {
        $('#marks').innerHTML = heading + `<p>${escape(text('marksIntro'))}</p>` +
            (m.mainOnly ? `<p class="note">${escape(text('mainOnly'))}</p>` : '') +
            sourceView('lab', m.file, m.program, m.printed, words);
    } catch {
        $('#marks').innerHTML = failed('notesFailed');
        return;
    }
    const label = $('#marks .source .label a');
    label?.replaceWith(element('span', '', label.textContent));
}

// An exercise's task beside the editor, and after a run, whether it is
// solved or where it is not.
function showTask() {
    const task = $('#task');
    const x = current.exercise;
    task.hidden = !x;
    if (!x) return;
    $('#task-heading').textContent = text('task', { n: x.n, file: `${x.program}.cpp` });
    task.querySelector('.text').innerHTML = x.text[words.code] ?? x.text.en;
    task.querySelector('.text').lang = x.text[words.code] ? words.code : 'en';
    const page = lab.page?.[words.code];
    const toLesson = task.querySelector('.to-lesson');
    toLesson.hidden = !page;
    if (page) toLesson.replaceChildren(Object.assign(element('a', '', text('inLesson')), { href: `${page}#${x.name}` }));
    const verdict = task.querySelector('.verdict');
    const v = view.verdict;
    verdict.dataset.solved = v ? String(v.solved) : '';
    if (!v) return put(verdict, w().checkFirst, { build: strong(w().build) });
    if (v.solved) return verdict.replaceChildren(strong(text('solved')));
    const quote = (s) => code(s === '' ? w().nothing : s);
    const reasons = v.reasons.map((r) => {
        if (r.kind === 'is' || r.kind === 'endsWith') {
            return put(element('li'), w()[r.kind === 'is' ? 'lineIs' : 'lineEnds'], { line: r.line, expected: quote(r.expected), printed: quote(r.printed) });
        }
        if (r.kind === 'ended') return put(element('li'), w().ended, { status: r.status });
        if (r.kind === 'notRun') return element('li', '', text('notRun'));
        if (r.kind === 'lines') return put(element('li'), w().onlyLine, { line: r.line, variable: code(x.only), lines: r.lines.join(', ') });
        if (r.kind === 'count') return put(element('li'), w().onlyCount, { variable: code(x.only), original: r.original, edited: r.edited });
        return put(element('li'), w().onlyDeclares, { line: r.line, variable: code(x.only) });
    });
    verdict.replaceChildren(strong(text('notYet')), element('ul', '', ...reasons));
}

// Every text in the student's language, and what the lab shows, again.
function showAll() {
    document.documentElement.lang = words.code;
    document.title = w().title;
    for (const e of document.querySelectorAll('[data-words]')) e.textContent = w()[e.dataset.words];
    for (const e of document.querySelectorAll('[data-words-label]')) e.setAttribute('aria-label', w()[e.dataset.wordsLabel]);
    setLabel(editor, w().editor);
    for (const group of groups) group.label = w()[group.key];
    for (const option of picker.options) option.textContent = labelOf(slots.get(option.value));
    const switches = [...languages.values()].filter((l) => l !== words).map((l) => {
        const b = Object.assign(element('button', 'language', l.lab.thisLab), { type: 'button', lang: l.code });
        b.addEventListener('click', () => {
            keeper.chooseLanguage(l.code);
            // The lesson's program, unchanged, speaks the new language too.
            const unchanged = isOriginal(current, textOf(editor));
            words = l;
            if (unchanged && textOf(editor) !== originalOf(current)) setText(editor, originalOf(current));
            outputView.use(words);
            showAll();
            // The switch is made anew: the focus stays on it.
            $('#languages button').focus();
        });
        return b;
    });
    $('#languages').replaceChildren(...switches);
    put($('#intro'), w().intro, { type: code('std::uint8_t'), build: strong(w().build) });
    const page = lab.page?.[words.code];
    if (page) put($('#to-page'), w().page, { page: Object.assign(element('a', '', w().pageName), { href: page }) });
    else $('#to-page').textContent = w().noPage;
    showKept();
    put($('#flags'), w().flags, {
        flags: code(['clang++', ...lab.flags].join(' ')),
        version: lab.clang.llvm,
        include: code('#include <iostream>'),
        seconds: String(timeLimit),
        bytes: String(outputLimit),
        environment: Object.assign(code(Object.entries(environment).map(([k, v]) => `${k}=${v}`).join(' ')), { id: 'environment' }),
        throw: code('throw'),
    });
    put($('#footer'), w().footer, {
        size: text('aboutMB', { n: number(lab.clang.packed / 1e6, 0) }),
        licenses: Object.assign(element('a', '', 'licenses/'), { href: 'licenses/README.txt' }),
    });
    if (view.status) say(view.status.key, view.status.values);
    if (view.said) tell(view.said.key, view.said.values, view.said.extra);
    showAsk();
    showMessages();
    showResult();
    showMarks();
    showTask();
}
outputView.use(words);
picker.value = current.id;
showOwnButtons();
showAll();
showKept();
await openAddress();

// The lab's files, kept by a service worker for a visit without a network
// (sw.js). Browsers offer service workers to HTTPS and to this computer
// (localhost) only. Its script is asked of the server itself at each
// check; release.mjs tells a page that a newer one took over.
navigator.serviceWorker?.register('sw.js', { updateViaCache: 'none' }).catch(() => {});

// A build is done once its program has run and its marks have come.
function finish(summary) {
    if (summary) build.summary = summary;
    if (build.declarations === undefined || !build.summary) return;
    if (build.printed !== undefined && (build.declarations || build.notesFailed)) {
        view.marks = notesOf(build);
        // The lab's own word on each try, beside clang's messages.
        if (view.marks.program?.tries.length && view.messages) {
            view.messages.tries = view.marks.program.tries;
            showMessages();
        }
        showResult();
        showMarks();
    }
    $('#build').disabled = false;
    $('#stop').hidden = true;
    say(...build.summary);
    showStatus();
    const status = $('#status');
    status.dataset.state = 'done';
    status.dataset.firstResult = ((build.firstResult - build.pressed) / 1000).toFixed(2);
    status.dataset.buildSeconds = build.seconds?.toFixed(2) ?? '';
    build = null;
}

// The notes of a build, or why there are none: a fault of the model's
// costs the notes alone, never the run's output nor the Build button.
function notesOf({ declarations, source, printed, mainOnly, file, longBits, notesFailed, astLimit }) {
    if (notesFailed) return { failed: notesFailed, file, limit: astLimit };
    try {
        return { program: readProgram(declarations, source, { longBits }), printed, mainOnly, file };
    } catch {
        return { failed: 'notesFailed', file };
    }
}

function marked({ declarations, mainOnly, longBits, failed, limit }) {
    build.declarations = declarations;
    build.mainOnly = mainOnly;
    build.longBits = longBits;
    build.notesFailed = failed;
    build.astLimit = limit;
    finish();
}

// What a build gives takes the place of all that the one before gave: its
// messages, output, notes and verdict.
function built(data) {
    clearInterval(build.ticker);
    if (data.type !== 'failed') build.reported = true;
    view.marks = null;
    view.verdict = null;
    showMarks();
    showTask();
    if (data.type === 'failed') {
        view.messages = null;
        view.result = { kind: 'failed', error: data.error };
        showMessages();
        showResult();
        build.firstResult = performance.now();
        build.declarations = null;
        finish(['compilerFailedShort']);
        return;
    }
    view.messages = { text: data.messages, file: build.file, source: build.source };
    showMessages();
    build.seconds = data.seconds;
    const took = () => text('built', { time: seconds(data.seconds) });
    if (data.status !== 0) {
        build.firstResult = performance.now();
        view.result = { kind: 'errors' };
        showResult();
        finish(['stoppedAtErrors', { time: seconds(data.seconds) }]);
        return;
    }
    view.result = null;
    showResult();
    const exercise = build.exercise;
    const name = build.name;
    const shown = (result) => {
        view.result = { kind: 'run', result, printed: decoded(result.stdout), name };
        showResult();
    };
    run(data.module, shown, (result) => {
        build.firstResult = performance.now();
        // Whatever the run gave, the build ends and Build is pressed again.
        try {
            shown(result);
            const { printed } = view.result;
            build.printed = printed;
            if (exercise) {
                view.verdict = judge(exercise, result, printed, build.source, originalsOf(exercise));
                showTask();
            }
        } finally {
            finish([summaryOf(result), () => ({ built: took(), time: seconds(result.seconds ?? 0), status: result.status })]);
        }
    });
}

// Each run in a fresh worker (runner.mjs), which Stop ends.
function run(module, shown, done) {
    say('startingProgram');
    build.stopRun = runProgram({
        module,
        name: build.name,
        stdin: $('#stdin').value,
        args: argumentsOf($('#arguments').value),
        env: environment,
        outputLimit,
        timeLimit,
        workerFailed: w().workerFailed,
    }, {
        started: () => say('running'),
        shown,
        done: (result) => {
            build.stopRun = null;
            $('#stop').hidden = true;
            done(result);
        },
    });
}

$('#build').addEventListener('click', () => {
    if (build) return;
    const source = textOf(editor);
    build = {
        id: Math.random(),
        pressed: performance.now(),
        source,
        name: current.program,
        file: `${current.program}.cpp`,
        exercise: current.exercise ? { ...current.exercise, source: current.source, sources: current.sources } : null,
    };
    $('#build').disabled = true;
    $('#stop').hidden = false;
    $('#status').dataset.state = 'building';
    if ($('#status progress').hidden) say('compiling');
    // The seconds clang has worked on the build, said each second; the time
    // the compiler takes to download or load is not counted.
    build.compiling = 0;
    build.ticker = setInterval(() => {
        if (!compilerReady) return;
        build.compiling++;
        if (build.compiling > buildLimit) stopBuild('buildTooLong');
        else say('compilingFor', { time: seconds(build.compiling) });
    }, 1000);
    showStatus();
    compiler.postMessage({ type: 'build', id: build.id, file: build.file, source, flags: lab.flags, cache: lab.cache.compiler });
});

// A printed line and the source lines it comes from light up together, as on the page.
outputView.tieLines(document);
