// WebKit for the browser tests: Debian's WebKitGTK MiniBrowser, driven by its
// WebKitWebDriver over W3C WebDriver (classic, HTTP), on a virtual X display
// (Xvfb) of its own. puppeteer cannot drive WebKitGTK, so the page it opens is
// a small client that answers the part of puppeteer's Page the tests use.
import { spawn, spawnSync } from 'node:child_process';
import { EventEmitter } from 'node:events';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The key names of puppeteer's keyboard.press, as WebDriver's key codes.
const keys = {
    Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Space: ' ', Backspace: '\uE003',
    ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
    Home: '\uE011', End: '\uE010', PageUp: '\uE00E', PageDown: '\uE00F',
    Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D', Delete: '\uE017',
};
// A character typed: a line end is the Enter key, as puppeteer types it.
const keyOf = (character) => (character === '\n' ? keys.Enter : character);

// The window's toolbar, at its natural size, keeps MiniBrowser's window wider
// than a phone (447 px); shrunk, the window takes any width.
const toolbarStyle = '* { min-width: 0; min-height: 0; margin: 0; padding: 0; border-width: 0; font-size: 1px; }\n';

// Records in the page what WebDriver classic cannot report: script errors,
// console errors and what the Content-Security-Policy refused. It runs only
// once the page has loaded: classic WebDriver has no script that runs before
// the page's own.
const recorder = `
    const key = Symbol.for('browsers.mjs log');
    if (!window[key]) {
        const log = (window[key] = []);
        addEventListener('error', (e) => log.push({ kind: 'pageerror', text: e.message }));
        addEventListener('unhandledrejection', (e) => log.push({ kind: 'pageerror', text: String(e.reason) }));
        addEventListener('securitypolicyviolation', (e) =>
            log.push({ kind: 'console', text: 'Refused to load ' + e.blockedURI + ' (' + e.effectiveDirective + ')' }));
        const error = console.error;
        console.error = (...args) => {
            log.push({ kind: 'console', text: args.map(String).join(' ') });
            error.apply(console, args);
        };
    }`;

function isExpression(code) {
    try {
        new Function(`return (${code});`);
        return true;
    } catch {
        return false;
    }
}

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

// The part of puppeteer's Page that the tests use, over WebDriver. Functions
// passed to evaluate run in the page with their arguments as JSON, as in
// puppeteer, but no element handles go either way: $eval and $$eval find
// the elements in the page. After each call, what the page recorded is
// emitted as puppeteer emits it: 'pageerror' (an Error) and 'console' (with
// type() and text()).
class WebDriverPage extends EventEmitter {
    #session;
    #window;

    constructor(session, window) {
        super();
        this.#session = session;
        this.#window = window;
        // Keys as puppeteer names them; a key held down (down) stays down
        // across calls until up, as the driver keeps its input state.
        const keyActions = async (actions) => {
            await this.#send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
            await this.#drain();
        };
        this.keyboard = {
            press: (key) => keyActions([{ type: 'keyDown', value: keys[key] ?? key }, { type: 'keyUp', value: keys[key] ?? key }]),
            down: (key) => keyActions([{ type: 'keyDown', value: keys[key] ?? key }]),
            up: (key) => keyActions([{ type: 'keyUp', value: keys[key] ?? key }]),
            type: (text) => keyActions([...text].flatMap((c) => [{ type: 'keyDown', value: keyOf(c) }, { type: 'keyUp', value: keyOf(c) }])),
        };
        // A click at a point of the viewport, as a mouse gives it.
        this.mouse = {
            click: async (x, y) => {
                await this.#send('POST', '/actions', {
                    actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
                        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
                        { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }],
                });
                await this.#drain();
            },
        };
    }

    async #send(method, path, body) {
        await this.#session.to(this.#window);
        return this.#session.send(method, path, body);
    }

    // Runs a script body with arguments; returns its value, awaited.
    async #run(body, args) {
        const script = `${recorder}\nconst result = await (async (...args) => {${body}})(...arguments);\n` +
            `return { result, log: window[Symbol.for('browsers.mjs log')].splice(0) };`;
        const { result, log } = await this.#send('POST', '/execute/sync', {
            script: `return (async () => {${script}})();`,
            args,
        });
        this.#emit(log);
        return result ?? undefined;
    }

    #emit(log) {
        for (const { kind, text } of log) {
            if (kind === 'pageerror') this.emit('pageerror', new Error(text));
            else this.emit('console', { type: () => 'error', text: () => text });
        }
    }

    async #drain() {
        await this.#run('', []);
    }

    async goto(url) {
        await this.#send('POST', '/url', { url });
        await this.#drain();
        return null;
    }

    url() {
        return this.#send('GET', '/url');
    }

    // A string is run as a script, and its value returned if it is one
    // expression (the page's Content-Security-Policy forbids eval).
    async evaluate(fn, ...args) {
        if (typeof fn === 'string') return this.#run(isExpression(fn) ? `return (${fn});` : fn, []);
        return this.#run(`return (${fn})(...args);`, args);
    }

    async $eval(selector, fn, ...args) {
        return this.#run(
            `const [selector, ...rest] = args;
             const element = document.querySelector(selector);
             if (!element) throw new Error('no element matches ' + selector);
             return (${fn})(element, ...rest);`,
            [selector, ...args],
        );
    }

    async $$eval(selector, fn, ...args) {
        return this.#run(
            `const [selector, ...rest] = args;
             return (${fn})(Array.from(document.querySelectorAll(selector)), ...rest);`,
            [selector, ...args],
        );
    }

    // A stand-in for an element handle: only whether there is one.
    async $(selector) {
        const found = await this.#run('return document.querySelector(args[0]) !== null;', [selector]);
        return found ? { selector } : null;
    }

    async waitForSelector(selector, { timeout = 30000 } = {}) {
        const end = Date.now() + timeout;
        while (!(await this.$(selector))) {
            if (Date.now() > end) throw new Error(`waiting for ${selector} failed: ${timeout} ms exceeded`);
            await sleep(50);
        }
        return { selector };
    }

    async focus(selector) {
        await this.$eval(selector, (element) => element.focus());
    }

    async #element(selector) {
        const element = await this.#send('POST', '/element', { using: 'css selector', value: selector });
        return Object.values(element)[0];
    }

    async click(selector) {
        await this.#send('POST', `/element/${await this.#element(selector)}/click`, {});
        await this.#drain();
    }

    // As puppeteer's select does it, in the page: the options chosen, and
    // the events that a choice of the student's fires.
    async select(selector, ...values) {
        return this.$eval(selector, (element, chosen) => {
            for (const option of element.options) option.selected = chosen.includes(option.value);
            element.dispatchEvent(new Event('input', { bubbles: true }));
            element.dispatchEvent(new Event('change', { bubbles: true }));
            return [...element.selectedOptions].map((option) => option.value);
        }, values);
    }

    // Typed into an element, as WebDriver's Element Send Keys types.
    async type(selector, text) {
        await this.#send('POST', `/element/${await this.#element(selector)}/value`, { text });
        await this.#drain();
    }

    // A file for an <input type=file>: its path, sent as keys are.
    async uploadFile(selector, path) {
        await this.type(selector, path);
    }

    // Polls the page, as puppeteer's does, until the function returns a
    // truthy value; returns that value.
    async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
        const end = Date.now() + timeout;
        for (;;) {
            const value = await this.evaluate(fn, ...args);
            if (value) return value;
            if (Date.now() > end) throw new Error(`waiting for function failed: ${timeout} ms exceeded`);
            await sleep(typeof polling === 'number' ? polling : 100);
        }
    }

    async evaluateOnNewDocument() {
        throw new Error('WebKit: WebDriver classic runs no script before the page\'s own');
    }

    // The window is sized so that the page's viewport is width x height: the
    // toolbar takes some of its height. The page learns of a new size a moment
    // after the window has it.
    async setViewport({ width, height }) {
        let rect = { width, height };
        let inner;
        for (let attempt = 0; attempt < 6; attempt++) {
            await this.#send('POST', '/window/rect', rect);
            inner = await this.#settledViewport();
            if (inner[0] === width && inner[1] === height) return;
            const outer = await this.#send('GET', '/window/rect');
            rect = { width: outer.width + width - inner[0], height: outer.height + height - inner[1] };
        }
        throw new Error(`WebKit: cannot make the viewport ${width}x${height}; it is ${inner.join('x')}`);
    }

    async #settledViewport() {
        let last = null;
        for (let poll = 0; poll < 20; poll++) {
            const now = await this.#run('return [innerWidth, innerHeight];', []);
            if (last && now[0] === last[0] && now[1] === last[1]) return now;
            last = now;
            await sleep(50);
        }
        return last;
    }

    // WebDriver shoots the viewport only: for the whole page, the window grows
    // to the page's height for the shot.
    async screenshot({ path, fullPage = false } = {}) {
        let restore = null;
        if (fullPage) {
            const [width, height, full] = await this.#run(
                'return [innerWidth, innerHeight, document.documentElement.scrollHeight];', []);
            if (full > height) {
                restore = { width, height };
                await this.setViewport({ width, height: full });
            }
        }
        const png = Buffer.from(await this.#send('GET', '/screenshot'), 'base64');
        if (restore) await this.setViewport(restore);
        if (path) writeFileSync(path, png);
        return png;
    }

    async emulateMediaFeatures() {
        throw new Error('WebKit: prefers-color-scheme is set when the browser starts (launch\'s colorScheme)');
    }

    async emulateMediaType() {
        throw new Error('WebKit: WebDriver cannot emulate a media type');
    }

    async close() {}
}
