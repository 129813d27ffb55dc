// Opens the student's page in a browser engine (chromium, firefox or webkit),
// as a student opens it from disk, and uses it as a student does, from the
// keyboard and the mouse:
//   node page.test.mjs <engine> <puppeteer-core> <page.html> <programs folder>
//        <work folder> [<fixtures folder>]
// The programs folder holds each source and its expected output. With the fixtures
// (modules built on the WebAssembly leg), a copy of the page runs them in
// place of the programs.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { launch, missing, openFromDisk } from './browsers.mjs';
import { skipAll, unlessPresent } from '../skip.mjs';
import { checkAccessible, checkPrinted, checkWorksheet, press } from './page_steps.mjs';

const engine = process.argv[2];
const [puppeteerDir, pagePath, golden, work, fixtures] = process.argv
    .slice(3)
    .map((p) => resolve(p));
// axe-core is installed beside puppeteer-core.
const axeCore = join(puppeteerDir, '..', 'axe-core');
// A teacher who builds only the page may lack the browser or its driver.
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);

// Every program with a golden file.
const programs = readdirSync(golden)
    .filter((file) => file.endsWith('.out'))
    .map((file) => basename(file, '.out'));
assert.ok(programs.length > 0, `no golden file in ${golden}`);

let browser;
before(async () => {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
});
after(() => browser?.close());
const open = (file) => openFromDisk(browser, file);

const words = JSON.parse(readFileSync(new URL('../../web/words/en.json', import.meta.url), 'utf8'));
const same = words.page.same;

test('the page, modules and all, stays small enough for a school network', () => {
    assert.ok(statSync(pagePath).size < 300 * 1024, `${pagePath}: ${statSync(pagePath).size} bytes`);
});

test('only the page\'s own scripts may run: each allowed by its hash, no base and no form target', async () => {
    const { tab, errors } = await open(pagePath);
    const policy = await tab.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
    const scripts = policy.match(/script-src ([^;]*)/)[1].split(' ');
    assert.ok(!scripts.includes("'unsafe-inline'"), policy);
    const own = await tab.$$eval('script:not([type])', (all) => all.length);
    assert.equal(scripts.filter((s) => s.startsWith("'sha256-")).length, own, 'a hash for each script');
    assert.match(policy, /base-uri 'none'; form-action 'none'/);
    assert.deepEqual(errors, [], 'every script of its own ran');
});

test('each program: its whole source, and Run shows exactly what it wrote', async () => {
    const { tab, requests, errors } = await open(pagePath);
    for (const program of programs) {
        const source = readFileSync(join(golden, `${program}.cpp`), 'utf8');
        const shown = await tab.$$eval(`#${program} .code .line code`, (lines) => lines.map((l) => l.textContent));
        assert.deepEqual(shown, source.replace(/\n$/, '').split('\n'), `${program}: every line of the source`);

        const block = `div.run[data-program="${program}"]`;
        const region = await tab.$eval(`${block} .result`, (r) => [r.getAttribute('aria-label'), r.childElementCount]);
        assert.deepEqual(region, [`What ${program} printed in this browser`, 0], `${program}: named, and empty before the press`);

        const expected = readFileSync(join(golden, `${program}.out`));
        const result = await press(tab, program);
        assert.deepEqual(Buffer.from(result.stdout ?? '', 'utf8'), expected, `${program}: standard output`);
        assert.equal(result.noLineEnd, !expected.toString().endsWith('\n'), `${program}: the missing line end is marked`);
        assert.deepEqual([result.verdict, result.stderr, result.status, result.error], [same, null, null, null], program);
    }
    assert.deepEqual(requests, [], 'no request leaves the folder');
    assert.deepEqual(errors, []);
});

test('each experiment runs its changed program and prints what the lesson says', async () => {
    const { tab, errors } = await open(pagePath);
    const experiments = await tab.$$eval('div.run[data-program*="-try"]', (places) =>
        places.map((p) => ({ name: p.dataset.program, quoted: p.closest('.experiment').querySelector('pre.expected code').textContent })));
    assert.ok(experiments.length > 0, 'the page has experiments');
    for (const { name, quoted } of experiments) {
        const result = await press(tab, name);
        assert.equal(result.verdict, same, name);
        assert.equal(result.stdout, quoted, `${name}: prints the block above it`);
    }
    // Each shows its changed line, with the marks of its own source.
    const changed = await tab.$$eval('.experiment .changed-line', (blocks) => blocks.map((b) => b.textContent));
    assert.equal(changed.length, experiments.length);
    const marked = await tab.$$eval('.changed-line .marks li', (marks) => marks.length);
    assert.ok(marked > 0, `no changed line shows a conversion:\n${changed.join('\n')}`);
    assert.deepEqual(errors, []);
});

// conversioni as it stands: the lines that declare a variable and that
// print one, found in its source, and its printed lines.
const conversioni = readFileSync(join(golden, 'conversioni.cpp'), 'utf8').split('\n');
const lineOf = (pattern) => `conversioni-L${conversioni.findIndex((line) => pattern.test(line)) + 1}`;
const printedLines = readFileSync(join(golden, 'conversioni.out'), 'utf8').replace(/\n$/, '').split('\n');
// The line that prints senzasegno, the fourth.
const senzasegno = printedLines.findIndex((line) => line.includes('senzasegno'));

test('a printed line and its source lines lead to each other, by keyboard and by mouse', async () => {
    const { tab } = await open(pagePath);
    const tied = () => tab.$$eval('#conversioni .tied', (all) => all.map((e) => e.id || e.closest('[id]').id));
    const out = `conversioni-out${senzasegno + 1}`;
    const [trecento, declared, printed] = [/ trecento = /, / senzasegno = /, /printf\(.*senzasegno\)/].map(lineOf);
    await tab.focus(`#${out}`);
    await tab.keyboard.press('Enter');
    assert.deepEqual(await tied(), [trecento, declared, printed, out]);
    await tab.click(`#${declared} a.ln`);
    assert.deepEqual(await tied(), [declared, out]);
    await tab.focus(`#${lineOf(/ x = /)} a.ln`);
    await tab.keyboard.press('Enter');
    // x is behind the first two lines: y = x and z = x.
    assert.deepEqual(await tied(), [lineOf(/ x = /), 'conversioni-out1', 'conversioni-out2']);
});

test('a student guesses the printed values first, and each guess is marked', async () => {
    const { tab } = await open(pagePath);
    await tab.click('#conversioni .predict-first button');
    assert.equal(await tab.$eval('#conversioni pre.expected', (pre) => pre.offsetParent !== null), false, 'the lines are hidden');
    // Each printed value, but one: the value that senzasegno gets, guessed
    // as if it saturated or kept more than its low byte.
    const values = printedLines.map((line) => line.split(' ').at(-1));
    const guesses = values.map((value, k) => (k === senzasegno ? `${value}0` : value));
    // Key by key: every engine's driver presses single characters.
    for (const guess of guesses) {
        for (const key of guess) await tab.keyboard.press(key);
        await tab.keyboard.press('Tab');
    }
    await press(tab, 'conversioni');
    const marks = await tab.$$eval('#conversioni .guesses li .mark', (all) =>
        all.map((m) => [m.className, m.textContent, m.querySelector('a').getAttribute('href')]));
    assert.deepEqual(marks.map(([c]) => c), values.map((_, k) => (k === senzasegno ? 'mark wrong' : 'mark right')));
    assert.ok(marks[senzasegno][1].includes(`Wrong: it printed ${printedLines[senzasegno]}.`), marks[senzasegno][1]);
    // Its link leads to the bullet of the lesson that explains that line, or
    // where the lesson has none for it, to the source line that printed it.
    const explained = await tab.$eval(marks[senzasegno][2], (e) => e.textContent.trim());
    const printing = lineOf(/printf\(.*senzasegno\)/);
    assert.ok(explained.startsWith(`${printedLines[senzasegno]}: `) || marks[senzasegno][2] === `#${printing}`, explained);
    assert.equal(await tab.$eval('#conversioni pre.expected', (pre) => pre.offsetParent !== null), true, 'shown again');
});

test('predicting hides every answer: the printed lines, the notes\' values and earlier output; boxes of one width, each named', async () => {
    const { tab } = await open(pagePath);
    await press(tab, 'conversioni');
    await tab.click('#conversioni .predict-first button');
    const hidden = await tab.$eval('#conversioni', (program) => {
        const shown = (e) => e.getClientRects().length > 0;
        return {
            expected: shown(program.querySelector('pre.expected')),
            values: [...program.querySelectorAll('.marks .value')].filter(shown).length,
            earlier: [...program.querySelectorAll('.result > *')].filter(shown).length,
        };
    });
    assert.deepEqual(hidden, { expected: false, values: 0, earlier: 0 });
    const boxes = await tab.$$eval('#conversioni .guesses input', (inputs) =>
        inputs.map((input) => [input.getBoundingClientRect().width, input.labels[0]?.textContent ?? '', input.getAttribute('aria-label')]));
    assert.equal(new Set(boxes.map(([width]) => width)).size, 1, `widths: ${boxes.map(([w]) => w)}`);
    assert.ok(boxes.every(([, label, name]) => label !== '' && name.startsWith('line ')), JSON.stringify(boxes));
    // A program whose format has no text around its values names each box too.
    await tab.click('#dimensioni .predict-first button');
    const named = await tab.$$eval('#dimensioni .guesses .what', (whats) => whats.map((w) => w.textContent));
    const dimensioni = readFileSync(join(golden, 'dimensioni.cpp'), 'utf8');
    assert.ok(named.length > 0 && named.every((what) => dimensioni.includes(what)), named.join(' '));
    // Enter in a box checks the guesses.
    await tab.focus('#dimensioni .guesses input');
    await tab.keyboard.press('Enter');
    await tab.waitForSelector('#dimensioni .guesses .mark');
});

test('the choice to predict comes before anything that tells what a program or an experiment prints', async () => {
    const { tab } = await open(pagePath);
    const late = await tab.$$eval('.program, .experiment', (blocks) => blocks.flatMap((block) => {
        const choice = block.querySelector('.predict-first button');
        if (!choice) return [`${block.id}: no choice to predict`];
        const answers = block.querySelectorAll('pre.expected, .marks .value, .run .result');
        return [...answers]
            .filter((answer) => !(choice.compareDocumentPosition(answer) & Node.DOCUMENT_POSITION_FOLLOWING))
            .map((answer) => `${block.id}: ${answer.className || answer.tagName} before the choice`);
    }));
    assert.deepEqual(late, []);
});

test('each experiment can be predicted too', async () => {
    const { tab } = await open(pagePath);
    const first = await tab.$eval('.experiment', (e) => e.id);
    await tab.click(`#${first} .predict-first button`);
    assert.equal(await tab.$eval(`#${first} pre.expected`, (pre) => pre.getClientRects().length), 0, 'the quoted output is hidden');
    const values = await tab.$$eval(`#${first} pre.expected .out`, (lines) =>
        lines.flatMap((l) => JSON.parse(l.dataset.parts).filter((p) => 'value' in p).map((p) => p.value)));
    for (const value of values) {
        for (const key of value) await tab.keyboard.press(key);
        await tab.keyboard.press('Tab');
    }
    await press(tab, first);
    const marks = await tab.$$eval(`#${first} .guesses .mark`, (all) => all.map((m) => m.className));
    assert.ok(marks.length > 0 && marks.every((c) => c === 'mark right'), marks.join(' '));
});

test('copying the source copies the code alone; the printed lines can be selected', async () => {
    const { tab } = await open(pagePath);
    const copied = await tab.$eval('#quoziente .code', (code) => {
        const range = document.createRange();
        range.selectNodeContents(code);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        return getSelection().toString();
    });
    const source = readFileSync(join(golden, 'quoziente.cpp'), 'utf8');
    for (const line of source.split('\n').filter((l) => l.trim() !== '')) {
        assert.ok(copied.includes(line), `the copy lacks "${line}":\n${copied}`);
    }
    assert.doesNotMatch(copied, /^\s*\d+\s*$/m, 'no line of the copy is a line number');
    const selectable = await tab.$eval('#quoziente pre.expected .out', (line) => getComputedStyle(line).userSelect);
    assert.notEqual(selectable, 'none');
});

// Built alone, for a web server, the page has no programs/ beside it: its
// links to a source lead to the source it shows. In an archive, to the files.
test('each link to a source leads to a place that exists', async () => {
    const { tab } = await open(pagePath);
    const links = await tab.$$eval('a[href]', (all) => all.map((a) => a.getAttribute('href')));
    const [, folder] = pagePath.match(/^(.*)\/[^/]+$/);
    for (const href of links.filter((h) => !/^(#|data:|[a-z]+:)/.test(h))) {
        const path = decodeURIComponent(href.split(/[?#]/)[0]);
        const exists = path === '' || existsSync(join(folder, path)) || /^aritmetica-lab\/?$/.test(path);
        assert.ok(exists, `${href} leads nowhere beside ${pagePath}`);
    }
    for (const href of links.filter((h) => h.startsWith('#') && h.length > 1 && !h.startsWith('#exercise'))) {
        assert.ok(await tab.$(`[id="${href.slice(1)}"]`), `${href} leads to no element of the page`);
    }
});

test('the page leads to the lab, or says how to get to it', async () => {
    const { tab } = await open(pagePath);
    const link = await tab.$eval('.lab-link', (p) => [p.textContent, p.querySelector('a')?.getAttribute('href') ?? null]);
    assert.match(link[0], /\blab\b/);
    if (link[1] === null) assert.match(link[0], /ask your teacher/);
});

test('at 1000 px the output stands beside the source', async () => {
    const { tab } = await open(pagePath);
    await tab.setViewport({ width: 1000, height: 800 });
    const [source, output] = await tab.$$eval('#conversioni > section', (s) => s.map((e) => e.getBoundingClientRect().left));
    assert.ok(output > source, `the output starts at ${output} px, the source at ${source} px`);
});

// A copy of the page with other modules in place of two of the programs:
// what shows must follow the module, so no stored output can pass.
const noFixtures = fixtures === undefined && 'no fixtures given';
test('what shows comes from the embedded module: its status, standard error, missing calls', { skip: noFixtures }, async () => {
    let page = readFileSync(pagePath, 'utf8');
    for (const [program, fixture] of [
        ['conversioni', 'exit_status'],
        ['quoziente', 'opens_file'],
        ['dimensioni', 'arguments'],
    ]) {
        const packed = gzipSync(readFileSync(join(fixtures, `${fixture}.wasm`))).toString('base64');
        const embedded = new RegExp(`(<script type="application/wasm\\+gzip" data-program="${program}">)[^<]*`);
        assert.match(page, embedded);
        page = page.replace(embedded, `$1${packed}`);
    }
    const copy = join(work, 'other-modules.html');
    writeFileSync(copy, page);
    const { tab } = await open(copy);

    assert.deepEqual(await press(tab, 'conversioni'), {
        stdout: 'out',
        noLineEnd: true,
        verdict: `Differs from the expected output on line 1: expected ${JSON.stringify(printedLines[0].slice(0, 12))}, printed "out".`,
        stderr: 'err\n',
        status: 'Exit status: 3',
        error: null,
    });
    const refused = await press(tab, 'quoziente');
    assert.equal(refused.stdout, null);
    assert.match(refused.error ?? '', /^quoziente cannot run in this page: it needs opening files \(.*path_open.*\)\./);
    // Its name is its first argument, as in a terminal.
    assert.equal((await press(tab, 'dimensioni')).stdout, '[dimensioni]\n');
});
const pressedOptions = { page: pagePath, programs, puppeteerDir, profile: join(work, 'profile') };

test('no accessibility violation, light at 1000 px and dark at 360 px, every button pressed', { skip: unlessPresent(existsSync(axeCore), `no axe-core at ${axeCore}`) }, async () => {
    await checkAccessible(browser, pressedOptions, axeCore);
});

// What a screen reader reads: Chromium's accessibility tree (puppeteer reads
// it over CDP only).
test('each output region has a name, and the missing line end is read apart from the output', { skip: engine !== 'chromium' && 'the accessibility tree is read in Chromium only' }, async () => {
    const { tab } = await open(pagePath);
    for (const program of programs) await press(tab, program);
    for (const program of programs) {
        const root = await tab.$(`div.run[data-program="${program}"] .result`);
        const region = await tab.accessibility.snapshot({ root, interestingOnly: false });
        assert.deepEqual([region.role, region.name], ['region', `What ${program} printed in this browser`]);
        const texts = [];
        (function walk(node) {
            if (node.role === 'StaticText') texts.push(node.name);
            else node.children?.forEach(walk);
        })(region);
        const read = texts.join('');
        const expected = readFileSync(join(golden, `${program}.out`), 'utf8');
        if (!expected.endsWith('\n')) {
            assert.match(read, /\d\s+\(no line end\)/, `${program} is read as "${read}"`);
        }
    }
});

test('printed: no button, no cut block, whole pictures, black on white', { skip: engine !== 'chromium' && 'print media is emulated in Chromium only' }, async () => {
    await checkPrinted(browser, pressedOptions);
});

// The worksheet for a class: printed with a blank for each value a program
// prints, the exercises without their hints and answers, none of the
// lesson's words that give an answer away, and every answer on pages of
// their own at the end.
test('printed as a worksheet: blanks to fill, and the answers apart at the end', { skip: engine !== 'chromium' && 'print media is emulated in Chromium only' }, async () => {
    const { tab } = await open(pagePath);
    await tab.evaluate(() => document.body.classList.add('worksheet'));
    await tab.emulateMediaType('print');
    const sheet = await tab.evaluate(() => {
        const shown = (e) => e.getClientRects().length > 0;
        const visible = (selector) => [...document.querySelectorAll(selector)].filter(shown);
        const answers = document.querySelector('.answers');
        return {
            expected: visible('pre.expected').length,
            blanks: visible('.program .blanks .blank').length,
            details: visible('.exercise details').length,
            exercises: visible('.exercise').length,
            explanations: visible('li[id^="why-"]').length,
            answersOnAPage: getComputedStyle(answers).breakBefore,
            answers: shown(answers) ? answers.textContent : '',
        };
    });
    const values = programs.flatMap((program) =>
        readFileSync(join(golden, `${program}.out`), 'utf8').replace(/\n$/, '').split('\n'));
    assert.equal(sheet.expected, 0, 'no expected output shows');
    assert.ok(sheet.blanks >= values.length, `${sheet.blanks} blanks for ${values.length} printed lines`);
    assert.deepEqual([sheet.details, sheet.explanations], [0, 0], 'no hint, answer or explanation shows');
    assert.ok(sheet.exercises > 0, 'the exercises show');
    assert.equal(sheet.answersOnAPage, 'page');
    for (const line of values) assert.ok(sheet.answers.includes(line), `the answers lack "${line}"`);
    await checkWorksheet(tab, words);
});
