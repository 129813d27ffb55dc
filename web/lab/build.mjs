// A build: clang compiles the source in its worker (compile.worker.mjs),
// which stays loaded between builds; the module runs in a worker of its
// own (runner.mjs); the notes come from clang's AST of the source. Build
// starts one, Stop ends it, and so do the lab's limits (limits.mjs).
import { readProgram } from '../model/program.mjs';
import { textOf } from './editor.mjs';
import { judge } from './exercise.mjs';
import { argumentsOf, runProgram, summaryOf } from './runner.mjs';
import { originalsOf } from './keeping.mjs';
import { release, watchRelease } from './release.mjs';
import { buildLimit, environment, outputLimit, timeLimit } from './limits.mjs';
import { megabytes, seconds, text, w } from './language.mjs';
import { decoded } from '../runtime/bytes.mjs';

const $ = (selector) => document.querySelector(selector);

// `slot()` is the place open in the editor, `kept()` whether its edit is
// kept; `say` and `showStatus` speak on the status line, and `shows` draws
// what a build gave (outcome.mjs) from `view`.
export function builds({ lab, view, editor, slot, kept, say, showStatus, shows }) {
    const { showMessages, showResult, showMarks, showTask } = shows;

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
    watchRelease(lab, { older: $('#older'), updated: $('#updated'), build: $('#build'), kept, wordsOf: (key) => w()[key] }).then((watched) => {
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
        const current = slot();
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
}
