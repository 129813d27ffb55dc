// The browsers that the tests open the student's page in, as a student opens
// it from disk: Chromium, Firefox and WebKit, each from Debian's packages, none
// downloaded. Chromium and Firefox are driven by puppeteer-core (Firefox over
// WebDriver BiDi), WebKit by webkit.mjs; each page answers the same part of
// puppeteer's Page API.
import { existsSync, mkdirSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchWebKit } from './webkit.mjs';

export const engines = ['chromium', 'firefox', 'webkit'];

// MiniBrowser comes with WebKitGTK, in a folder named after its API version.
function findMiniBrowser() {
    for (const lib of ['/usr/lib', ...readdirSync('/usr/lib').map((d) => join('/usr/lib', d))]) {
        let folders = [];
        try {
            folders = readdirSync(lib).filter((d) => d.startsWith('webkit'));
        } catch {}
        for (const folder of folders) {
            const path = join(lib, folder, 'MiniBrowser');
            if (existsSync(path)) return path;
        }
    }
    return null;
}

// Where Debian's packages put each engine's programs.
function programsOf(engine) {
    switch (engine) {
        case 'chromium':
            return [['chromium', '/usr/bin/chromium', 'chromium']];
        case 'firefox':
            return [['firefox-esr', '/usr/bin/firefox-esr', 'firefox-esr']];
        case 'webkit':
            return [
                ['WebKitWebDriver', '/usr/bin/WebKitWebDriver', 'webkit2gtk-driver'],
                ['MiniBrowser', findMiniBrowser(), 'webkit2gtk-driver'],
                ['Xvfb', '/usr/bin/Xvfb', 'xvfb'],
            ];
        default:
            throw new Error(`no engine ${engine}: the engines are ${engines.join(', ')}`);
    }
}

// Why the engine cannot run here, or null when it can.
export function missing(engine, puppeteerDir) {
    for (const [name, path, debian] of programsOf(engine)) {
        if (!path || !existsSync(path)) return `no ${name} (Debian's ${debian}; scripts/install-matrix-packages installs it)`;
    }
    if (engine !== 'webkit' && !existsSync(puppeteerDir)) {
        return `no puppeteer-core at ${puppeteerDir} (scripts/install-matrix-packages installs it)`;
    }
    return null;
}

// Starts an engine with a fresh profile in `profile`, its pages in the color
// scheme given for as long as it runs. Where an engine can change the scheme
// of an open page (canEmulateMediaFeatures), page.emulateMediaFeatures does;
// elsewhere it throws, and a test launches the engine again, dark. `language`
// is the language the browser prefers (navigator.languages): Chromium
// headless takes it from --accept-lang (it ignores --lang), Firefox from its
// intl.accept_languages preference, WebKitGTK from the environment's
// LANGUAGE, as the desktop gives it. `downloads`, a folder, is where a
// download is saved without a question.
export async function launch(engine, { puppeteerDir, profile, colorScheme = 'light', language = 'en-US', downloads }) {
    const reason = missing(engine, puppeteerDir);
    if (reason) throw new Error(`${engine}: ${reason}`);
    rmSync(profile, { recursive: true, force: true });
    mkdirSync(profile, { recursive: true });
    const [[, executablePath], ...rest] = programsOf(engine);
    if (engine === 'webkit') {
        const browser = await launchWebKit({
            driver: executablePath, minibrowser: rest[0][1], xvfb: rest[1][1], profile, colorScheme, language,
            downloads: downloads && resolve(downloads) });
        return { engine, canEmulateMediaFeatures: false, interceptsRequests: false, ...browser };
    }
    const puppeteer = createRequire(import.meta.url)(resolve(puppeteerDir));
    // A wait is one call to the browser, which puppeteer ends after its
    // protocolTimeout, 180 s unless told: a slow machine's build, waited
    // for up to 300 s, ended there as "Waiting failed".
    const protocolTimeout = 600_000;
    if (engine === 'chromium') {
        // Flags keep it from reaching out on its own; its sandbox cannot start
        // as root, nor in most containers.
        const browser = await puppeteer.launch({
            executablePath,
            headless: true,
            protocolTimeout,
            userDataDir: profile,
            args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   `--accept-lang=${language}`],
        });
        if (downloads) {
            const session = await browser.target().createCDPSession();
            await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: resolve(downloads) });
        }
        return {
            engine,
            canEmulateMediaFeatures: true,
            interceptsRequests: true,
            version: () => browser.version(),
            process: () => browser.process(),
            newPage: async () => {
                const page = await browser.newPage();
                await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: colorScheme }]);
                return page;
            },
            close: () => browser.close(),
        };
    }
    // Firefox over WebDriver BiDi (puppeteer's default for it). BiDi cannot
    // change the color scheme of a page; a preference sets it for the
    // browser: 0 is dark, 1 light.
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath,
        headless: true,
        protocolTimeout,
        userDataDir: profile,
        extraPrefsFirefox: {
            'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1,
            'intl.accept_languages': language,
            ...(downloads && {
                'browser.download.dir': resolve(downloads),
                'browser.download.folderList': 2,
                'browser.download.useDownloadDir': true,
                'browser.download.always_ask_before_handling_new_types': false,
            }),
        },
    });
    return {
        engine,
        canEmulateMediaFeatures: false,
        interceptsRequests: true,
        version: () => browser.version(),
        process: () => browser.process(),
        newPage: () => browser.newPage(),
        close: () => browser.close(),
    };
}

// Opens a page from disk in a new tab. It may load data: URIs and files in its
// own folder; any other request is listed in `requests`. Script errors,
// console errors and what the page's Content-Security-Policy refused are
// listed in `errors`.
//   Chromium sees every request, and refuses those it lists.
//   Firefox sees and refuses http(s) requests, but not file: ones; WebKit sees
//   none. For both, what the page refers to and what it loaded over the network
//   (the resource timing entries) is listed after the load, and the page's own
//   Content-Security-Policy is what refuses.
//   WebKit records errors from the end of the load on: WebDriver classic has
//   no script that runs before the page's own.
export async function openFromDisk(browser, file) {
    const folder = dirname(resolve(file));
    const inside = (url) => {
        if (url.startsWith('data:')) return true;
        if (!url.startsWith('file:')) return false;
        const path = fileURLToPath(url);
        return path === folder || path.startsWith(folder + sep);
    };
    const tab = await browser.newPage();
    const requests = [];
    const errors = [];
    if (browser.interceptsRequests) {
        await tab.setRequestInterception(true);
        tab.on('request', (request) => {
            if (inside(request.url())) {
                request.continue();
            } else {
                requests.push(request.url());
                request.abort();
            }
        });
    }
    // Firefox reports no refusal of the Content-Security-Policy to BiDi; the
    // page does, from its first script on.
    if (browser.engine === 'firefox') {
        await tab.evaluateOnNewDocument(() => {
            addEventListener('securitypolicyviolation', (e) =>
                console.error(`Refused to load ${e.blockedURI} (${e.effectiveDirective})`));
        });
    }
    tab.on('pageerror', (error) => errors.push(`script error: ${error.message}`));
    tab.on('console', (message) => {
        if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
    await tab.goto(pathToFileURL(resolve(file)).href, { waitUntil: 'load' });
    if (browser.engine !== 'chromium') {
        const referred = await tab.evaluate(() => {
            const urls = [];
            for (const e of document.querySelectorAll('[src], link[href], [srcset], object[data], [poster]')) {
                urls.push(e.src, e.href, e.data, e.poster);
                for (const candidate of (e.srcset ?? '').split(',')) {
                    const url = candidate.trim().split(/\s+/)[0];
                    if (url) urls.push(new URL(url, document.baseURI).href);
                }
            }
            urls.push(...performance.getEntriesByType('resource').map((entry) => entry.name));
            return urls.filter((url) => typeof url === 'string' && url !== '');
        });
        for (const url of new Set(referred)) {
            if (!inside(url) && !requests.includes(url)) requests.push(url);
        }
    }
    return { tab, requests, errors };
}
