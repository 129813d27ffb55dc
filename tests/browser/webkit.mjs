// WebKit for the browser tests: Debian's WebKitGTK MiniBrowser, driven by its
// WebKitWebDriver over W3C WebDriver (classic, HTTP), on a virtual X display
// (Xvfb) of its own. puppeteer cannot drive WebKitGTK, so the page it opens is
// a small client that answers the part of puppeteer's Page the tests use
// (webkit_page.mjs).
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { WebDriverPage } from './webkit_page.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The window's toolbar, at its natural size, keeps MiniBrowser's window wider
// than a phone (447 px); shrunk, the window takes any width.
const toolbarStyle = '* { min-width: 0; min-height: 0; margin: 0; padding: 0; border-width: 0; font-size: 1px; }\n';

async function freePort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// Starts Xvfb on the first free display and returns it with its number,
// which Xvfb writes on a descriptor once it accepts clients. The screen is
// tall so that a whole page fits one screenshot.
async function startXvfb(xvfb) {
    const server = spawn(xvfb, ['-displayfd', '3', '-screen', '0', '1600x16000x24', '-nolisten', 'tcp'], {
        stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    server.stderr.on('data', (data) => (stderr += data));
    const display = await new Promise((resolve, reject) => {
        let out = '';
        server.stdio[3].on('data', (data) => {
            out += data;
            if (out.includes('\n')) resolve(`:${out.trim()}`);
        });
        server.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}: ${stderr}`)));
    });
    return { server, display };
}

// One WebDriver session, spoken to over HTTP with node's fetch.
class Session {
    constructor(base) {
        this.base = base;
        this.path = null;
        this.window = null;
    }

    // WebDriver speaks to one window at a time.
    async to(window) {
        if (this.window !== window) {
            await this.send('POST', '/window', { handle: window });
            this.window = window;
        }
        return this;
    }

    async send(method, path, body) {
        const response = await fetch(`${this.base}${this.path ?? ''}${path}`, {
            method,
            headers: { 'content-type': 'application/json; charset=utf-8' },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const { value } = await response.json();
        if (!response.ok) {
            const error = new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
            error.webdriver = value.error;
            throw error;
        }
        return value;
    }
}

// WebKitGTK takes the language it prefers from the locale of its messages,
// which must exist: a locale other than the C one is made for the browser
// alone in its profile, from the definitions of Debian's locales package.
function localeFor(language, profile) {
    if (language === 'en-US') return {};
    const name = language.replace('-', '_');
    const folder = join(profile, 'locale');
    mkdirSync(folder, { recursive: true });
    const made = spawnSync('localedef', ['-i', name, '-f', 'UTF-8', join(folder, `${name}.UTF-8`)], { encoding: 'utf8' });
    if (made.status !== 0) {
        throw new Error(`no locale ${name} for WebKit to prefer ${language} (Debian's locales package): ${made.stderr ?? made.error}`);
    }
    return { LOCPATH: folder, LC_ALL: `${name}.UTF-8`, LANGUAGE: name };
}

// Launches MiniBrowser under WebKitWebDriver, both under Xvfb:
//   { driver, minibrowser, xvfb }: their paths; profile: a folder for the
//   browser's settings and caches; colorScheme: 'light' or 'dark', for as long
//   as the browser runs; language: the language it prefers; downloads: the
//   folder a download goes to.
export async function launchWebKit({ driver, minibrowser, xvfb, profile, colorScheme, language = 'en-US', downloads }) {
    const config = join(profile, 'config');
    mkdirSync(join(config, 'gtk-3.0'), { recursive: true });
    writeFileSync(join(config, 'gtk-3.0', 'gtk.css'), toolbarStyle);
    // MiniBrowser saves a download, unasked, in the desktop's folder for
    // downloads, which GLib reads from user-dirs.dirs.
    if (downloads) writeFileSync(join(config, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
    const locale = localeFor(language, profile);
    const { server, display } = await startXvfb(xvfb);
    const port = await freePort();
    // Its own process group, so that the browser it starts ends with it.
    const webdriver = spawn(driver, [`--port=${port}`], {
        detached: true,
        stdio: 'ignore',
        env: {
            ...process.env,
            DISPLAY: display,
            HOME: profile,
            XDG_CONFIG_HOME: config,
            XDG_CACHE_HOME: join(profile, 'cache'),
            XDG_DATA_HOME: join(profile, 'data'),
            ...locale,
        },
    });
    const stop = () => {
        try {
            process.kill(-webdriver.pid, 'SIGKILL');
        } catch {}
        server.kill();
    };
    // Stopped with the test, whether it ends or is ended (as by a timeout):
    // the signal is then raised again, to end node as it would have.
    const stopOn = (signal) => {
        stop();
        process.kill(process.pid, signal);
    };
    process.on('exit', stop);
    for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.once(signal, stopOn);

    const session = new Session(`http://127.0.0.1:${port}`);
    const args = ['--automation'];
    if (colorScheme === 'dark') args.push('--dark-mode');
    const capabilities = {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: minibrowser, args } },
    };
    // The driver takes a moment to listen.
    let created;
    for (let attempt = 0; !created; attempt++) {
        try {
            created = await session.send('POST', '/session', { capabilities });
        } catch (error) {
            if (error.webdriver || attempt === 100) {
                stop();
                throw error;
            }
            await sleep(100);
        }
    }
    session.path = `/session/${created.sessionId}`;
    let pages = 0;
    return {
        version: async () => `MiniBrowser/${created.capabilities.browserVersion}`,
        // The driver, whose process starts the browser's: a count of the
        // browser's memory counts the driver's too.
        process: () => webdriver,
        // The first page is the window the session opened; each further one
        // a window of its own.
        newPage: async () => {
            const handle = pages++ === 0
                ? await session.send('GET', '/window')
                : (await session.send('POST', '/window/new', { type: 'window' })).handle;
            return new WebDriverPage(session, handle);
        },
        close: async () => {
            try {
                await session.send('DELETE', '');
            } finally {
                stop();
                process.off('exit', stop);
                for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.off(signal, stopOn);
            }
        },
    };
}
