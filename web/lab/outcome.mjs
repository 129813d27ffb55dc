// What the lab shows of a build, from what the lab keeps of it (`view`):
// clang's messages, what the program printed and why it stopped, the source
// with its conversions, and an exercise's task and verdict. Each part is
// drawn anew from `view`, so that a change of language shows it again.
import { escape, printedLines, sourceView } from '../model/program_view.mjs';
import * as outputView from '../runtime/output_view.mjs';
import { goTo, showDiagnostics } from './editor.mjs';
import { crashOf } from './crash.mjs';
import { messageLines } from './messages.mjs';
import { buildLimit, outputLimit, timeLimit } from './limits.mjs';
import { code, hints, megabytes, put, seconds, strong, text, w, words } from './language.mjs';
import { decoded } from '../runtime/bytes.mjs';

const { element, fill, stream } = outputView;
const $ = (selector) => document.querySelector(selector);

// `slot()` is the place open in the editor; `pages` the lesson's page in
// each language, where the lab has one.
export function outcome({ view, editor, slot, pages }) {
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
        const x = slot().exercise;
        task.hidden = !x;
        if (!x) return;
        $('#task-heading').textContent = text('task', { n: x.n, file: `${x.program}.cpp` });
        task.querySelector('.text').innerHTML = x.text[words.code] ?? x.text.en;
        task.querySelector('.text').lang = x.text[words.code] ? words.code : 'en';
        const page = pages?.[words.code];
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

    return { showMessages, showResult, showMarks, showTask };
}
