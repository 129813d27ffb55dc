// The lab as a class uses it, in a browser engine (chromium, firefox or
// webkit, through browsers.mjs), served over HTTP on 127.0.0.1: in Italian,
// what a build shows and clears, its accessibility, the lesson's
// exercises, programs carried in links and files, and the whole loop of a
// class, a teacher's browser and a student's phone-sized one:
//   node lab_class.test.mjs <engine> <puppeteer-core> <lab folder> <programs folder> <work folder>
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
import { axeViolations } from './axe.mjs';
import { launch, missing } from './browsers.mjs';
import { skipAll, unlessPresent } from '../skip.mjs';
import { labSteps, labTab, serve, wordsOf } from './lab_steps.mjs';
import { starter } from '../../web/lab/own.mjs';

const engine = process.argv[2];
const [puppeteerDir, folder, golden, work] = process.argv.slice(3).map((p) => resolve(p));
const axeCore = join(puppeteerDir, '..', 'axe-core');
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);
const fixtures = new URL('fixtures/', import.meta.url);
const [en, it] = [wordsOf('en'), wordsOf('it')];
const hintsIt = JSON.parse(readFileSync(new URL('../../web/words/clang-hints.it.json', import.meta.url), 'utf8'));
const lab = JSON.parse(readFileSync(join(folder, 'lab.json'), 'utf8'));
const fill = (template, values) => template.replace(/\{(\w+)\}/g, (all, key) => (key in values ? values[key] : all));
const source = (name) => readFileSync(join(golden, `${name}.cpp`), 'utf8');
// The lines of a program's source as the editor holds them.
const lines = (text) => text.replace(/\n$/, '');

const { url, close } = await serve(folder);
mkdirSync(work, { recursive: true });

// The teacher's browser, 1000 px wide, light; others are launched where a
// case needs a fresh profile, a language, a scheme or a phone's width.
let browser;
let tab;
let steps;
before(async () => {
    ({ browser, tab, steps } = await labTab(engine, { puppeteerDir, profile: join(work, 'profile') }));
    await steps.open(url);
    await steps.ready();
});
after(async () => {
    await browser?.close();
    close();
});

// Another browser, with a tab on the lab at `address`, its compiler ready.
async function another(name, { width = 1000, height = 800, address = url, ...options } = {}) {
    const other = await launch(engine, { puppeteerDir, profile: join(work, `profile-${name}`), ...options });
    const page = await other.newPage();
    await page.setViewport({ width, height });
    page.on('pageerror', (error) => console.log(`script error (${name}): ${error.message}`));
    const otherSteps = labSteps(page);
    await otherSteps.open(address);
    await otherSteps.ready();
    return { other, page, steps: otherSteps };
}

// A program of the lesson as it stands, in place of whatever the case
// before left.
async function fresh(on, name) {
    await on.steps.pick(name);
    await on.page.click('#original');
}
const teacher = () => ({ page: tab, steps });

// Waits for a download to be written: its file may be there, empty, before
// (seen in WebKit).
async function downloaded(file) {
    for (let waited = 0; !(existsSync(file) && statSync(file).size > 0) && waited < 100; waited++) {
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
}

// A student who reloads the lab while its compiler starts: the lab that
// opens next starts its compiler too.
test('a reload while the compiler starts, twice, and the lab still gets ready', async () => {
    for (let i = 0; i < 3; i++) await steps.open(url);
    await steps.ready();
});

test('in Italian, for a browser that prefers it: its words, the notes, a hint under clang\'s message, lang where the language changes', async () => {
    const { other, page, steps: s } = await another('it', { language: 'it-IT' });
    try {
        const shown = () => page.evaluate(() => ({
            lang: document.documentElement.lang,
            build: document.querySelector('#build').textContent,
            heading: document.querySelector('h1').textContent,
            switches: [...document.querySelectorAll('#languages button')].map((b) => [b.lang, b.textContent]),
        }));
        assert.deepEqual(await shown(), { lang: 'it', build: it.lab.build, heading: it.lab.heading, switches: [['en', en.lab.thisLab]] });
        await fresh({ page, steps: s }, 'conversioni');
        // The program with its comments in Italian, its code the same.
        const italian = lab.programs.find((p) => p.name === 'conversioni').sources.it;
        assert.equal(lines(await s.editorText()), lines(italian));
        assert.notEqual(italian, source('conversioni'));
        const built = await s.buildAndRun();
        assert.match(Object.values(built.marks).join('\n'), /convertito da/, 'the notes in Italian');
        await s.clickAfter('std::int32_t y = x;', ';', 'Backspace');
        const broken = await s.buildAndRun();
        const messages = await page.evaluate(() => ({
            lang: document.querySelector('#messages pre').lang,
            note: document.querySelector('#messages p.note')?.textContent,
            hints: [...document.querySelectorAll('#messages .hint')].map((h) => [h.lang, h.textContent]),
        }));
        const message = broken.messages.split('\n').find((line) => /: error: /.test(line));
        const hint = hintsIt.find((h) => new RegExp(h.pattern).test(message));
        assert.ok(hint, `a hint for ${message}`);
        assert.deepEqual(messages, { lang: 'en', note: it.lab.clangLanguage, hints: [['it', hint.hint]] });

        // The switch: English at once, and kept for the next visit.
        await page.click('#languages button');
        assert.deepEqual(await shown(), { lang: 'en', build: en.lab.build, heading: en.lab.heading, switches: [['it', it.lab.thisLab]] });
        assert.equal(await page.$$eval('#messages .hint', (h) => h.length), 0, 'no hint in English');
        // The edit stays as the student wrote it; the program unchanged
        // follows the language.
        const edited = await s.editorText();
        assert.ok(edited.startsWith(italian.split('\n')[0]) && edited !== italian, 'the edit, in Italian, kept');
        await page.click('#original');
        assert.equal(lines(await s.editorText()), lines(source('conversioni')));
        await page.click('#languages button');
        assert.equal(lines(await s.editorText()), lines(italian));
        await page.click('#languages button');
        assert.equal(lines(await s.editorText()), lines(source('conversioni')));
        await s.open(url);
        assert.equal((await shown()).lang, 'en');
    } finally {
        await other.close();
    }
});

test('a failed build clears the output and the notes of the build before', async () => {
    await fresh(teacher(), 'conversioni');
    const good = await steps.buildAndRun();
    assert.ok(good.stdout && Object.values(good.marks).some((m) => m !== ''));
    await steps.clickAfter('std::int32_t y = x;', ';', 'Backspace');
    const failed = await steps.buildAndRun();
    assert.deepEqual([failed.stdout, failed.marks, failed.notes], [null, {}, [en.lab.errors]]);
    assert.match(failed.messages, /error: expected ';'/);
});

test('a long output is shown once, in a box that scrolls; the notes copy as source, the printed lines select', async () => {
    await fresh(teacher(), 'quoziente');
    await steps.upload('#file', resolve(new URL('long_output.cpp', fixtures).pathname));
    await tab.waitForFunction(() => document.querySelector('#editor .cm-content').textContent.includes('3000'));
    const result = await steps.buildAndRun();
    assert.equal(result.stdout.split('\n').length, 3001);
    const shown = await tab.evaluate(() => {
        const box = document.querySelector('#result pre.stdout');
        return {
            copies: [...document.querySelectorAll('main *')].filter((e) => e.children.length === 0 && e.textContent === 'line 2999').length,
            scrolls: box.scrollHeight > box.clientHeight,
            focusable: box.tabIndex,
            pageHeight: document.documentElement.scrollHeight,
        };
    });
    assert.deepEqual({ ...shown, pageHeight: undefined }, { copies: 1, scrolls: true, focusable: 0, pageHeight: undefined });
    assert.ok(shown.pageHeight < 6000, `the page is ${shown.pageHeight} px tall`);

    await fresh(teacher(), 'conversioni');
    await steps.buildAndRun();
    const copied = await tab.evaluate(() => {
        const select = (node) => {
            const range = document.createRange();
            range.selectNodeContents(node);
            getSelection().removeAllRanges();
            getSelection().addRange(range);
            return getSelection().toString();
        };
        return { source: select(document.querySelector('#marks .code')), printed: select(document.querySelector('#result .out')) };
    });
    const sourceLines = source('conversioni').replace(/\n$/, '').split('\n').filter((line) => line.trim() !== '');
    assert.deepEqual(copied.source.split('\n').map((l) => l.trimEnd()).filter((l) => l.trim() !== ''), sourceLines,
        'the notes view copies the source alone: no line numbers, no notes');
    assert.equal(copied.printed, readFileSync(join(golden, 'conversioni.out'), 'utf8').split('\n')[0]);
});

test('no accessibility violation after a build, light at 1000 px and dark at 360 px, the editor dark too', { skip: unlessPresent(existsSync(axeCore), `no axe-core at ${axeCore}`) }, async () => {
    await fresh(teacher(), 'conversioni');
    await steps.buildAndRun();
    assert.deepEqual(await axeViolations(tab, axeCore), [], '1000 px, light');

    // Dark: the same tab where the engine can change its scheme, else a
    // browser started dark.
    let dark = null;
    let on = teacher();
    if (browser.canEmulateMediaFeatures) {
        await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
        await tab.setViewport({ width: 360, height: 800 });
    } else {
        dark = await another('dark', { colorScheme: 'dark', width: 360 });
        on = dark;
    }
    try {
        await fresh(on, 'conversioni');
        await on.steps.buildAndRun();
        assert.deepEqual(await axeViolations(on.page, axeCore), [], '360 px, dark');
        const colours = await on.page.evaluate(() => {
            const luminance = (color) => {
                const [r, g, b] = color.match(/[\d.]+/g).slice(0, 3).map((c) => {
                    const v = c / 255;
                    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
                });
                return 0.2126 * r + 0.7152 * g + 0.0722 * b;
            };
            const editor = getComputedStyle(document.querySelector('#editor .cm-editor'));
            return { background: luminance(editor.backgroundColor), text: luminance(editor.color) };
        });
        assert.ok(colours.background < 0.05 && colours.text > 0.5, `the editor in the dark: ${JSON.stringify(colours)}`);
    } finally {
        if (dark) await dark.other.close();
        else {
            await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
            await tab.setViewport({ width: 1000, height: 800 });
        }
    }
});

// The first exercise of the lesson, and its answer's line and value.
const [exercise] = lab.exercises;
const declaration = source(exercise.program).split('\n').find((line) => new RegExp(` ${exercise.variable} *=`).test(line)).trim();
const [, shippedValue] = declaration.match(/= (.*);/);
const [, answerValue] = exercise.change.match(/= (.*);/);
const exerciseUrl = `${url}#exercise=${exercise.name}`;

test(`an exercise, ${exercise.name}: its task, where the output differs, the answer solved, another line refused`, async () => {
    await steps.open(exerciseUrl);
    await steps.ready();
    const task = await tab.evaluate(() => ({
        hidden: document.querySelector('#task').hidden,
        text: document.querySelector('#task .text').textContent,
        open: [...document.querySelectorAll('#task details')].map((d) => d.open),
    }));
    assert.equal(task.hidden, false);
    assert.deepEqual(task.open, [false, false], 'the hint and the answer wait to be asked for');
    assert.equal(lines(await steps.editorText()), lines(source(exercise.program)));
    await tab.click('#task details summary');
    assert.equal(await tab.$eval('#task details', (d) => d.open), true);

    const [condition] = exercise.conditions;
    const printedLine = (printed) => printed.split('\n')[condition.line - 1];
    // A wrong value, one more than the answer's: where the output differs.
    const wrong = String(Number(answerValue.replace(/F$/, '')) + 1);
    await steps.replaceWord(declaration, shippedValue, wrong);
    const differs = await steps.buildAndRun();
    assert.equal(differs.verdict, 'false', JSON.stringify(differs));
    assert.ok(differs.verdictText.includes(fill(en.lab.lineIs, { line: condition.line, expected: condition.is, printed: printedLine(differs.stdout) })),
        differs.verdictText);

    await steps.replaceWord(declaration.replace(shippedValue, wrong), wrong, answerValue);
    const solved = await steps.buildAndRun();
    assert.deepEqual([solved.verdict, solved.verdictText], ['true', en.lab.solved]);

    // The output as the check wants it, but from another line too.
    const [first] = source(exercise.program).split('\n');
    await steps.clickAfter(first, first.split(' ').at(-1), ' x');
    const refused = await steps.buildAndRun();
    assert.equal(refused.verdict, 'false', refused.verdictText);
    const line = source(exercise.program).split('\n').findIndex((l) => l.includes(declaration)) + 1;
    assert.ok(refused.verdictText.includes(fill(en.lab.onlyLine, { line, variable: exercise.only, lines: 1 })), refused.verdictText);
});

// The link the lab makes of the source in its editor.
async function makeLink(page) {
    await page.click('#share');
    await page.waitForSelector('#link');
    return page.$eval('#link', (input) => input.value);
}

test('a link carries the source: opened in a fresh profile it shows; where an edit is kept, the lab asks first', async () => {
    await fresh(teacher(), 'dimensioni');
    await steps.clickAfter('int main()', 'main()', ' // from the teacher');
    const edited = await steps.editorText();
    const link = await makeLink(tab);
    assert.ok(link.startsWith(`${url}#program=dimensioni&source=`) && link.length < 8000, link);

    const { other, page, steps: s } = await another('link', { address: link });
    try {
        assert.equal(await s.editorText(), edited);
        assert.equal(await page.evaluate(() => location.hash), '', 'the source is read once, not at each reload');
    } finally {
        await other.close();
    }

    // The teacher's own edit, kept, then the link: asked, and nothing
    // changes until the answer.
    await steps.clickAfter('// from the teacher', 'teacher', ' too');
    const mine = await steps.editorText();
    for (const [answer, shown] of [['.mine', mine], ['.theirs', edited]]) {
        await steps.open(link);
        await tab.waitForSelector('#ask:not([hidden])');
        assert.equal(await steps.editorText(), mine);
        assert.equal(await tab.$eval('#ask .question', (q) => q.textContent), fill(en.lab.ask, { file: 'dimensioni.cpp' }));
        await tab.click(`#ask ${answer}`);
        assert.equal(await steps.editorText(), shown, answer);
    }
});

const cut = (link) => link.slice(0, link.length - Math.floor((link.length - link.indexOf('source=')) / 2));
const bomb = deflateRawSync(Buffer.alloc(2_000_000, 'a')).toString('base64url');
test('a damaged link says so, and the lab works on', async (t) => {
    await fresh(teacher(), 'quoziente');
    const good = await makeLink(tab);
    // Each refusal takes the same way on; a build after two of them, the
    // first and the one that inflates most, shows that the lab works.
    for (const [what, address, said, builds] of [
        ['a link cut short', cut(good), en.lab.damaged, true],
        ['a source that is not base64url', `${url}#program=quoziente&source=%25%25`, en.lab.damaged],
        ['a source of nothing, which would leave the program empty', `${url}#program=quoziente&source=AwA`, en.lab.damaged],
        // A file that holds one is no source, and neither is a link's.
        ['a source with a NUL', `${url}#program=quoziente&source=${deflateRawSync('int main() {}\0\n').toString('base64url')}`, en.lab.damaged],
        // A few kilobytes that inflate past what the lab opens.
        ['a source that inflates past the file limit', `${url}#program=quoziente&source=${bomb}`, fill(en.lab.linkTooLarge, { limit: 1_000_000 }), true],
        ['an exercise the lab lacks', `${url}#exercise=nowhere-exercise9`, fill(en.lab.unknown, { name: 'nowhere-exercise9' })],
    ]) {
        await t.test(what, async () => {
            await steps.open(address);
            await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
            assert.equal(await tab.$eval('#said p', (p) => p.textContent), said);
            assert.doesNotMatch(await tab.evaluate(() => location.hash), /source=/);
            assert.equal(lines(await steps.editorText()), lines(source('quoziente')));
            if (!builds) return;
            await steps.ready();
            assert.equal((await steps.buildAndRun()).stdout, readFileSync(join(golden, 'quoziente.out'), 'utf8'));
        });
    }
});

test('a source too long for a link is refused with the limit, and Download is offered', async () => {
    // Text that deflate cannot shrink: a comment of random digits.
    let digits = '';
    for (let i = 0; i < 12_000; i++) digits += Math.floor(Math.random() * 10);
    const file = join(work, 'quoziente.cpp');
    writeFileSync(file, `${source('quoziente')}// ${digits}\n`);
    await fresh(teacher(), 'quoziente');
    await steps.upload('#file', file);
    await tab.waitForFunction(() => document.querySelector('#editor .cm-content').textContent.length > 12_000);
    const opened = await tab.$eval('#said p', (p) => p.textContent);
    await tab.click('#share');
    await tab.waitForFunction((before) => document.querySelector('#said p')?.textContent !== before, {}, opened);
    const said = await tab.$eval('#said p', (p) => p.textContent);
    assert.match(said, new RegExp(`^${fill(en.lab.tooLong, { length: '\\d+', limit: 8000 }).replace(/[()]/g, '\\$&')}$`));
    assert.equal(await tab.$('#link'), null);
});

// Files as a school PC saves them: Windows-1252 ("perché" in one byte a
// letter) opens with its letters right; a file that is not text, or is
// larger than the lab opens, is refused with that reason.
test('a file from Windows opens with its accented letters; others are refused with their reason', async (t) => {
    const text = `${source('quoziente')}// perché € è più\n`;
    // One byte a letter: Latin-1's, and the euro sign, which only Windows-1252 has.
    const windows = Buffer.from([...text].map((letter) => (letter === '€' ? 0x80 : letter.charCodeAt(0))));
    for (const [what, file, bytes, said, shown] of [
        ['Windows-1252', 'quoziente.cpp', windows, en.lab.openedWindows, text],
        ['not text', 'program.cpp', Buffer.from([0x4d, 0x5a, 0x90, 0x00, 0x03]), en.lab.notText, undefined],
        ['too large', 'big.cpp', Buffer.alloc(1_000_001, 0x20), en.lab.fileTooLarge, undefined],
    ]) {
        await t.test(what, async () => {
            await fresh(teacher(), 'quoziente');
            const path = join(work, file);
            writeFileSync(path, bytes);
            await steps.upload('#file', path);
            await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
            assert.equal(await tab.$eval('#said p', (p) => p.textContent), fill(said, { name: file, limit: 1_000_000 }));
            assert.equal(lines(await steps.editorText()), lines(shown ?? source('quoziente')));
        });
    }
});

test('a class at 360 px: the teacher\'s link, the student solves it and downloads the file, the teacher opens it and sees it solved', async () => {
    await steps.open(exerciseUrl);
    await tab.click('#original');
    const link = await makeLink(tab);
    const downloads = join(work, 'downloads');
    mkdirSync(downloads, { recursive: true });
    const student = await another('student', { address: link, width: 360, height: 740, downloads });
    let file;
    let typed;
    try {
        const { page, steps: s } = student;
        assert.equal(await page.evaluate(() => innerWidth), 360);
        assert.equal(await page.$eval('#task', (task) => task.hidden), false);
        await s.replaceWord(declaration, shippedValue, answerValue);
        const solved = await s.buildAndRun();
        assert.equal(solved.verdict, 'true', solved.verdictText);
        // Build lies a screen above the status and the output: both come
        // into view, and focus stays on Build.
        const seen = await page.evaluate(() => ({
            status: document.querySelector('#status').getBoundingClientRect().top,
            result: document.querySelector('#result').getBoundingClientRect().top,
            height: innerHeight,
            focused: document.activeElement?.id,
        }));
        // Scrolled to its top, the status may lie a fraction of a pixel
        // above the view (WebKit: -0.39).
        assert.ok(seen.status > -1 && seen.result < seen.height, `status at ${seen.status}, output at ${seen.result}, view ${seen.height} high`);
        assert.equal(seen.focused, 'build');
        await page.click('#download');
        file = join(downloads, `${exercise.name}.cpp`);
        await downloaded(file);
        assert.ok(existsSync(file), `the download, in ${readdirSync(downloads).join(', ') || 'nothing'}`);
        assert.equal(readFileSync(file, 'utf8'), await s.editorText());
    } finally {
        await student.other.close();
    }
    // The teacher keeps an edit of the exercise: the lab asks first.
    await steps.clickAfter(declaration, ';', ' ');
    await steps.upload('#file', file);
    await tab.waitForSelector('#ask:not([hidden])');
    await tab.click('#ask .theirs');
    assert.equal(await steps.editorText(), readFileSync(file, 'utf8'));
    const seen = await steps.buildAndRun();
    assert.equal(seen.verdict, 'true', seen.verdictText);
});

// A student's own program, in a fresh profile: a name that cannot be one,
// or that the lesson has, is refused with why; the program is made, built,
// kept over a reload, and its name carried by its link and its file, which
// the teacher's browser opens as that program.
test('a program of the student\'s own: named, built, kept over a reload, its name carried by its link and its file', async (t) => {
    const downloads = join(work, 'downloads-own');
    mkdirSync(downloads, { recursive: true });
    const student = await another('own', { downloads });
    const { page, steps: s } = student;
    const said = () => page.$eval('#said p', (p) => p.textContent);
    const picked = () => page.$eval('#program', (p) => [p.value, p.selectedOptions[0].textContent, p.selectedOptions[0].parentNode.label]);
    const name = async (typed) => {
        await s.fill('#own-name', typed);
        await page.keyboard.press('Enter');
    };
    const squares = '#include <iostream>\nint main() {\nfor (int i = 1; i <= 3; i++) std::cout << i * i << "\\n";\n}\n';
    let file;
    let typed;
    try {
        await page.click('#new');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'own-name');
        await t.test('names refused, with why', async () => {
            for (const [typed, why] of [['quadrati 2', en.lab.badName], ['perché', en.lab.badName], ['2quadrati', en.lab.badName], ['Conversioni', en.lab.nameTaken]]) {
                await name(typed);
                assert.equal(await said(), fill(why, { name: typed }), typed);
                assert.equal(await page.$eval('#naming', (n) => n.hidden), false);
            }
            assert.equal(await page.$$eval('#program option', (all) => all.filter((o) => o.value.startsWith('own:')).length), 0);
            // The accessibility test says where axe-core is missing.
            if (existsSync(axeCore)) assert.deepEqual(await axeViolations(page, axeCore), [], 'the name asked for, one refused');
        });
        await name('quadrati');
        assert.equal(await page.$eval('#naming', (n) => n.hidden), true);
        assert.equal(await said(), fill(en.lab.ownMade, { file: 'quadrati.cpp' }));
        assert.deepEqual(await picked(), ['own:quadrati', 'quadrati.cpp', en.lab.ownPrograms]);
        assert.equal(lines(await s.editorText()), lines(starter));
        assert.equal(await page.$eval('#original', (b) => b.hidden), true, 'no original to go back to');
        await s.typeProgram(squares);
        typed = await s.editorText();
        const result = await s.buildAndRun();
        assert.equal(result.stdout, '1\n4\n9\n');

        await s.open(url);
        assert.deepEqual(await picked(), ['own:quadrati', 'quadrati.cpp', en.lab.ownPrograms]);
        assert.equal(await s.editorText(), typed);
        assert.equal(await page.$eval('#kept', (k) => k.textContent), en.lab.keptOwn);
        // A second program of that name, in another case, is the same one.
        await page.click('#new');
        await name('Quadrati');
        assert.equal(await said(), fill(en.lab.ownOpened, { file: 'quadrati.cpp' }));
        assert.equal(await page.$$eval('#program option', (all) => all.filter((o) => o.value.startsWith('own:')).length), 1);

        const link = await makeLink(page);
        assert.ok(link.startsWith(`${url}#own=quadrati&source=`), link);
        await page.click('#download');
        file = join(downloads, 'quadrati.cpp');
        await downloaded(file);
        assert.ok(existsSync(file), `the download, in ${readdirSync(downloads).join(', ') || 'nothing'}`);
        assert.equal(readFileSync(file, 'utf8'), typed);

        // The teacher's browser has no program of that name: the link makes it.
        await steps.open(link);
        await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
        assert.deepEqual(await tab.$eval('#program', (p) => [p.value, p.selectedOptions[0].textContent]), ['own:quadrati', 'quadrati.cpp']);
        assert.equal(await steps.editorText(), typed);
    } finally {
        await student.other.close();
    }
    // A file saved twice ("quadrati (1).cpp") opens in that program, and a
    // file of another name makes a program of its own.
    const copy = join(work, 'quadrati (1).cpp');
    writeFileSync(copy, `${typed}// checked\n`);
    await steps.upload('#file', copy);
    await tab.waitForSelector('#ask:not([hidden])');
    await tab.click('#ask .theirs');
    assert.equal(await tab.$eval('#program', (p) => p.value), 'own:quadrati');
    assert.equal(await steps.editorText(), `${typed}// checked\n`);
    const cubes = join(work, 'cubi.cpp');
    writeFileSync(cubes, typed.replace('i * i', 'i * i * i'));
    await steps.upload('#file', cubes);
    await tab.waitForFunction(() => document.querySelector('#program').value === 'own:cubi');
    assert.equal((await steps.buildAndRun()).stdout, '1\n8\n27\n');
    // A link's name that cannot be a program's is refused, and makes none.
    const owns = () => tab.$$eval('#program option', (all) => all.filter((o) => o.value.startsWith('own:')).map((o) => o.value));
    const before = await owns();
    assert.ok(before.includes('own:quadrati') && before.includes('own:cubi'), before.join(' '));
    await steps.open(`${url}#own=a%20b&source=${deflateRawSync(Buffer.from(typed)).toString('base64url')}`);
    await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
    assert.equal(await tab.$eval('#said p', (p) => p.textContent), fill(en.lab.badName, { name: 'a b' }));
    assert.deepEqual(await owns(), before);
    // A name without a source opens the program there is, and makes none;
    // a lesson's name is refused as it is with a source.
    for (const [name, said] of [['nowhere', en.lab.unknown], ['conversioni', en.lab.nameTaken]]) {
        await steps.open(`${url}#own=${name}`);
        await tab.waitForFunction(() => document.querySelector('#said p')?.textContent);
        assert.equal(await tab.$eval('#said p', (p) => p.textContent), fill(said, { name }));
        assert.deepEqual(await owns(), before);
    }
    await steps.open(`${url}#own=cubi`);
    await tab.waitForFunction(() => document.querySelector('#program').value === 'own:cubi');
    // Removed, once the student says so: kept is the answer where not.
    await tab.select('#program', 'own:cubi');
    for (const answer of ['.mine', '.theirs']) {
        await tab.click('#remove');
        await tab.waitForSelector('#ask:not([hidden])');
        assert.equal(await tab.$eval('#ask .question', (q) => q.textContent), fill(en.lab.removeAsk, { file: 'cubi.cpp' }));
        await tab.click(`#ask ${answer}`);
    }
    assert.equal(await tab.$eval('#said p', (p) => p.textContent), fill(en.lab.removed, { file: 'cubi.cpp' }));
    const left = await tab.evaluate(() => [document.querySelector('#program').value, localStorage.getItem('aritmetica-lab:own:cubi'),
        JSON.parse(localStorage.getItem('aritmetica-lab:own programs')).includes('cubi')]);
    assert.deepEqual(left, [lab.programs[0].name, null, false]);
    await steps.open(url);
    assert.deepEqual(await owns(), before.filter((id) => id !== 'own:cubi'));
    await tab.select('#program', 'own:quadrati');
    // In Italian, the programs' group and the button.
    await tab.click('#languages button[lang="it"]');
    const italian = await tab.evaluate(() => [document.querySelector('#new').textContent, document.querySelector('#program').selectedOptions[0].parentNode.label]);
    await tab.click('#languages button[lang="en"]');
    assert.deepEqual(italian, [it.lab.newProgram, it.lab.ownPrograms]);
});
