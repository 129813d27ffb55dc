// The browser layer of the page's tests, in one engine, on a page that reaches
// out of its folder and fails on purpose (fixtures/page.html):
//   node engines.test.mjs <engine> <puppeteer-core> <work folder>
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launch, missing, openFromDisk } from './browsers.mjs';
import { skipAll } from '../skip.mjs';

const engine = process.argv[2];
const [puppeteerDir, work] = process.argv.slice(3).map((p) => resolve(p));
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);
const fixture = join(dirname(fileURLToPath(import.meta.url)), 'fixtures', 'page.html');

let browser;
let opened;
before(async () => {
    browser = await launch(engine, { puppeteerDir, profile: join(work, 'profile') });
    opened = await openFromDisk(browser, fixture);
});
after(() => browser?.close());

test('lists what the page refers to outside its folder, and nothing inside it', async () => {
    assert.deepEqual(opened.requests.toSorted(), [
        pathToFileURL(join(dirname(fixture), '..', 'outside.svg')).href,
        'http://127.0.0.1:9/network.svg',
    ]);
    const widths = await opened.tab.$$eval('img', (images, name) => images.map((image) => image[name] > 0), 'naturalWidth');
    assert.deepEqual(widths, [true, false, false], 'only the picture inside the folder loads');
});

test('a key pressed on the focused button clicks it; what that logs and throws is listed', async () => {
    const { tab, errors } = opened;
    await tab.focus('#fail');
    await tab.keyboard.press('Enter');
    await tab.waitForSelector('#pressed:not(:empty)');
    assert.equal(await tab.$eval('#pressed', (p) => p.textContent), 'pressed');
    await tab.click('#fail');
    await tab.evaluate(() => new Promise((done) => setTimeout(done, 100)));
    assert.equal(errors.filter((e) => e === 'console: logged on purpose').length, 2, errors.join('\n'));
    // WebKit hides the message of an error that a listener throws in a page
    // from disk (its origin is opaque); that there was one still shows.
    const thrown = engine === 'webkit' ? /^script error: Script error\.$/ : /^script error: .*thrown on purpose$/;
    assert.equal(errors.filter((e) => thrown.test(e)).length, 2, errors.join('\n'));
    assert.equal(await tab.$('#no-such-element'), null);
    assert.equal(await tab.evaluate('6 * 7'), 42);
});

test('a phone-sized viewport, dark from the start, shot whole', async () => {
    const dark = await launch(engine, { puppeteerDir, profile: join(work, 'profile-dark'), colorScheme: 'dark' });
    try {
        const { tab } = await openFromDisk(dark, fixture);
        await tab.setViewport({ width: 360, height: 640 });
        assert.deepEqual(await tab.evaluate(() => [innerWidth, innerHeight, matchMedia('(prefers-color-scheme: dark)').matches]),
                         [360, 640, true]);
        const path = join(work, 'dark.png');
        await tab.screenshot({ path, fullPage: true });
        assert.deepEqual(readFileSync(path).subarray(1, 4).toString(), 'PNG');
    } finally {
        await dark.close();
    }
});
