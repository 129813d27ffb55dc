// What the lab keeps in this browser, where that goes wrong, in a browser
// engine (chromium, firefox or webkit, through browsers.mjs), served over
// HTTP on 127.0.0.1: a kept value that the lab does not know, storage full,
// and storage blocked. The lab works on in each, and never says an edit is
// kept where it is not:
//   node lab_keeping.test.mjs <engine> <puppeteer-core> <lab folder> <programs folder> <work folder>
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
import { launch, missing } from './browsers.mjs';
import { blockStorage, fillStorage, labSteps, labTab, serve, wordsOf } from './lab_steps.mjs';

const engine = process.argv[2];
const [puppeteerDir, folder, golden, work] = process.argv.slice(3).map((p) => resolve(p));
const reason = missing(engine, puppeteerDir);
if (reason) {
    console.log(`skipped: ${engine}: ${reason}`);
    process.exit(0);
}
const [en, it] = [wordsOf('en'), wordsOf('it')];
const fill = (template, values) => template.replace(/\{(\w+)\}/g, (all, key) => (key in values ? values[key] : all));
const source = (name) => readFileSync(join(golden, `${name}.cpp`), 'utf8');
const lines = (text) => text.replace(/\n$/, '');

const { url, close } = await serve(folder);
mkdirSync(work, { recursive: true });

let browser;
let tab;
let steps;
before(async () => {
    ({ browser, tab, steps } = await labTab(engine, { puppeteerDir, profile: join(work, 'profile') }));
});
after(async () => {
    await browser?.close();
    close();
});

// The lab at `address`, opened; its words shown, which a lab that stopped
// as it started never shows; and its compiler ready, as a student's would
// be before the next reload: a page opened while the one before still
// loaded and kept the compiler (35 MB) at times failed its own files, or
// stopped answering, on two cores.
async function opened(on, address = url, { ready = true } = {}) {
    const steps = labSteps(on);
    await steps.open(address);
    await on.waitForFunction(() => document.querySelector('#intro').textContent !== '', { timeout: 60_000 });
    if (ready) await steps.ready();
}
// The line that says what became of the edit; '' where it is hidden.
const keptLine = (on) => on.$eval('#kept', (line) => (line.hidden ? '' : line.textContent));

test('a kept language or program that the lab lacks is dropped, never followed', async (t) => {
    await opened(tab);
    for (const [key, value] of [
        ['aritmetica:language', 'toString'],
        ['aritmetica:language', '__proto__'],
        ['aritmetica:language', 'xx'],
        ['aritmetica-lab:picked', '__proto__'],
        ['aritmetica-lab:picked', 'nowhere'],
        ['aritmetica-lab:picked', 'own:nowhere'],
        // The names of a student's own programs: a list of names, or nothing.
        ['aritmetica-lab:own programs', '{"length": 1e9}'],
        ['aritmetica-lab:own programs', '["quadrati", "../x"]'],
        ['aritmetica-lab:own programs', '["__proto__"]'],
        ['aritmetica-lab:own programs', 'not JSON'],
    ]) {
        await t.test(`${key} = ${value}`, async () => {
            await tab.evaluate((key, value) => localStorage.setItem(key, value), key, value);
            // The lab started is enough: the compiler reads none of these.
            await opened(tab, url, { ready: false });
            const shown = await tab.evaluate((key) => [document.documentElement.lang, localStorage.getItem(key)], key);
            assert.deepEqual(shown, ['en', null], 'the browser\'s language, and the kept value removed');
        });
    }
});

test('where storage is full, an edit not kept is said once, with Download beside, and never said kept', async () => {
    await opened(tab);
    await steps.pick('conversioni');
    await tab.click('#original');
    assert.equal(await keptLine(tab), '');
    await fillStorage(tab);
    await steps.clickAfter('int main()', 'main()', ' ');
    await tab.waitForSelector('#kept:not([hidden])', { timeout: 30_000 });
    assert.equal(await keptLine(tab), fill(en.lab.full, { download: en.lab.download }));
    // Typing on changes nothing of the line, which a screen reader would read again.
    await tab.evaluate(() => {
        window.keptChanges = 0;
        new MutationObserver((changes) => {
            window.keptChanges += changes.length;
        }).observe(document.querySelector('#kept'), { childList: true, characterData: true, subtree: true });
    });
    await tab.keyboard.type('/* not kept */');
    assert.equal(await tab.evaluate(() => window.keptChanges), 0);
    await tab.click('#kept button');
    await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
    assert.equal(await tab.$eval('#said p', (p) => p.textContent), fill(en.lab.downloaded, { name: 'conversioni.cpp' }));
    // Another program, and back: the edit is there still, and said not kept.
    const edit = await steps.editorText();
    await steps.pick('quoziente');
    await steps.pick('conversioni');
    assert.equal(await steps.editorText(), edit);
    assert.equal(await keptLine(tab), fill(en.lab.full, { download: en.lab.download }));
    await tab.click('#original');
    assert.equal(await keptLine(tab), '');
    assert.equal(lines(await steps.editorText()), lines(source('conversioni')));
});

// lab.json, which the lab cannot start without: a request for it that fails
// (as one did where a reload followed a first visit at once) is made again,
// and a page that never gets it says so where the lab would be. A fresh
// profile each time, so that no service worker answers in the server's place.
const intercepts = engine === 'webkit' && 'WebKit: WebDriver classic intercepts no requests';
test('lab.json refused each time is said in place of the lab; refused once, it is asked again and the lab starts', { skip: intercepts }, async (t) => {
    for (const [what, refusals] of [['each time', Infinity], ['once', 1]]) {
        await t.test(what, async () => {
            const other = await launch(engine, { puppeteerDir, profile: join(work, `profile-refused-${refusals}`) });
            try {
                const page = await other.newPage();
                let left = refusals;
                await page.setRequestInterception(true);
                page.on('request', (request) => {
                    if (new URL(request.url()).pathname.endsWith('/lab.json') && left-- > 0) request.abort();
                    else request.continue();
                });
                if (refusals === Infinity) {
                    await page.goto(url, { waitUntil: 'load' });
                    await page.waitForFunction(() => document.querySelector('.not-served .error')?.textContent, { timeout: 30_000 });
                    assert.equal(await page.$eval('.not-served .error', (p) => p.textContent), en.lab.undescribed);
                } else {
                    // Not waiting for the compiler, which comes slowly through the interception.
                    await opened(page, url, { ready: false });
                }
            } finally {
                await other.close();
            }
        });
    }
});

const blocked = engine === 'webkit' && 'WebKit: WebDriver classic runs no script before the page\'s own';
test('where storage is blocked, the lab starts, says in Italian that edits are not kept, opens a link, builds and runs', { skip: blocked }, async () => {
    const other = await launch(engine, { puppeteerDir, profile: join(work, 'profile-blocked'), language: 'it-IT' });
    try {
        const page = await other.newPage();
        page.on('pageerror', (error) => console.log(`script error (blocked): ${error.message}`));
        await blockStorage(page);
        const edited = `${source('quoziente')}// da un link\n`;
        await opened(page, `${url}#program=quoziente&source=${deflateRawSync(edited).toString('base64url')}`);
        await page.waitForSelector('#said p');
        assert.equal(await keptLine(page), fill(it.lab.notKept, { download: it.lab.download }));
        assert.equal(await page.$eval('#said p', (p) => p.textContent), it.lab.fromLinkNotKept);
        const s = labSteps(page);
        assert.equal(await s.editorText(), edited);
        await s.ready();
        assert.equal((await s.buildAndRun()).stdout, readFileSync(join(golden, 'quoziente.out'), 'utf8'));
        // Another program, and the language switched: said still, in English.
        await s.pick('conversioni');
        await page.click('#languages button');
        assert.equal(await keptLine(page), fill(en.lab.notKept, { download: en.lab.download }));
    } finally {
        await other.close();
    }
});
