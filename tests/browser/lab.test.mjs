// Uses the lab as a student does, served over HTTP by a server this test
// starts on 127.0.0.1, in a browser engine (chromium or firefox, through
// browsers.mjs): picks a program, edits it with the mouse and the
// keyboard, presses Build and run, and reads what shows.
//   node lab.test.mjs <engine> <puppeteer-core> <lab folder> <programs folder>
//        <experiments folder> <work folder>
// The times from the press to the first result, the bytes the compiler
// took to download, and the browser's memory are printed.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, missing } from './browsers.mjs';

const engine = process.argv[2];
const [puppeteerDir, folder, golden, experiments, work] = process.argv.slice(3).map((p) => resolve(p));
const reason = missing(engine, puppeteerDir);
if (reason) {
    console.log(`skipped: ${engine}: ${reason}`);
    process.exit(0);
}
const firefox = engine === 'firefox';

// The lab's folder as a static server gives it, and what was asked of it.
const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.json': 'application/json',
    '.gz': 'application/gzip',
    '.txt': 'text/plain; charset=utf-8',
};
const served = [];
// Offline, the server drops every request, as a network that is gone.
let offline = false;
const server = createServer((request, response) => {
    if (offline) {
        request.socket.destroy();
        return;
    }
    let path = join(folder, decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    if (path !== folder && !path.startsWith(folder + sep)) path = folder;
    if (existsSync(path) && statSync(path).isDirectory()) path = join(path, 'index.html');
    served.push(path.slice(folder.length + 1));
    if (!existsSync(path)) {
        response.writeHead(404).end();
        return;
    }
    const body = readFileSync(path);
    response.writeHead(200, {
        'content-type': types[extname(path)] ?? 'application/octet-stream',
        'content-length': body.length,
        'last-modified': statSync(path).mtime.toUTCString(),
    });
    response.end(body);
});
server.requestTimeout = 60_000;
const address = await new Promise((started) => server.listen(0, '127.0.0.1', () => started(server.address())));
const url = `http://127.0.0.1:${address.port}/`;
const compilerFiles = () => served.filter((path) => path.startsWith('clang-') && path.endsWith('.gz'));

let browser;
let tab;
const requested = [];
before(async () => {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
    tab = await browser.newPage();
    await tab.setViewport({ width: 1000, height: 800 });
    tab.on('pageerror', (error) => console.log(`script error: ${error.message}`));
    tab.on('request', (request) => requested.push(request.url()));
    // Every text the status line shows, kept in the page from its start.
    await tab.evaluateOnNewDocument(() => {
        window.statusSeen = [];
        new MutationObserver(() => {
            const text = document.querySelector('#status .text')?.textContent;
            if (text && window.statusSeen.at(-1) !== text) window.statusSeen.push(text);
        }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await open();
});
after(async () => {
    await browser?.close();
    server.close();
});

async function open() {
    await tab.goto(url, { waitUntil: 'load' });
    await tab.waitForSelector('#program option');
}

const pick = (name) => tab.select('#program', name);
const editorText = () => tab.$$eval('#editor .cm-line', (lines) => lines.map((l) => l.textContent).join('\n'));

// The point on screen of `text`, the n-th time it stands in the editor line
// that holds `line`: `at` 0 is its start, 1 its end.
async function pointOf(line, text, at = 0.5) {
    const box = await tab.evaluate(
        (line, text) => {
            const row = [...document.querySelectorAll('#editor .cm-line')].find((l) => l.textContent.includes(line));
            if (!row) return null;
            row.scrollIntoView({ block: 'center' });
            // The box of the character at an offset of the line's text.
            const boxAt = (offset) => {
                const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
                for (let node, seen = 0; (node = walker.nextNode()); seen += node.length) {
                    if (offset < seen + node.length) {
                        const range = document.createRange();
                        range.setStart(node, offset - seen);
                        range.setEnd(node, offset - seen + 1);
                        return range.getBoundingClientRect();
                    }
                }
                return null;
            };
            const from = row.textContent.indexOf(line) + line.indexOf(text);
            const first = boxAt(from);
            const last = boxAt(from + text.length - 1);
            return { left: first.left, right: last.right, y: (first.top + first.bottom) / 2 };
        },
        line,
        text,
    );
    assert.ok(box, `no "${text}" in an editor line with "${line}"`);
    return { x: box.left + (box.right - box.left) * at, y: box.y };
}

// A click at the end of `text`, then keys.
async function clickAfter(line, text, ...keys) {
    const { x, y } = await pointOf(line, text, 1);
    await tab.mouse.click(x - 1, y);
    for (const key of keys) {
        if (/^[A-Z][a-z]+$/.test(key)) await tab.keyboard.press(key);
        else await tab.keyboard.type(key);
    }
}

// What a student types in place of a word: a click after it, Backspace
// over it, then the new one.
async function replaceWord(line, word, typed) {
    await clickAfter(line, word, ...Array(word.length).fill('Backspace'), typed);
}

// Back to conversioni as it is, whatever the case before left.
async function fresh() {
    await pick('conversioni');
    await tab.click('#original');
}

// Presses Build and run and waits for its end; returns what shows.
async function buildAndRun() {
    await tab.focus('#build');
    await tab.keyboard.press('Enter');
    await tab.waitForFunction(() => document.querySelector('#status').dataset.state === 'done', { timeout: 300_000 });
    return tab.evaluate(() => {
        const text = (selector) => document.querySelector(selector)?.textContent ?? null;
        const status = document.querySelector('#status');
        return {
            seconds: Number(status.dataset.firstResult),
            status: text('#status .text'),
            messages: text('#messages pre'),
            stdout: text('#result pre.stdout code'),
            stderr: text('#result pre.stderr code'),
            noLineEnd: document.querySelector('#result pre.stdout .no-line-end') !== null,
            notes: [...document.querySelectorAll('#result .note, #result .error')].map((e) => e.textContent),
            marks: Object.fromEntries(
                [...document.querySelectorAll('#marks .line')].map((l) => [
                    l.id.replace(/^lab-L/, ''),
                    l.nextElementSibling?.matches('ul.marks') ? l.nextElementSibling.textContent : '',
                ]),
            ),
        };
    });
}

const memory = () => {
    // The browser and every process it started, as the system counts them.
    const pids = new Set([browser.process()?.pid]);
    let grown = true;
    while (grown) {
        grown = false;
        for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
            try {
                const parent = Number(readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')[1]);
                if (pids.has(parent) && !pids.has(Number(pid))) {
                    pids.add(Number(pid));
                    grown = true;
                }
            } catch {}
        }
    }
    let rss = 0;
    let peak = 0;
    for (const pid of pids) {
        try {
            const status = readFileSync(`/proc/${pid}/status`, 'utf8');
            rss += Number(status.match(/VmRSS:\s+(\d+)/)?.[1] ?? 0);
            peak += Number(status.match(/VmHWM:\s+(\d+)/)?.[1] ?? 0);
        } catch {}
    }
    return `${(rss / 1024).toFixed(0)} MB now, at most ${(peak / 1024).toFixed(0)} MB (the peaks of its ${pids.size} processes added)`;
};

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
    assert.match((await tab.evaluate(() => window.statusSeen)).join('\n'), /^Downloading the compiler, \d+ MB, the first time only: \d+ %$/m);
    const packed = compilerFiles().reduce((sum, path) => sum + statSync(join(folder, path)).size, 0);
    console.log(`the compiler's download: ${(packed / 1e6).toFixed(1)} MB in ${compilerFiles().length} files`);
    if (existsSync('/proc')) console.log(`the browser's memory after the first build: ${memory()}`);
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
    const { seen, downloaded, kept } = await tab.evaluate(() => ({ seen: window.statusSeen, ...document.querySelector('#status').dataset }));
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

test('an endless loop is stopped, and the page answers all along', async () => {
    await fresh();
    await clickAfter(declaredX, ';', 'Enter', 'while (x > 0) {', 'Enter', '}');
    const pressed = buildAndRun();
    await tab.waitForFunction(() => document.querySelector('#status .text').textContent === 'Running...');
    // While the program runs, the page's own thread is free.
    const started = performance.now();
    await tab.select('#program', 'conversioni');
    assert.ok(performance.now() - started < 1000, 'the page answered at once');
    const result = await pressed;
    assert.match(result.notes.join('\n'), /^Stopped: the program ran for more than 5 s, so the lab ended it \(the time counts its run alone/m);
    await pick('quoziente');
    const next = await buildAndRun();
    assert.equal(next.stdout, '3.333333');
    assert.equal(next.noLineEnd, true, 'the missing line end is marked');
});

test('a program that prints without end is cut, with a note', async () => {
    await fresh();
    await clickAfter(declaredX, ';', 'Enter', 'for (;;) std::printf("%d\\n", x);');
    const result = await buildAndRun();
    const printed = `${x}\n`;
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
    const names = await tab.$$eval('#program option', (options) => options.map((o) => o.value));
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


// Replaces the whole program, as a student does: select all, type anew.
async function typeProgram(source) {
    await tab.click('#editor .cm-content');
    await tab.keyboard.down('Control');
    await tab.keyboard.press('a');
    await tab.keyboard.up('Control');
    await tab.keyboard.press('Backspace');
    await tab.keyboard.type(source);
}

async function fill(selector, text) {
    await tab.$eval(selector, (field) => {
        field.value = '';
    });
    if (text) await tab.type(selector, text);
}

// Programs of a student's own, each typed whole into conversioni's place,
// with what it is given to read and its arguments, and what a terminal shows.
const cin = '#include <iostream>\nint main() {\nint a = 0, b = 0;\nif (std::cin >> a >> b) std::cout << "sum " << a + b << "\\n";\n' +
    'else std::cout << "no numbers\\n";\n}\n';
const terminal = [
    { what: 'std::cout, through the precompiled <iostream>', stdout: 'x = 3\n',
      source: '#include <iostream>\nint main() {\nint x = 3;\nstd::cout << "x = " << x << std::endl;\n}\n' },
    { what: 'std::cout after a #define, parsed whole', stdout: '4\n',
      source: '#define N 4\n#include <iostream>\nint main() {\nstd::cout << N << "\\n";\n}\n' },
    { what: 'std::cin, given input', source: cin, stdin: '3 4\n', stdout: 'sum 7\n' },
    { what: 'std::cin, given none: the end of file at once', source: cin, stdin: '', stdout: 'no numbers\n' },
    { what: '<string>, <vector>, <cmath>, <chrono> and <random>', stdout: '3 tre 1.41421 1608637542\n1\n',
      source: '#include <iostream>\n#include <string>\n#include <vector>\n#include <cmath>\n#include <chrono>\n#include <random>\n' +
        'int main() {\nstd::vector<std::string> words{"uno", "due"};\nwords.push_back("tre");\nstd::mt19937 engine(42);\n' +
        'auto start = std::chrono::steady_clock::now();\n' +
        'std::cout << words.size() << " " << words.back() << " " << std::sqrt(2.0) << " " << engine() << "\\n";\n' +
        'std::cout << (std::chrono::steady_clock::now() >= start) << "\\n";\n}\n' },
    { what: 'arguments, the environment, the clock and random numbers', args: 'one "two words"',
      stdout: '[conversioni][one][two words]\nstudent\nafter 2023\ntwo numbers\n',
      source: '#include <cstdio>\n#include <cstdlib>\n#include <ctime>\n#include <random>\nint main(int argc, char** argv) {\n' +
        'for (int i = 0; i < argc; ++i) std::printf("[%s]", argv[i]);\nstd::printf("\\n%s\\n", std::getenv("USER"));\n' +
        'std::printf("%s\\n", std::time(nullptr) > 1700000000 ? "after 2023" : "before");\nstd::random_device device;\n' +
        'unsigned a = device(), b = device();\nstd::printf("%s\\n", a != b ? "two numbers" : "one number");\n}\n' },
    { what: 'a throw: it ends the program as an uncaught exception does', stdout: '',
      stderr: /^libc\+\+abi: terminating due to uncaught exception of type std::out_of_range: vector$/m,
      notes: /^conversioni crashed/m,
      source: '#include <vector>\nint main() {\nstd::vector<int> v{1, 2};\nreturn v.at(5);\n}\n' },
    { what: 'a file opened: refused, in plain words', stdout: '',
      notes: /^conversioni cannot run in this page: it needs opening files \(fd_fdstat_set_flags, path_open\)\./m,
      source: '#include <cstdio>\nint main() {\nstd::FILE* f = std::fopen("numbers.txt", "r");\nreturn f == nullptr;\n}\n' },
];

test('a student\'s own programs run as in a terminal', async (t) => {
    for (const c of terminal) {
        await t.test(c.what, async () => {
            await fresh();
            await typeProgram(c.source);
            await fill('#stdin', c.stdin ?? '');
            await fill('#arguments', c.args ?? '');
            const result = await buildAndRun();
            assert.equal(result.messages, null, 'clang says nothing');
            assert.equal(result.stdout, c.stdout);
            if (c.stderr) assert.match(result.stderr ?? '', c.stderr);
            if (c.notes) assert.match(result.notes.join('\n'), c.notes);
            else assert.deepEqual(result.notes, []);
        });
    }
    await fill('#stdin', '');
    await fill('#arguments', '');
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
    await typeProgram('#include <chrono>\n#include <cstdio>\nint main() {\nauto start = std::chrono::steady_clock::now();\n' +
        'while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {\n}\nstd::printf("done\\n");\n}\n');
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
    offline = true;
    try {
        await open();
        await tab.waitForFunction(() => /^The compiler is ready/.test(document.querySelector('#status .text').textContent), { timeout: 300_000 });
        await fresh();
        const result = await buildAndRun();
        assert.equal(result.stdout, readFileSync(join(golden, 'conversioni.out'), 'utf8'));
    } finally {
        offline = false;
    }
    assert.equal(compilerFiles().length, fetched);
});

test('the lab asks nothing of any other server, and lacks no file it asks for', () => {
    // The editor's own icons are data: URIs.
    assert.deepEqual(requested.filter((r) => !r.startsWith(url) && !r.startsWith('data:')), []);
    const missing = [...new Set(served)].filter((path) => !existsSync(join(folder, path)));
    assert.deepEqual(missing, []);
});
