// Opens the student's page in a browser engine (chromium, firefox or webkit),
// as a student opens it from disk, and presses each run button from the
// keyboard:
//   node browser.test.mjs <engine> <puppeteer-core> <page.html> <golden folder>
//        <work folder> [<fixtures folder>]
// With the fixtures (modules built on the WebAssembly leg), a copy of the page
// runs them in place of the programs.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, missing, openFromDisk } from './browsers.mjs';

const engine = process.argv[2];
const [puppeteerDir, pagePath, golden, work, fixtures] = process.argv
    .slice(3)
    .map((p) => resolve(p));
// A teacher who builds only the page may lack the browser or its driver.
const reason = missing(engine, puppeteerDir);
if (reason) {
    console.log(`skipped: ${engine}: ${reason}`);
    process.exit(0);
}

let browser;
before(async () => {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
});
after(() => browser?.close());
const open = (file) => openFromDisk(browser, file);

// Presses the program's button with the Enter key and returns what its
// region shows.
async function press(tab, program) {
    const block = `div.run[data-program="${program}"]`;
    await tab.focus(`${block} button`);
    await tab.keyboard.press('Enter');
    await tab.waitForSelector(`${block} .result > *`);
    return tab.$eval(block, (b) => {
        const text = (selector) => b.querySelector(selector)?.textContent ?? null;
        return {
            stdout: text('.result pre.stdout code'),
            noLineEnd: b.querySelector('.result pre.stdout .no-line-end') !== null,
            stderr: text('.result pre.stderr code'),
            status: text('.result .status'),
            error: text('.result .error'),
        };
    });
}

test('each button runs its program and shows exactly what it wrote', async () => {
    const { tab, requests, errors } = await open(pagePath);
    // Every program with a golden file.
    const programs = readdirSync(golden)
        .filter((file) => file.endsWith('.out'))
        .map((file) => basename(file, '.out'));
    assert.ok(programs.length > 0, `no golden file in ${golden}`);
    for (const program of programs) {
        const block = `div.run[data-program="${program}"]`;
        const region = await tab.$eval(`${block} .result`, (r) => [r.getAttribute('aria-live'), r.childElementCount]);
        assert.deepEqual(region, ['polite', 0], `${program}: the region is announced, and empty before the press`);
        assert.equal(await tab.$eval(`${block} button`, (b) => b.tagName), 'BUTTON');

        const expected = readFileSync(join(golden, `${program}.out`));
        const shown = await press(tab, program);
        assert.deepEqual(Buffer.from(shown.stdout ?? '', 'utf8'), expected, `${program}: standard output`);
        assert.equal(shown.noLineEnd, !expected.toString().endsWith('\n'), `${program}: the missing line end is marked`);
        assert.deepEqual([shown.stderr, shown.status, shown.error], [null, null, null], program);
    }
    assert.deepEqual(requests, [], 'no request leaves the folder');
    assert.deepEqual(errors, []);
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
        const base64 = readFileSync(join(fixtures, `${fixture}.wasm`)).toString('base64');
        const embedded = new RegExp(`(<script type="application/wasm\\+base64" data-program="${program}">)[^<]*`);
        assert.match(page, embedded);
        page = page.replace(embedded, `$1${base64}`);
    }
    const copy = join(work, 'other-modules.html');
    writeFileSync(copy, page);
    const { tab } = await open(copy);

    assert.deepEqual(await press(tab, 'conversioni'), {
        stdout: 'out',
        noLineEnd: true,
        stderr: 'err\n',
        status: 'Exit status: 3',
        error: null,
    });
    const refused = await press(tab, 'quoziente');
    assert.equal(refused.stdout, null);
    assert.match(refused.error ?? '', /^quoziente cannot run in this page: it needs .*args_get/);
});
