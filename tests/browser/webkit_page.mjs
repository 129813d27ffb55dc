// The part of puppeteer's Page that the browser tests use, for WebKit, over
// the WebDriver session that webkit.mjs starts: keys as WebDriver's codes,
// and a recorder in the page of what classic WebDriver cannot report.
import { EventEmitter } from 'node:events';
import { writeFileSync } from 'node:fs';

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

// The part of puppeteer's Page that the tests use, over WebDriver. Functions
// passed to evaluate run in the page with their arguments as JSON, as in
// puppeteer, but no element handles go either way: $eval and $$eval find
// the elements in the page. After each call, what the page recorded is
// emitted as puppeteer emits it: 'pageerror' (an Error) and 'console' (with
// type() and text()).
export class WebDriverPage extends EventEmitter {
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
    // to the page's height for the shot, up to the tallest window WebKit makes
    // (32767 px, its toolbar included): a longer page is shot that far.
    async screenshot({ path, fullPage = false } = {}) {
        let restore = null;
        if (fullPage) {
            const [width, height, full] = await this.#run(
                'return [innerWidth, innerHeight, document.documentElement.scrollHeight];', []);
            if (full > height) {
                restore = { width, height };
                await this.setViewport({ width, height: Math.min(full, 32000) });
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
