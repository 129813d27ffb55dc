// The page in another language, in a browser engine, where the language
// matters and no more: a browser that prefers the language opens the page in
// it, the switch leads to the other and the choice is kept, a page opened by
// its name stays in its language, no link or kept value leads nowhere, every word of the
// interface is in the language, one program runs and is predicted, and the
// page is accessible (axe-core, valid-lang among its rules) and prints:
//   node translation.test.mjs <engine> <puppeteer-core> <page.html> <page.<code>.html> <code>
//        <programs folder> <work folder>
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { launch, missing, openFromDisk } from './browsers.mjs';
import { skipAll, unlessPresent } from '../skip.mjs';
import { checkAccessible, checkPrinted, checkWorksheet, press } from './page_steps.mjs';

const engine = process.argv[2];
const [puppeteerDir, mainPage, page] = process.argv.slice(3, 6).map((p) => resolve(p));
const code = process.argv[6];
const [programsDir, work] = process.argv.slice(7).map((p) => resolve(p));
const axeCore = join(puppeteerDir, '..', 'axe-core');
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);
const wordsOf = (language) => JSON.parse(readFileSync(new URL(`../../web/words/${language}.json`, import.meta.url), 'utf8'));
const [words, english] = [wordsOf(code), wordsOf('en')];
// The browser's preference, as a region would give it: it-IT.
const preference = `${code}-${code.toUpperCase()}`;
const programs = readdirSync(programsDir).filter((f) => f.endsWith('.out')).map((f) => basename(f, '.out'));
const [first] = programs;

let browser;
before(async () => {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
});
after(() => browser?.close());

const fileOf = (tab) => tab.evaluate(() => decodeURIComponent(location.pathname.split('/').pop()));
async function settled(tab) {
    // The choice of language replaces the page as it starts.
    await new Promise((done) => setTimeout(done, 1000));
    await tab.waitForSelector('div.run button');
}

test(`a browser that prefers ${preference} opens the page in ${code}`, async () => {
    const preferring = await launch(engine, { puppeteerDir, profile: join(work, `profile-${code}`), language: preference });
    try {
        const { tab } = await openFromDisk(preferring, mainPage);
        await settled(tab);
        assert.equal(await fileOf(tab), basename(page));
        assert.equal(await tab.evaluate(() => document.documentElement.lang), code);
    } finally {
        await preferring.close();
    }
});

test('the switch leads to the other language and back, each link in its own language', async () => {
    const { tab } = await openFromDisk(browser, mainPage);
    await settled(tab);
    assert.equal(await fileOf(tab), basename(mainPage), 'a browser that prefers English stays');
    const there = await tab.$eval('a.language', (a) => [a.lang, a.textContent]);
    assert.deepEqual(there, [code, words.page.thisPage]);
    await tab.click('a.language');
    await settled(tab);
    assert.equal(await fileOf(tab), basename(page));
    const back = await tab.$eval('a.language', (a) => [a.lang, a.textContent]);
    assert.deepEqual(back, ['en', english.page.thisPage]);
});

// The page at `file`, with `query` after its name, as a link opens it.
async function openWith(file, query) {
    const { tab } = await openFromDisk(browser, file);
    await tab.goto(`${pathToFileURL(file).href}${query}`, { waitUntil: 'load' });
    await settled(tab);
    return tab;
}
// The language kept in this browser; '' for none (WebKit's driver gives no null).
const kept = (tab) => tab.evaluate(() => localStorage.getItem('aritmetica:language') ?? '');

test(`the page opened by its name stays in ${code} where English was chosen and is preferred`, async () => {
    const tab = await openWith(mainPage, '?language=en');
    assert.equal(await kept(tab), 'en');
    await tab.goto(pathToFileURL(page).href, { waitUntil: 'load' });
    await settled(tab);
    assert.equal(await fileOf(tab), basename(page));
    assert.equal(await tab.evaluate(() => document.documentElement.lang), code);
});

test('a link or a kept value that names no page is never followed, and a kept one is dropped', async (t) => {
    for (const value of ['toString', '__proto__', 'xx']) {
        await t.test(value, async () => {
            const tab = await openWith(mainPage, `?language=${value}`);
            assert.equal(await fileOf(tab), basename(mainPage));
            await tab.evaluate((value) => localStorage.setItem('aritmetica:language', value), value);
            await tab.goto(pathToFileURL(mainPage).href, { waitUntil: 'load' });
            await settled(tab);
            assert.equal(await fileOf(tab), basename(mainPage), 'the way-in page, in the language the browser prefers');
            assert.equal(await kept(tab), '', 'the kept value, dropped');
            await tab.close();
        });
    }
});

test(`every word of the interface is in ${code}, and the page says it is`, async () => {
    const { tab } = await openFromDisk(browser, page);
    await settled(tab);
    assert.equal(await tab.evaluate(() => document.documentElement.lang), code);
    const result = await press(tab, first);
    assert.equal(result.verdict, words.page.same);
    const shown = await tab.evaluate((program) => {
        const texts = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent.trim());
        return {
            run: texts(`div.run[data-program="${program}"] .buttons button, #${program} .predict-first button`),
            labels: texts(`#${program} > section > p.label`).slice(1),
            printed: texts(`div.run[data-program="${program}"] .result .label`),
        };
    }, first);
    assert.deepEqual(shown.run, [words.page.predict, `${words.page.run.trim()} ${first}`]);
    assert.deepEqual(shown.labels, [words.view.itPrints]);
    assert.deepEqual(shown.printed, [words.page.printed]);
    // No sentence of the English interface, outside a passage marked English.
    const text = await tab.evaluate(() => {
        const copy = document.body.cloneNode(true);
        for (const e of copy.querySelectorAll('[lang]:not([lang=""])')) if (!e.lang.startsWith(document.documentElement.lang)) e.remove();
        for (const e of copy.querySelectorAll('script, pre, code')) e.remove();
        return copy.textContent;
    });
    // Each text of the English words that the language words otherwise.
    const texts = (en, other) => Object.entries(en).flatMap(([key, value]) =>
        typeof value === 'string' ? (value !== other?.[key] ? [value] : []) : texts(value, other?.[key]));
    const phrases = ['page', 'view']
        .flatMap((part) => texts(english[part], words[part]))
        .flatMap((value) => value.split(/\{\w+\}/))
        .map((piece) => piece.trim())
        .filter((piece) => piece.length >= 12);
    assert.deepEqual(phrases.filter((phrase) => text.includes(phrase)), [], 'English words of the interface on the page');
});

test(`predicting in ${code}: boxes named, Enter checks, the marks in ${code}`, async () => {
    const { tab } = await openFromDisk(browser, page);
    await settled(tab);
    await tab.click(`#${first} .predict-first button`);
    assert.equal(await tab.$eval(`#${first} .guesses legend`, (l) => l.textContent), words.page.guess);
    await tab.focus(`#${first} .guesses input`);
    await tab.keyboard.press('Enter');
    await tab.waitForSelector(`#${first} .guesses .mark`);
    const marks = await tab.$$eval(`#${first} .guesses .mark`, (all) => all.map((m) => m.textContent));
    const wrong = words.page.wrong.split('{line}')[0].trim();
    assert.ok(marks.every((m) => m.includes(wrong) || m.includes(words.page.right.trim())), marks.join(' | '));
});

const pressedOptions = { page, programs: [first], puppeteerDir, profile: join(work, 'profile-pressed') };
test('no accessibility violation, light at 1000 px and dark at 360 px', { skip: unlessPresent(existsSync(axeCore), `no axe-core at ${axeCore}`) }, async () => {
    await checkAccessible(browser, pressedOptions, axeCore);
});

test('printed: no button, no cut block, whole pictures, black on white', { skip: engine !== 'chromium' && 'print media is emulated in Chromium only' }, async () => {
    await checkPrinted(browser, pressedOptions);
});

test(`printed as a worksheet in ${code}: a head to fill, numbered, room to write, at most 8 pages`, { skip: engine !== 'chromium' && 'print media is emulated in Chromium only' }, async () => {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await checkWorksheet(tab, words);
    await tab.close();
});
