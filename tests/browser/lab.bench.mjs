// Times the lab, not a test: serves the lab's folder on 127.0.0.1, opens it
// in each engine with a fresh profile, and reports
// - the first visit: the time until the compiler is ready and warm;
// - builds, a printf program and a cout program in turn, 5 of each: the
//   median time from the press to the output and the compiler's own time
//   (compile and link), and the same two programs built natively by
//   clang++ with the same flags, if there is one;
// - ten builds of a program with <string> and <vector>, in the same page, as
//   a student makes them: the median and the slowest, and the browser's
//   memory at its peak over them;
// - the second visit: the time from the navigation to the compiler's
//   loaded and to the lab's "ready", beside the page's own load event, and
//   the first build after "ready" against a later one.
//   node lab.bench.mjs <puppeteer-core> <lab folder> <work folder> [engine...]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, missing } from './browsers.mjs';
import { labSteps, serve, watchMemory } from './lab_steps.mjs';

const [puppeteerDir, folder, work] = process.argv.slice(2, 5).map((p) => resolve(p));
const engines = process.argv.slice(5).length ? process.argv.slice(5) : ['chromium', 'firefox'];
const runs = 5;
const flags = JSON.parse(readFileSync(join(folder, 'lab.json'), 'utf8')).flags;

const programs = {
    printf: '#include <cstdio>\nint main() {\nint x = 3;\nstd::printf("x = %d\\n", x);\n}\n',
    cout: '#include <iostream>\nint main() {\nint x = 3;\nstd::cout << "x = " << x << "\\n";\n}\n',
};
const heavy = (n) => '#include <iostream>\n#include <string>\n#include <vector>\nint main() {\n' +
    `std::vector<std::string> words(${n}, "parola");\nstd::cout << words.size() << "\\n";\n}\n`;
const heavyRuns = 10;

const server = await serve(folder);
const url = server.url;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (s) => `${s.toFixed(2)} s`;

async function waitFor(tab, predicate, timeout = 600_000) {
    await tab.waitForFunction(predicate, { timeout, polling: 50 });
}

async function buildOnce(tab) {
    await tab.evaluate(() => { document.querySelector('#status').dataset.state = ''; });
    await tab.click('#build');
    await waitFor(tab, () => document.querySelector('#status').dataset.state === 'done');
    return tab.evaluate(() => {
        const s = document.querySelector('#status').dataset;
        return { press: Number(s.firstResult), compiler: Number(s.buildSeconds), stdout: document.querySelector('#result pre.stdout code')?.textContent };
    });
}

function native() {
    const compiler = ['clang++', 'clang++-14'].find((c) => {
        try {
            execFileSync(c, ['--version'], { stdio: 'ignore' });
            return true;
        } catch {
            return false;
        }
    });
    if (!compiler) return null;
    const dir = mkdtempSync(join(tmpdir(), 'lab-bench-'));
    const times = {};
    for (const [name, source] of Object.entries(programs)) {
        writeFileSync(join(dir, `${name}.cpp`), source);
        times[name] = [];
        for (let i = 0; i < runs; i++) {
            const started = performance.now();
            execFileSync(compiler, [...flags, join(dir, `${name}.cpp`), '-o', join(dir, name)]);
            times[name].push((performance.now() - started) / 1000);
        }
    }
    return { compiler, printf: median(times.printf), cout: median(times.cout) };
}

const report = [];
for (const engine of engines) {
    const reason = missing(engine, puppeteerDir);
    if (reason) {
        report.push(`${engine}: skipped: ${reason}`);
        continue;
    }
    const browser = await launch(engine, { puppeteerDir, profile: join(work, `bench-${engine}`) });
    try {
        const tab = await browser.newPage();
        await tab.setViewport({ width: 1000, height: 800 });
        let opened = performance.now();
        await tab.goto(url, { waitUntil: 'load' });
        await waitFor(tab, () => document.querySelector('#status').dataset.warm === 'true');
        const firstVisit = (performance.now() - opened) / 1000;
        const times = { printf: [], cout: [] };
        for (let i = 0; i < runs; i++) {
            for (const name of ['printf', 'cout']) {
                await labSteps(tab).typeProgram(programs[name]);
                const result = await buildOnce(tab);
                if (result.stdout !== 'x = 3\n') throw new Error(`${engine}: ${name} printed ${JSON.stringify(result.stdout)}`);
                times[name].push(result);
            }
        }
        const of = (name, key) => median(times[name].map((t) => t[key]));
        const watched = existsSync('/proc') ? watchMemory(browser) : null;
        const heavyTimes = [];
        for (let n = 1; n <= heavyRuns; n++) {
            await labSteps(tab).typeProgram(heavy(n));
            const result = await buildOnce(tab);
            if (result.stdout !== `${n}\n`) throw new Error(`${engine}: <string> and <vector>, build ${n}, printed ${JSON.stringify(result.stdout)}`);
            heavyTimes.push(result.press);
        }
        const peak = watched?.stop() ?? 'not measured here (no /proc)';
        // The second visit: a new tab, as a student who comes back.
        await tab.close?.();
        const again = await browser.newPage();
        opened = performance.now();
        await again.goto(url, { waitUntil: 'load' });
        const loaded = (performance.now() - opened) / 1000;
        await waitFor(again, () => document.querySelector('#status').dataset.ready !== undefined);
        const ready = (performance.now() - opened) / 1000;
        const said = await again.evaluate(() => document.querySelector('#status').dataset.downloaded);
        // The lab says ready once its own first build is done: the student's
        // first build after it, against the later ones above.
        await waitFor(again, () => document.querySelector('#status').dataset.warm === 'true');
        const warm = (performance.now() - opened) / 1000;
        await labSteps(again).typeProgram(programs.printf);
        const first = await buildOnce(again);
        report.push(
            `${engine} (${await browser.version()}):`,
            `  first visit, to the compiler ready and warm: ${fixed(firstVisit)}`,
            `  printf: ${fixed(of('printf', 'press'))} from the press to the output, the compiler ${fixed(of('printf', 'compiler'))}`,
            `  cout:   ${fixed(of('cout', 'press'))} from the press to the output, the compiler ${fixed(of('cout', 'compiler'))}`,
            `  cout / printf: ${(of('cout', 'press') / of('printf', 'press')).toFixed(2)} from the press, ${(of('cout', 'compiler') / of('printf', 'compiler')).toFixed(2)} the compiler's`,
            `  ${heavyRuns} builds with <string> and <vector> in one page: ${fixed(median(heavyTimes))} median, ${fixed(Math.max(...heavyTimes))} the slowest, from the press to the output`,
            `  the browser's memory at its peak over them: ${peak}`,
            `  second visit: the page loaded in ${fixed(loaded)}, the compiler loaded in ${fixed(ready)} (${fixed(ready - loaded)} more; downloaded again: ${said}), and said ready in ${fixed(warm)}`,
            `  the first build after it is said ready: printf ${fixed(first.press)} from the press to the output, ${(first.press / of('printf', 'press')).toFixed(2)} times a later one`,
        );
    } finally {
        await browser.close();
    }
}
const n = native();
if (n) {
    report.push(`native ${n.compiler}: printf ${fixed(n.printf)}, cout ${fixed(n.cout)}, cout / printf ${(n.cout / n.printf).toFixed(2)}`);
}
report.push(`(medians of ${runs} runs each)`);
console.log(report.join('\n'));
server.close();
