// Opens the student's page in headless Chromium, as a student opens it from
// disk, and uses it as a student does, from the keyboard and the mouse:
//   node browser.test.mjs <puppeteer-core> <chromium> <page.html> <golden folder>
//        <work folder> [<fixtures folder>]
// The sources are in programs/ beside the golden folder. With the fixtures
// (modules built on the WebAssembly leg), a copy of the page runs them in
// place of the programs.
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';
import { launch, openFromDisk } from './chromium.mjs';

const [puppeteerDir, chromium, pagePath, golden, work, fixtures] = process.argv
    .slice(2)
    .map((p) => resolve(p));
// A teacher who builds only the page may lack the browser or its driver.
for (const [what, path] of [
    ['puppeteer-core', puppeteerDir],
    ['chromium', chromium],
]) {
    if (!existsSync(path)) {
        console.log(`skipped: no ${what} at ${path} (scripts/install-matrix-packages installs it)`);
        process.exit(0);
    }
}

// Every program with a golden file.
const programs = readdirSync(golden)
    .filter((file) => file.endsWith('.out'))
    .map((file) => basename(file, '.out'));
assert.ok(programs.length > 0, `no golden file in ${golden}`);

let browser;
before(async () => {
    browser = await launch(puppeteerDir, chromium, join(work, 'profile'));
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
    assert.ok(changed.some((text) => /converted from std::int32_t to double/.test(text)), changed.join('\n'));
    assert.deepEqual(errors, []);
});

test('a printed line and its source lines lead to each other, by keyboard and by mouse', async () => {
    const { tab } = await open(pagePath);
    const tied = () => tab.$$eval('#conversioni .tied', (all) => all.map((e) => e.id || e.closest('[id]').id));
    await tab.focus('#conversioni-out4');
    await tab.keyboard.press('Enter');
    assert.deepEqual(await tied(), ['conversioni-L21', 'conversioni-L22', 'conversioni-L23', 'conversioni-out4']);
    await tab.click('#conversioni-L22 a.ln');
    assert.deepEqual(await tied(), ['conversioni-L22', 'conversioni-out4']);
    await tab.focus('#conversioni-L10 a.ln');
    await tab.keyboard.press('Enter');
    // x is behind the first two lines.
    assert.deepEqual(await tied(), ['conversioni-L10', 'conversioni-out1', 'conversioni-out2']);
});

test('a student guesses the printed values first, and each guess is marked', async () => {
    const { tab } = await open(pagePath);
    await tab.click('#conversioni .buttons button:nth-child(2)');
    assert.equal(await tab.$eval('#conversioni pre.expected', (pre) => pre.offsetParent), null, 'the lines are hidden');
    const guesses = ['10', '10.000000', '10', '255', '1'];
    for (const guess of guesses) {
        await tab.keyboard.type(guess);
        await tab.keyboard.press('Tab');
    }
    await press(tab, 'conversioni');
    const marks = await tab.$$eval('#conversioni .guesses li .mark', (all) =>
        all.map((m) => [m.className, m.textContent, m.querySelector('a').getAttribute('href')]));
    assert.deepEqual(marks.map(([c]) => c), ['mark right', 'mark right', 'mark right', 'mark wrong', 'mark right']);
    assert.match(marks[3][1], /Wrong: it printed unsigned char senzasegno = trecento; 44/);
    const explained = await tab.$eval(marks[3][2], (e) => e.textContent.trim());
    assert.match(explained, /^unsigned char senzasegno = trecento; 44: 300 is binary/);
    assert.notEqual(await tab.$eval('#conversioni pre.expected', (pre) => pre.offsetParent), null, 'shown again');
});

// A copy of the page with other modules in place of two of the programs:
// what shows must follow the module, so no stored output can pass.
const noFixtures = fixtures === undefined && 'no fixtures given';
test('what shows comes from the embedded module: its status, standard error, missing calls', { skip: noFixtures }, async () => {
    let page = readFileSync(pagePath, 'utf8');
    for (const [program, fixture] of [
        ['conversioni', 'exit_status'],
        ['quoziente', 'arguments'],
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
        verdict: 'Differs from the expected output on line 1: expected "int y = x; 1", printed "out".',
        stderr: 'err\n',
        status: 'Exit status: 3',
        error: null,
    });
    const refused = await press(tab, 'quoziente');
    assert.equal(refused.stdout, null);
    assert.match(refused.error ?? '', /^quoziente cannot run in this page: it needs .*args_get/);
});
