// Runs axe-core (the pinned npm package, beside puppeteer-core under
// build/tools) in an open page, in any engine of browsers.mjs, and returns
// what it finds against WCAG 2.1 A and AA and axe's best practices.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

export const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

// Each violation as { id, impact, help, nodes: [CSS selector...] }.
export async function axeViolations(tab, axeCoreDir) {
    // Run by the driver, as the page's own scripts are not: its
    // Content-Security-Policy lets no script in.
    await tab.evaluate(readFileSync(join(axeCoreDir, 'axe.min.js'), 'utf8'));
    return tab.evaluate(async (values) => {
        const { violations } = await window.axe.run(document, {
            runOnly: { type: 'tag', values },
            resultTypes: ['violations'],
        });
        return violations.map((v) => ({
            id: v.id,
            impact: v.impact,
            help: v.help,
            nodes: v.nodes.map((node) => node.target.join(' ')),
        }));
    }, tags);
}
