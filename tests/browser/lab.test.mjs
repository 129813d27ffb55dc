// Uses the lab as a student does, served over HTTP by a server this test
// starts on 127.0.0.1, in a browser engine (chromium, firefox or webkit,
// through browsers.mjs): picks a program, edits it with the mouse and the
// keyboard, presses Build and run, and reads what shows.
//   node lab.test.mjs <engine> <puppeteer-core> <lab folder> <programs folder>
//        <experiments folder> <work folder>
// The times from the press to the first result, the bytes the compiler
// took to download, and the browser's memory are printed.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, missing } from './browsers.mjs';
import { skipAll } from '../skip.mjs';
import { buildWait, labSteps, memoryOf, processorSecondsOf, serve, watchMemory } from './lab_steps.mjs';
import { timeLimit } from '../../web/lab/limits.mjs';
import { terminal } from './terminal_cases.mjs';

const engine = process.argv[2];
const [puppeteerDir, folder, golden, experiments, work] = process.argv.slice(3).map((p) => resolve(p));
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);

const { url, served, state, close } = await serve(folder);
const compilerFiles = () => served.filter((path) => path.startsWith('clang-') && path.endsWith('.gz'));
// WebDriver classic (WebKit's driver) has no script that runs before the
// page's own, and no request events.
const seesFromStart = engine !== 'webkit';
const seesRequests = engine !== 'webkit';

let browser;
let tab;
let steps;
let watched;
const requested = [];
async function start() {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
    if (existsSync('/proc') && !watched) watched = watchMemory(browser);
    tab = await browser.newPage();
    await tab.setViewport({ width: 1000, height: 800 });
    tab.on('pageerror', (error) => console.log(`script error: ${error.message}`));
    tab.on('request', (request) => requested.push(request.url()));
    // Every text the status line shows, kept in the page from its start.
    if (seesFromStart) {
        await tab.evaluateOnNewDocument(() => {
            window.statusSeen = [];
            new MutationObserver(() => {
                const text = document.querySelector('#status .text')?.textContent;
                if (text && window.statusSeen.at(-1) !== text) window.statusSeen.push(text);
            }).observe(document, { subtree: true, childList: true, characterData: true });
        });
    }
    steps = labSteps(tab);
    await open();
}
before(start);
after(async () => {
    await browser?.close();
    close();
});

const open = () => steps.open(url);
const pick = (name) => steps.pick(name);
const editorText = () => steps.editorText();
const clickAfter = (...args) => steps.clickAfter(...args);
const replaceWord = (...args) => steps.replaceWord(...args);
const buildAndRun = () => steps.buildAndRun();
const typeProgram = (source) => steps.typeProgram(source);
const fill = (selector, text) => steps.fill(selector, text);

// Back to conversioni as it is, whatever the case before left.
async function fresh() {
    await pick('conversioni');
    await tab.click('#original');
}

const memory = () => memoryOf(browser);

// conversioni as it stands, so that a teacher's change to a value changes
// what the cases expect: the lines that the cases edit, and their values.
const conversioni = readFileSync(join(golden, 'conversioni.cpp'), 'utf8');
const lineOf = (text) => conversioni.split('\n').findIndex((line) => line.includes(text)) + 1;
const [trecento, shipped] = conversioni.match(/std::int32_t trecento = (\d+);/);
const tried = shipped === '1000' ? '300' : '1000';
const lowByte = String(Number(tried) % 256);
const [declaredX, x] = conversioni.match(/std::int32_t x = ([^;]*);/);

test(`a student changes ${shipped} to ${tried}: the compiler downloads once, and the program prints ${lowByte}`, async () => {
    await pick('conversioni');
    await replaceWord(trecento, shipped, tried);
    assert.ok((await editorText()).includes(`std::int32_t trecento = ${tried};`));
    const result = await buildAndRun();
    console.log(`first build: ${result.seconds} s from the press to the output, the compiler's download from this machine included`);
    if (seesFromStart) {
        assert.match((await tab.evaluate(() => window.statusSeen)).join('\n'), /^Downloading the compiler, \d+ MB, the first time only: \d+ %$/m);
    }
    const packed = compilerFiles().reduce((sum, path) => sum + statSync(join(folder, path)).size, 0);
    console.log(`the compiler's download: ${(packed / 1e6).toFixed(1)} MB in ${compilerFiles().length} files`);
    if (existsSync('/proc')) {
        console.log(`the browser's memory after the first build: ${memory()}`);
        console.log(`the browser's memory at its largest, from its start to the first build's end: ${watched.stop()}`);
    }
    assert.equal(result.messages, null, 'clang says nothing of it');
    assert.ok(result.stdout.split('\n').includes(`unsigned char senzasegno = trecento; ${lowByte}`), result.stdout);
    // The marks follow the edit: the value in the note is the new one.
    const note = result.marks[lineOf('senzasegno = trecento;')];
    assert.match(note, /converted from std::int32_t to std::uint8_t: integral conversion\./);
    assert.ok(note.includes(`Here ${tried} becomes ${lowByte}.`), note);

    const again = await buildAndRun();
    console.log(`second build, the compiler loaded: ${again.seconds} s from the press to the output`);
    assert.equal(again.stdout, result.stdout);
});

test('the edit survives a reload, and the compiler comes from the cache; back to the original restores it', async () => {
    const fetched = compilerFiles().length;
    const opened = performance.now();
    await open();
    await tab.waitForFunction(() => /^The compiler is ready/.test(document.querySelector('#status .text').textContent), { timeout: 300_000 });
    console.log(`after a reload, the compiler from the browser's cache is ready in ${((performance.now() - opened) / 1000).toFixed(2)} s`);
    const { seen, downloaded, kept } = await tab.evaluate(() => ({ seen: window.statusSeen ?? [], ...document.querySelector('#status').dataset }));
    console.log(`after a reload, ${kept} of the compiler's files came from Cache Storage`);
    assert.equal(downloaded, 'false');
    assert.deepEqual(seen.filter((text) => /Downloading/.test(text)), [], 'a second visit says no download');
    assert.ok((await editorText()).includes(`trecento = ${tried};`));
    assert.equal(await tab.$eval('#kept', (p) => p.hidden), false);
    const result = await buildAndRun();
    console.log(`build after a reload, the compiler ready: ${result.seconds} s from the press to the output`);
    assert.equal(compilerFiles().length, fetched, "the compiler's files are not fetched again");
    assert.ok(result.stdout.split('\n').includes(`unsigned char senzasegno = trecento; ${lowByte}`), result.stdout);

    await tab.click('#original');
    assert.ok((await editorText()).includes(trecento));
    await open();
    assert.ok((await editorText()).includes(trecento));
    assert.equal(await tab.$eval('#kept', (p) => p.hidden), true);
});

test('a missing ; shows clang\'s message on its line, and keeps the edit', async () => {
    await fresh();
    await clickAfter('std::int32_t y = x;', ';', 'Backspace');
    const edited = await editorText();
    const result = await buildAndRun();
    // Where the ; was: its line, and the column after x.
    const line = lineOf('std::int32_t y = x;');
    const column = conversioni.split('\n')[line - 1].indexOf('y = x;') + 6;
    assert.ok(result.messages.split('\n').includes(`conversioni.cpp:${line}:${column}: error: expected ';' at end of declaration`),
        result.messages);
    assert.match(result.notes.join('\n'), /clang found errors/);
    assert.equal(result.stdout, null);
    assert.equal(await editorText(), edited, 'the edit is kept');
    // The message is on its line in the editor, and its link leads there.
    const marked = await tab.$$eval('#editor .cm-line', (lines) =>
        lines.flatMap((l, i) => (l.querySelector('.cm-lintRange-error') ? [i + 1] : [])));
    assert.deepEqual(marked, [line]);
    await tab.click(`#messages a.at[data-line="${line}"]`);
    const active = await tab.$$eval('#editor .cm-line', (lines) => lines.findIndex((l) => l.classList.contains('cm-activeLine')) + 1);
    assert.equal(active, line);
});

test('std::int64_t x brings the marks that name it', async () => {
    await fresh();
    await replaceWord(declaredX, 'int32_t', 'int64_t');
    const result = await buildAndRun();
    assert.ok(result.marks[lineOf(declaredX)].startsWith(`${x}, converted from int to std::int64_t`), result.marks[lineOf(declaredX)]);
    assert.match(result.marks[lineOf('std::int32_t y = x;')], /^x, converted from std::int64_t to std::int32_t: integral conversion/);
    assert.match(result.marks[lineOf('float z = x;')], /^x, converted from std::int64_t to float: floating-integral conversion/);
});

// An endless loop that C++ allows: a volatile read each time round. A loop
// that does nothing observable may be assumed to end, and is undefined.
const forever = 'volatile bool again = true;\nwhile (again) {\n}\n';
// The status of a run the 5 s limit stopped: 5 s or more, as a loaded
// machine's timer fires late.
const stoppedAtLimit = /; stopped after ([5-9]|\d\d+)\.\d s: the program ran too long\.$/;

// A build that takes clang about a minute: forty constant evaluations of
// 100000 steps each.
const slowBuild = 'constexpr long long count(long long n, long long k) {\nlong long s = 0;\n' +
    'for (long long i = 0; i < n; ++i) s += (i ^ k) & 1;\nreturn s;\n}\n' +
    Array.from({ length: 40 }, (_, k) => `static_assert(count(100000, ${k}) >= 0);\n`).join('') + 'int main() {}\n';

// WebKit does not end the compiler's worker that a stopped build ends
// (TEACHING.md): every build after it, in that browser, took minutes.
const keepsStoppedCompiler = engine === 'webkit' && 'WebKit goes on running the stopped compiler, and the builds after it took minutes';

// Lines of 100 bytes: printed a few bytes at a time, a loaded machine's
// program reached the time limit before it had printed 100000.
test('a program that prints without end is cut, with a note', async () => {
    await fresh();
    await clickAfter(declaredX, ';', 'Enter', 'for (;;) std::printf("%099d\\n", x);');
    const result = await buildAndRun();
    const printed = `${String(x).padStart(99, '0')}\n`;
    assert.equal(result.stdout, printed.repeat(Math.ceil(100_000 / printed.length)).slice(0, 100_000));
    assert.match(result.notes.join('\n'), /^Cut: the program printed more than 100000 bytes/m);
});

test('main with arguments: clang warns on its line, and the program runs as before', async () => {
    await fresh();
    await clickAfter('int main()', '(', 'int argc, char **argv');
    const result = await buildAndRun();
    assert.match(result.messages, /^conversioni\.cpp:8:14: warning: unused parameter 'argc' \[-Wunused-parameter\]$/m);
    assert.equal(result.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
});

test('each program and each experiment, as it stands, prints its expected bytes', async () => {
    await fresh();
    // The exercises start from their programs, with a check of their own
    // (lab_class.test.mjs), not with expected bytes; an exercise is named by
    // the id its lesson gives it.
    const exercises = new Set(JSON.parse(readFileSync(join(folder, 'lab.json'), 'utf8')).exercises.map((x) => x.name));
    const names = (await tab.$$eval('#program option', (options) => options.map((o) => o.value))).filter((n) => !exercises.has(n));
    assert.ok(names.length > 3 && names.some((n) => /-try\d+$/.test(n)), names.join(' '));
    for (const name of names) {
        await pick(name);
        const expected = readFileSync(/-try\d+$/.test(name) ? join(experiments, `${name}.out`) : join(golden, `${name}.out`), 'utf8');
        const source = readFileSync(/-try\d+$/.test(name) ? join(experiments, `${name}.cpp`) : join(golden, `${name}.cpp`), 'utf8');
        assert.equal(await editorText(), source, `${name}: the source in the editor`);
        const result = await buildAndRun();
        assert.equal(result.stdout, expected, name);
        assert.equal(result.noLineEnd, !expected.endsWith('\n'), `${name}: a missing line end is marked`);
        assert.equal(result.messages, null, `${name}: clang says nothing`);
    }
});

// Types a case's program, builds and runs it, and checks what shows.
async function runsAsInATerminal(c) {
    await fresh();
    await typeProgram(c.source);
    await fill('#stdin', c.stdin ?? '');
    await fill('#arguments', c.args ?? '');
    const result = await buildAndRun();
    if (c.messages) assert.match(result.messages ?? '', c.messages);
    else assert.equal(result.messages, null, 'clang says nothing');
    assert.equal(result.stdout, c.stdout);
    if (c.stderr) assert.match(result.stderr ?? '', c.stderr);
    if (c.notes) assert.match(result.notes.join('\n'), c.notes);
    else assert.deepEqual(result.notes, []);
    if (c.tries) assert.match(result.tries.join('\n'), c.tries);
    else assert.deepEqual(result.tries, []);
    if (c.status) assert.match(result.status, c.status);
    assert.equal(await tab.$eval('#build', (b) => b.disabled), false, 'Build can be pressed again');
    if (c.italian) {
        await tab.click('#languages button[lang="it"]');
        const notes = await tab.$$eval('#result .note, #result .error', (all) => all.map((e) => e.textContent));
        await tab.click('#languages button[lang="en"]');
        assert.match(notes.join('\n'), c.italian);
    }
}

// The cases marked oneEngine try what clang makes of a program, or what the
// lab's own script makes of its end (an exit status, the end of input, a
// refused file, standard error's words): the same module, run by the same
// WASI layer, in every engine. Chromium runs them; every engine runs the
// rest, whose words come from the engine (its traps, its stack, the
// functions on it) or through its workers (input, output as it comes),
// built through the precompiled <iostream> and through a preamble of their
// own (<cstdio>, <conio.h>). Run in all three, they made CI outlast its 20
// minutes.
const cases = engine === 'chromium' ? terminal : terminal.filter((c) => !c.oneEngine);

test('a student\'s own programs run as in a terminal', async (t) => {
    for (const c of cases) {
        await t.test(c.what, () => runsAsInATerminal(c));
    }
    await fill('#stdin', '');
    await fill('#arguments', '');
});

// Where the notes cannot be made, the run's output stays, the lab says why
// in the notes' place, and Build works again.
// WebKit's driver gives undefined where the page gives null.
const notesSaid = async () => (await tab.evaluate(() => document.querySelector('#marks .note')?.textContent ?? null)) ?? null;
const buildEnabled = () => tab.$eval('#build', (button) => !button.disabled);

test('a format with accented letters prints them, tied to its line', async () => {
    await fresh();
    await typeProgram('#include <cstdio>\nint main() {\nstd::printf("perchè\\n");\n}\n');
    const result = await buildAndRun();
    assert.equal(result.stdout, 'perchè\n');
    assert.deepEqual(result.notes, []);
    assert.equal(await notesSaid(), null);
    assert.equal(await tab.$eval('#result pre.stdout .out', (line) => line.dataset.ties), 'lab-L3');
    assert.equal(await buildEnabled(), true);
});

test('a program whose AST is too large for the notes still runs, and says so', async () => {
    if (engine === 'webkit') {
        await open();
        await steps.ready();
    }
    await fresh();
    // 4096 statements, each an AST of a few KB: well past the lab's 8 MB.
    const doubling = Array.from({ length: 11 }, (_, i) => `#define D${i + 1}(s) D${i}(s) D${i}(s)\n`).join('');
    await typeProgram(`#include <cstdio>\n#define D0(s) s s\n${doubling}int main() {\nint x = 0;\nD11(x += 1;)\n` +
        'std::printf("%d\\n", x);\n}\n');
    const result = await buildAndRun();
    assert.equal(result.stdout, '4096\n');
    assert.deepEqual(result.marks, {});
    assert.match(await notesSaid(), /^This program gets no notes on its conversions: clang's view of it is larger than the 8 MB the lab reads\./);
    assert.equal(await buildEnabled(), true);
    // clang, stopped as it wrote, builds the next program as ever.
    await fresh();
    const next = await buildAndRun();
    assert.equal(next.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
    assert.notEqual(next.marks[lineOf('senzasegno = trecento;')], '');
});

test('the time limit counts the program\'s run, not the time before it starts', async () => {
    await fresh();
    // A browser slow to start the program, as one that compiles its module
    // slowly: 3 s before the run worker has it, then a run of 3 s.
    await tab.evaluate(() => {
        const Real = window.Worker;
        window.realWorker = Real;
        window.Worker = class extends Real {
            postMessage(...message) {
                setTimeout(() => super.postMessage(...message), 3000);
            }
        };
    });
    // <ctime>, quick to compile, where <chrono> took seconds more.
    await typeProgram('#include <cstdio>\n#include <ctime>\nint main() {\nstd::timespec start, now;\n' +
        'std::timespec_get(&start, TIME_UTC);\ndo {\nstd::timespec_get(&now, TIME_UTC);\n' +
        '} while (now.tv_sec - start.tv_sec + (now.tv_nsec - start.tv_nsec) / 1e9 < 3);\nstd::printf("done\\n");\n}\n');
    const result = await buildAndRun();
    await tab.evaluate(() => {
        window.Worker = window.realWorker;
    });
    assert.equal(result.stdout, 'done\n');
    assert.deepEqual(result.notes, []);
    assert.match(result.status, /; ran in 3\.\d s\.$/);
});

test('after a first visit, the lab opens, builds and runs without a network', async () => {
    const fetched = compilerFiles().length;
    state.offline = true;
    try {
        await open();
        await tab.waitForFunction(() => /^The compiler is ready/.test(document.querySelector('#status .text').textContent), { timeout: 300_000 });
        await fresh();
        const result = await buildAndRun();
        assert.equal(result.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
    } finally {
        state.offline = false;
    }
    assert.equal(compilerFiles().length, fetched);
});

// A press whose end a case awaits only after a wait of its own: should that
// wait fail, the press's own failure, which comes later, is not blamed on
// the case that runs then.
const pressed = () => {
    const press = buildAndRun();
    press.catch(() => {});
    return press;
};

// The cases that stop a program come last, and each makes sure that the
// program stopped no longer runs: within twice the time limit, the browser
// uses less than half a core. WebKit does not end a terminated worker's
// WebAssembly by itself (compile.worker.mjs): stopped programs that went on
// kept both cores of a test machine busy, and the cases after them failed.
const stops = (body) => async () => {
    await body();
    for (let waited = 1; ; waited++) {
        const before = processorSecondsOf(browser);
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const used = processorSecondsOf(browser) - before;
        if (used < 0.5) break;
        assert.ok(waited < 2 * timeLimit, `${waited} s after the stop, the browser still used ${used.toFixed(2)} s of processor time in a second`);
    }
};

test('an endless loop is stopped, and the page answers all along', stops(async () => {
    await fresh();
    await clickAfter(declaredX, ';', 'Enter', 'while (x > 0) {', 'Enter', '}');
    const running = pressed();
    await tab.waitForFunction(() => document.querySelector('#status .text').textContent === 'Running...', buildWait);
    // While the program runs, the page's own thread is free.
    const started = performance.now();
    await tab.select('#program', 'conversioni');
    assert.ok(performance.now() - started < 1000, 'the page answered at once');
    const result = await running;
    assert.match(result.notes.join('\n'), /^Stopped: the program ran for more than 5 s, so the lab ended it \(the time counts its run alone/m);
    await pick('quoziente');
    const next = await buildAndRun();
    assert.equal(next.stdout, '3.333333');
    assert.equal(next.noLineEnd, true, 'the missing line end is marked');
}));

test('what a program prints shows as it runs, and stays when the time limit stops it', stops(async () => {
    await fresh();
    await typeProgram(`#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\n${forever}}\n`);
    // The output box each time it changes before the run has ended, which
    // adds its note: seen in the page, as a poll from here may come late.
    await tab.evaluate(() => {
        window.shownBefore = [];
        window.watching = new MutationObserver(() => {
            const out = document.querySelector('#result pre.stdout code');
            if (out && !document.querySelector('#result .error')) window.shownBefore.push(out.textContent);
        });
        window.watching.observe(document.querySelector('#result'), { subtree: true, childList: true, characterData: true });
    });
    const result = await buildAndRun();
    const shownBefore = await tab.evaluate(() => {
        window.watching.disconnect();
        return window.shownBefore;
    });
    assert.ok(shownBefore.includes('Inizio\n'), `shown while the program runs: ${JSON.stringify(shownBefore)}`);
    assert.equal(result.stdout, 'Inizio\n');
    assert.match(result.notes.join('\n'), /^Stopped: the program ran for more than 5 s/m);
    assert.match(result.status, stoppedAtLimit);
    assert.equal(await tab.$eval('#build', (b) => b.disabled), false, 'Build can be pressed again');
}));

test('Stop ends a running program, its output kept', stops(async () => {
    await fresh();
    await typeProgram(`#include <iostream>\nint main() {\nstd::cout << "Inizio" << std::endl;\n${forever}}\n`);
    const running = pressed();
    await tab.waitForFunction(() => document.querySelector('#result pre.stdout code')?.textContent === 'Inizio\n', buildWait);
    await tab.click('#stop');
    const stopped = await running;
    assert.equal(stopped.stdout, 'Inizio\n');
    assert.match(stopped.notes.join('\n'), /^Stopped: you pressed Stop\./m);
    assert.match(stopped.status, /; you stopped it after \d+\.\d s\.$/);
}));

test('Stop ends a build, whose compiler starts again for the next', { skip: keepsStoppedCompiler }, async () => {
    await fresh();
    await typeProgram(slowBuild);
    const building = pressed();
    await tab.waitForFunction(() => /^Compiling\.\.\. \d/.test(document.querySelector('#status .text').textContent), buildWait);
    await tab.click('#stop');
    const cut = await building;
    assert.equal(cut.stdout, null);
    assert.match(cut.notes.join('\n'), /^You stopped the build after \d+\.\d s: nothing was built\./m);
    assert.equal(await tab.$eval('#stop', (b) => b.hidden), true);
    assert.equal(await tab.$eval('#build', (b) => b.disabled), false, 'Build can be pressed at once');
    await fresh();
    const next = await buildAndRun();
    assert.equal(next.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
});

// The build limit, reached in seconds: in a page whose every second of the
// build's count passes in a hundredth of one (setInterval, which only the
// count uses, made a hundred times faster before the lab's script runs).
// In Chromium alone: the count is the lab's own script, the same in every
// engine, and it ends the build as Stop does, which is tried above.
test('a build past the build limit is stopped, and says so; the compiler starts again for the next', {
    skip: engine !== 'chromium' && 'the limit is the lab\'s own count; ending the build is tried by Stop',
}, async () => {
    const fast = await browser.newPage();
    try {
        await fast.setViewport({ width: 1000, height: 800 });
        await fast.evaluateOnNewDocument(() => {
            const interval = window.setInterval;
            window.speedUp = 100;
            window.setInterval = (work, ms, ...rest) => interval(work, ms / window.speedUp, ...rest);
        });
        const on = labSteps(fast);
        await on.open(url);
        await on.ready();
        await on.typeProgram(slowBuild);
        const cut = await on.buildAndRun();
        assert.equal(cut.stdout, null);
        assert.match(cut.notes.join('\n'), /^The build was stopped after \d+\.\d s: clang took more than 180 s, and nothing was built\./m);
        assert.equal(await fast.$eval('#build', (b) => b.disabled), false, 'Build can be pressed at once');
        // The next build counts at the clock's own pace: the compiler's
        // first build after its start, on a loaded machine, takes more than
        // 1.8 s.
        await fast.evaluate(() => { window.speedUp = 1; });
        await on.pick('conversioni');
        await fast.click('#original');
        const next = await on.buildAndRun();
        assert.equal(next.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
    } finally {
        await fast.close();
    }
});

test('a loop without end after printf and fflush: the output and standard error stay', stops(async () => {
    await runsAsInATerminal({
        stdout: 'Inizio', stderr: /^errore\n$/,
        notes: /^Stopped: the program ran for more than 5 s/m, status: stoppedAtLimit,
        source: `#include <cstdio>\nint main() {\nstd::printf("Inizio");\nstd::fflush(stdout);\nstd::fputs("errore\\n", stderr);\n${forever}}\n`,
    });
    await fill('#stdin', '');
    await fill('#arguments', '');
}));

test('the lab lacks no file it asks for', () => {
    const missing = [...new Set(served)].filter((path) => !existsSync(join(folder, path)));
    assert.deepEqual(missing, []);
});

test('the lab asks nothing of any other server', { skip: !seesRequests && 'WebKit: WebDriver classic reports no requests' }, () => {
    // The editor's own icons are data: URIs.
    assert.deepEqual(requested.filter((r) => !r.startsWith(url) && !r.startsWith('data:')), []);
});
