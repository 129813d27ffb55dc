// Opens the student's page from an unpacked archive in a browser engine
// (chromium, firefox or webkit), as a student opens it by double-click, and
// fails unless every picture loads, no request leaves the unpacked folder, the
// page holds every line the programs print with a place to run each program
// after it, and it reads on a narrow window, light and dark.
//   node check_page.mjs <engine> <puppeteer-core> <page.html> <screenshots/>
//        <profile folder> <program.out>...
import { mkdirSync, readFileSync } from "node:fs";
import { basename, join } from "node:path";
import { launch, missing, openFromDisk } from "../browser/browsers.mjs";
import { skipAll } from "../skip.mjs";

const [engine, puppeteerDir, pagePath, screenshots, profile, ...goldens] = process.argv.slice(2);
const reason = missing(engine, puppeteerDir);
if (reason) skipAll(`${engine}: ${reason}`);

// The smallest text in each picture as the page shows it: a copy of the SVG,
// put in the page at the picture's size, gives each text's size on screen
// (an <img> shows nothing of what is inside it).
function smallestPictureText() {
    return Array.from(document.images, (image) => {
        const source = atob(image.src.slice(image.src.indexOf(",") + 1));
        const svg = document.importNode(
            new DOMParser().parseFromString(source, "image/svg+xml").documentElement, true);
        const box = image.getBoundingClientRect();
        svg.setAttribute("width", box.width);
        svg.setAttribute("height", box.height);
        const holder = document.createElement("div");
        holder.style.cssText = "position: absolute; left: 0; top: 0; visibility: hidden";
        holder.append(svg);
        document.body.append(holder);
        const scale = svg.getScreenCTM().a;
        let smallest = { alt: image.alt, size: Infinity, text: "" };
        for (const text of svg.querySelectorAll("text, tspan")) {
            const size = parseFloat(getComputedStyle(text).fontSize) * scale;
            if (text.textContent.trim() !== "" && size < smallest.size) {
                smallest = { alt: image.alt, size, text: text.textContent.trim() };
            }
        }
        holder.remove();
        return smallest;
    });
}

async function main() {
    mkdirSync(screenshots, { recursive: true });
    const browsers = [await launch(engine, { puppeteerDir, profile })];
    const [browser] = browsers;
    const problems = [];
    try {
        const { tab: page, requests, errors } = await openFromDisk(browser, pagePath);
        await page.setViewport({ width: 1000, height: 800 });

        const pictures = await page.$$eval("img", (images) =>
            images.map((image) => ({ alt: image.alt, width: image.naturalWidth })));
        if (pictures.length === 0) problems.push("the page shows no picture");
        for (const picture of pictures) {
            if (!(picture.width > 0)) problems.push(`picture not loaded: "${picture.alt}"`);
        }

        // A place for each program's run button, after its output block.
        for (const golden of goldens) {
            const program = basename(golden, ".out");
            const place = await page.$(`pre + .run[data-program="${program}"]`);
            if (!place) problems.push(`no place to run ${program} after its output block`);
        }

        const text = await page.evaluate(() => document.body.innerText);
        for (const golden of goldens) {
            for (const line of readFileSync(golden, "utf8").split("\n")) {
                if (line !== "" && !text.includes(line)) {
                    problems.push(`${basename(golden)}: the page lacks the line "${line}"`);
                }
            }
        }
        await page.screenshot({ path: join(screenshots, "page.png"), fullPage: true });

        // A phone held upright, in the dark: no sideways scrolling of the whole
        // page, and the page follows the dark setting. An engine that cannot
        // change the scheme of an open page opens it again, started dark.
        for (const scheme of ["light", "dark"]) {
            let narrow = page;
            if (browser.canEmulateMediaFeatures) {
                await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
            } else if (scheme === "dark") {
                const dark = await launch(engine, { puppeteerDir, profile: `${profile}-dark`, colorScheme: scheme });
                browsers.push(dark);
                const opened = await openFromDisk(dark, pagePath);
                narrow = opened.tab;
                problems.push(...opened.requests.map((r) => `a request leaves the folder: ${r}`), ...opened.errors);
            }
            await narrow.setViewport({ width: 360, height: 740 });
            const look = await narrow.evaluate(() => {
                const rgb = getComputedStyle(document.body).backgroundColor.match(/\d+/g);
                return {
                    overflow: document.documentElement.scrollWidth - window.innerWidth,
                    brightness: (Number(rgb[0]) + Number(rgb[1]) + Number(rgb[2])) / 3,
                };
            });
            if (look.overflow > 0) {
                problems.push(`${scheme}, 360 px wide: the page is ${look.overflow} px too wide`);
            }
            if ((scheme === "dark") !== (look.brightness < 128)) {
                problems.push(`${scheme}: the background does not follow the scheme`);
            }
            if (scheme === "light") {
                for (const { alt, size, text } of await narrow.evaluate(smallestPictureText)) {
                    if (size < 9) {
                        problems.push(`360 px wide: "${text}" in the picture "${alt}" is ${size.toFixed(1)} px, under 9 px`);
                    }
                }
            }
            await narrow.screenshot({
                path: join(screenshots, `page-narrow-${scheme}.png`), fullPage: true });
        }
        for (const request of requests) problems.push(`a request leaves the folder: ${request}`);
        problems.push(...errors);
    } finally {
        for (const b of browsers) await b.close();
    }
    for (const problem of problems) console.error(`${pagePath}: ${problem}`);
    console.log(`checked ${pagePath}: ${problems.length} problem(s); screenshots in ${screenshots}`);
    process.exit(problems.length ? 1 : 0);
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
