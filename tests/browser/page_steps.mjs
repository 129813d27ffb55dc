// What the page's tests do with a page in any of its languages: press a Run
// button, open it pressed at a size and in a scheme, and check what holds in
// every language: no accessibility violation, names that wrap between words,
// buttons whose borders show, and a printed page without buttons or cuts.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { axeViolations } from './axe.mjs';
import { launch, openFromDisk } from './browsers.mjs';

// Presses a program's Run button with the Enter key and returns what its
// region shows.
export async function press(tab, program) {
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

// Opens <page> at a size and in a scheme, in <browser>'s engine, and presses
// the Run button of each of <programs>. An engine that cannot change the
// scheme of an open page is started again in it; that browser is returned,
// to be closed.
export async function openPressed(browser, { page, programs, width, height, scheme, puppeteerDir, profile, language }) {
    let other = null;
    let opened;
    if (browser.canEmulateMediaFeatures || scheme === 'light') {
        opened = await openFromDisk(browser, page);
        if (browser.canEmulateMediaFeatures) {
            await opened.tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        }
    } else {
        other = await launch(browser.engine, { puppeteerDir, profile: `${profile}-${scheme}`, colorScheme: scheme, language });
        opened = await openFromDisk(other, page);
    }
    await opened.tab.setViewport({ width, height });
    for (const program of programs) await press(opened.tab, program);
    return { ...opened, other };
}

// No violation that axe-core finds, at 1000 px light and at 360 px dark, with
// <programs> run, and again with a printed line tied to its source; names in table cells wrap between words; each button's
// border shows against the page (3:1), which axe does not weigh.
export async function checkAccessible(browser, options, axeCore) {
    for (const [width, scheme] of [[1000, 'light'], [360, 'dark']]) {
        const { tab, other } = await openPressed(browser, { ...options, width, height: 800, scheme });
        try {
            assert.deepEqual(await axeViolations(tab, axeCore), [], `${width} px, ${scheme}`);
            // A printed line tied to its source lines lights them, line numbers and all.
            await tab.focus('pre.expected .out');
            await tab.keyboard.press('Enter');
            assert.ok(await tab.$eval('.code .tied a.ln', (ln) => ln !== null), 'a line number is lit');
            assert.deepEqual(await axeViolations(tab, axeCore), [], `${width} px, ${scheme}, a printed line tied`);
            const broken = await tab.$$eval('td code', (names) =>
                names.filter((c) => !c.textContent.includes(' ') && c.getClientRects().length > 1).map((c) => c.textContent));
            assert.deepEqual(broken, [], `${width} px: names broken inside a word`);
            const sideways = await tab.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
            assert.ok(sideways <= 0, `${width} px: the page scrolls sideways by ${sideways} px`);
            const borders = await tab.$$eval('.run button', (buttons) => buttons.map((button) => {
                const rgb = (color) => color.match(/[\d.]+/g).slice(0, 3).map((c) => {
                    const v = c / 255;
                    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
                });
                const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b;
                const [a, b] = [getComputedStyle(button).borderTopColor, getComputedStyle(document.body).backgroundColor]
                    .map((color) => luminance(rgb(color)))
                    .sort((x, y) => y - x);
                return Math.round(((a + 0.05) / (b + 0.05)) * 100) / 100;
            }));
            assert.ok(borders.length > 0 && borders.every((ratio) => ratio >= 3), `${scheme}: button borders ${borders}`);
        } finally {
            await other?.close();
        }
    }
}

// Printed (Chromium's print media, as its "Save as PDF" uses), light or
// dark: nothing to press, no block whose lines run past its edge, pictures
// within the paper, black on white.
export async function checkPrinted(browser, options) {
    for (const scheme of ['light', 'dark']) {
        const { tab } = await openPressed(browser, { ...options, width: 700, height: 1000, scheme });
        await tab.emulateMediaType('print');
        const printed = await tab.evaluate(() => {
            const width = document.body.clientWidth;
            const shown = (e) => e.getClientRects().length > 0;
            return {
                buttons: [...document.querySelectorAll('button')].filter(shown).length,
                cut: [...document.querySelectorAll('pre, table, code')]
                    .filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).display !== 'inline')
                    .map((e) => e.textContent.slice(0, 40)),
                pictures: [...document.images].filter((i) => i.getBoundingClientRect().width > width).map((i) => i.alt),
                colors: [getComputedStyle(document.body).color, getComputedStyle(document.body).backgroundColor],
            };
        });
        assert.deepEqual(printed, { buttons: 0, cut: [], pictures: [], colors: ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'] }, scheme);
    }
}


// The worksheet as a class gets it, in Chromium's print to A4: a head for
// the name, class and date; each experiment and exercise numbered, and the
// answers under the same numbers; ruled room to write, drawn by borders
// (backgrounds print only where the reader asks); a note that repeats an
// earlier one printed short; and at most 8 pages in all.
export async function checkWorksheet(tab, words) {
    await tab.evaluate(() => document.body.classList.add('worksheet'));
    await tab.emulateMediaType('print');
    const sheet = await tab.evaluate(() => {
        const shown = (e) => e.getClientRects().length > 0;
        const visible = (selector, within = document) => [...within.querySelectorAll(selector)].filter(shown);
        const text = (e) => e.textContent.replace(/\s+/g, ' ').trim();
        // A note without its first words, the expression it is about.
        const shape = (li) => text(li).replace(/^\S+( \S+)?, /, '');
        return {
            head: visible('.sheet-head > span').map((s) => [text(s), visible('.blank', s).length]),
            numbers: visible('.experiment > .number, .exercise > .number').map(text),
            answers: visible('.answers h3').map(text),
            writing: visible('.exercise').map((x) => visible('.writing span', x)
                .map((line) => getComputedStyle(line).borderBottomStyle).join(' ')),
            repeated: [...document.querySelectorAll('.program')].flatMap((program) => {
                const notes = visible('.marks li', program).map(shape).filter((s) => s.length > 60);
                return notes.filter((s, k) => notes.indexOf(s) !== k);
            }),
            short: visible('.marks li.again').length,
        };
    });
    const { name, class: group, date } = words.page.sheet;
    assert.deepEqual(sheet.head, [[name, 1], [group, 1], [date, 1]]);
    assert.ok(sheet.numbers.length > 0);
    // The answers: each program, then each experiment and exercise, by its number.
    const numbered = sheet.answers.filter((a) => !/^\S+$/.test(a));
    assert.deepEqual(numbered.map((a) => a.replace(/: .*$/, '')), sheet.numbers);
    assert.ok(sheet.writing.every((lines) => lines === 'solid solid solid'), sheet.writing.join(' | '));
    assert.deepEqual(sheet.repeated, [], 'a note printed twice');
    assert.ok(sheet.short > 0, 'no note printed short');
    const pdf = await tab.pdf({ format: 'A4' });
    const pages = Buffer.from(pdf).toString('latin1').match(/\/Type\s*\/Page[^s]/g).length;
    assert.ok(pages <= 8, `${pages} A4 pages`);
}
