// Opens the student's page in a browser engine (chromium, firefox or webkit),
// as a student opens it from disk, and uses it as a student does, from the
// keyboard and the mouse:
//   node browser.test.mjs <engine> <puppeteer-core> <page.html> <golden folder>
//        <work folder> [<fixtures folder>]
// The sources are in programs/ beside the golden folder. With the fixtures
// (modules built on the WebAssembly leg), a copy of the page runs them in
// place of the programs.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { axeViolations } from './axe.mjs';
import { launch, missing, openFromDisk } from './browsers.mjs';

const engine = process.argv[2];
const [puppeteerDir, pagePath, golden, work, fixtures] = process.argv
    .slice(3)
    .map((p) => resolve(p));
// axe-core is installed beside puppeteer-core.
const axeCore = join(puppeteerDir, '..', 'axe-core');
// A teacher who builds only the page may lack the browser or its driver.
const reason = missing(engine, puppeteerDir);
if (reason) {
    console.log(`skipped: ${engine}: ${reason}`);
    process.exit(0);
}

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

// Presses a program's Run button with the Enter key and returns what its
// region shows.
async function press(tab, program) {
    const block = `div.run[data-program="${program}"]`;
    await tab.focus(`${block} .buttons button`);
    await tab.keyboard.press('Enter');
    await tab.waitForSelector(`${block} .result > *`);
    return tab.$eval(block, (b) => {
        const text = (selector) => b.querySelector(selector)?.textContent ?? null;
        return {
            stdout: text('.result pre.stdout code'),
            noLineEnd: b.querySelector('.result pre.stdout .no-line-end') !== null,
            verdict: text('.result .verdict'),
            stderr: text('.result pre.stderr code'),
            status: text('.result .status'),
            error: text('.result .error'),
        };
    });
}

const same = 'The same bytes as the expected output.';

test('the page, modules and all, stays small enough for a school network', () => {
    assert.ok(statSync(pagePath).size < 300 * 1024, `${pagePath}: ${statSync(pagePath).size} bytes`);
});

test('each program: its whole source, and Run shows exactly what it wrote', async () => {
    const { tab, requests, errors } = await open(pagePath);
    for (const program of programs) {
        const source = readFileSync(join(golden, '..', 'programs', `${program}.cpp`), 'utf8');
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
        places.map((p) => ({ name: p.dataset.program, quoted: p.previousElementSibling.textContent })));
    assert.ok(experiments.length > 0, 'the page has experiments');
    for (const { name, quoted } of experiments) {
        const result = await press(tab, name);
        assert.equal(result.verdict, same, name);
        assert.equal(result.stdout.replace(/\n?$/, '\n'), quoted, `${name}: prints the block above it`);
    }
    // Each shows its changed line, with the marks of its own source.
    const changed = await tab.$$eval('.changed-line', (blocks) => blocks.map((b) => b.textContent));
    assert.equal(changed.length, experiments.length);
    const marked = await tab.$$eval('.changed-line .marks li', (marks) => marks.length);
    assert.ok(marked > 0, `no changed line shows a conversion:\n${changed.join('\n')}`);
    assert.deepEqual(errors, []);
});

// conversioni as it stands: the lines that declare a variable and that
// print one, found in its source, and its printed lines.
const conversioni = readFileSync(join(golden, '..', 'programs', 'conversioni.cpp'), 'utf8').split('\n');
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
    await tab.click('#conversioni .buttons button:nth-child(2)');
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
// Opens the page at a size and in a scheme, in this engine, and presses every
// button. An engine that cannot change the scheme of an open page is started
// again in it; that browser is returned to be closed.
async function openPressed(width, height, scheme) {
    let other = null;
    let opened;
    if (browser.canEmulateMediaFeatures || scheme === 'light') {
        opened = await open(pagePath);
        if (browser.canEmulateMediaFeatures) {
            await opened.tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        }
    } else {
        other = await launch(engine, { puppeteerDir, profile: join(work, `profile-${scheme}`), colorScheme: scheme });
        opened = await openFromDisk(other, pagePath);
    }
    await opened.tab.setViewport({ width, height });
    for (const program of programs) await press(opened.tab, program);
    return { ...opened, other };
}

test('no accessibility violation, light at 1000 px and dark at 360 px, every button pressed', { skip: !existsSync(axeCore) && `no axe-core at ${axeCore}` }, async () => {
    for (const [width, scheme] of [[1000, 'light'], [360, 'dark']]) {
        const { tab, other } = await openPressed(width, 800, scheme);
        try {
            assert.deepEqual(await axeViolations(tab, axeCore), [], `${width} px, ${scheme}`);
            // A name in a table cell wraps between words, never inside one.
            const broken = await tab.$$eval('td code', (names) =>
                names.filter((c) => !c.textContent.includes(' ') && c.getClientRects().length > 1).map((c) => c.textContent));
            assert.deepEqual(broken, [], `${width} px: names broken inside a word`);
            // axe does not weigh borders: a button's must show against the page (3:1).
            const borders = await tab.$$eval('.run button', (buttons) => buttons.map((button) => {
                const rgb = (color) => color.match(/[\d.]+/g).slice(0, 3).map((c) => {
                    const v = c / 255;
                    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
                });
                const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
                const [a, b] = [getComputedStyle(button).borderTopColor, getComputedStyle(document.body).backgroundColor]
                    .map((color) => luminance(rgb(color)))
                    .sort((x, y) => y - x);
                return Math.round(((a + 0.05) / (b + 0.05)) * 100) / 100;
            }));
            assert.ok(borders.length > 0 && borders.every((ratio) => ratio >= 3), `${scheme}: button borders ${borders}`);
        } finally {
            await other?.close();
        }
    }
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

// Printed (Chromium's print media, as its "Save as PDF" uses), light or
// dark: nothing to press, no block whose lines run past its edge, pictures
// within the paper, black on white.
test('printed: no button, no cut block, whole pictures, black on white', { skip: engine !== 'chromium' && 'print media is emulated in Chromium only' }, async () => {
    for (const scheme of ['light', 'dark']) {
        const { tab } = await openPressed(700, 1000, scheme);
        await tab.emulateMediaType('print');
        const printed = await tab.evaluate(() => {
            const width = document.body.clientWidth;
            const shown = (e) => e.getClientRects().length > 0;
            return {
                buttons: [...document.querySelectorAll('button')].filter(shown).length,
                cut: [...document.querySelectorAll('pre, table, code')]
                    .filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).display !== 'inline')
                    .map((e) => e.textContent.slice(0, 40)),
                pictures: [...document.images].filter((i) => i.getBoundingClientRect().width > width).map((i) => i.alt),
                colors: [getComputedStyle(document.body).color, getComputedStyle(document.body).backgroundColor],
            };
        });
        assert.deepEqual(printed, { buttons: 0, cut: [], pictures: [], colors: ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'] }, scheme);
    }
});
