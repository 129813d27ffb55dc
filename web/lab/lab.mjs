// The lab: a student picks a program, an experiment or an exercise, edits
// it, and presses Build and run. This module keeps the places a student
// edits, each with its edit kept in this browser (keeping.mjs), the
// student's own programs (own.mjs), and how a source comes and goes: as a
// file, or as a link that carries it (links.mjs). A build, clang's in a
// worker and then the program's run, is build.mjs's; what it gives is drawn
// by outcome.mjs. Every word is in the student's language (language.mjs).
import { createEditor, setLabel, setText, showDiagnostics, textOf } from './editor.mjs';
import { decodeSource, encodeSource, fieldsOf, linkLimit, linkTo } from './links.mjs';
import { isOriginal, keeping } from './keeping.mjs';
import { idOf, keepNames, ownLimit, ownNames, placeOf, validName } from './own.mjs';
import { sourceTextOf } from './source_text.mjs';
import { environment, fileLimit, outputLimit, timeLimit } from './limits.mjs';
import { code, firstLanguage, languages, number, put, strong, text, useLanguage, w, words } from './language.mjs';
import { outcome } from './outcome.mjs';
import { builds } from './build.mjs';
import * as outputView from '../runtime/output_view.mjs';

const { element } = outputView;

const $ = (selector) => document.querySelector(selector);
const keeper = keeping();
useLanguage(firstLanguage(keeper.language));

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
const shows = outcome({ view, editor, slot: () => current, pages: lab.page });
const { showMessages, showResult, showMarks, showTask } = shows;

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

builds({ lab, view, editor, slot: () => current, kept: () => !keeper.unkept(current), say, showStatus, shows });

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
            useLanguage(l);
            if (unchanged && textOf(editor) !== originalOf(current)) setText(editor, originalOf(current));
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

// A printed line and the source lines it comes from light up together, as on the page.
outputView.tieLines(document);
