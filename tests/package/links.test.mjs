// Every relative link in the Markdown and HTML files of an unpacked archive
// leads to a file or folder inside it, as a student who follows it from the
// unpacked folder needs:
//   node links.test.mjs <unpacked folder>
// Without a folder, the check meets a small one of its own with a link that
// leads to nothing and one that leads out of it, and must find both.
// Links with a scheme (https:, data:) and links within a page (#...) are not
// files, and are left alone.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve, sep } from "node:path";
import { test } from "node:test";

// Markdown's [text](target) and ![text](target "title"), and HTML's
// href="target" and src="target".
const linkPattern = /\]\(([^)"\s]+)|(?:href|src)="([^)"\s]+)/g;

// The relative links in each Markdown and HTML file under <folder>, as
// "<file>: <target>", and those of them that lead to nothing or out of it.
function relativeLinks(folder) {
    const inside = realpathSync(folder) + sep;
    const documents = readdirSync(folder, { recursive: true })
        .filter((name) => /\.(md|html)$/.test(name))
        .sort();
    const links = [];
    const broken = [];
    for (const name of documents) {
        const text = readFileSync(join(folder, name), "utf8");
        for (const [, markdown, html] of text.matchAll(linkPattern)) {
            const target = markdown ?? html;
            const path = target.replace(/[?#].*$/, "");
            if (/^[A-Za-z][A-Za-z0-9+.-]*:/.test(target) || path === "") continue;
            const link = `${name}: ${target}`;
            links.push(link);
            let real = null;
            try {
                real = realpathSync(resolve(folder, dirname(name), path));
            } catch {
                // leads to nothing
            }
            if (real === null || !(real + sep).startsWith(inside)) broken.push(link);
        }
    }
    return { documents, links, broken };
}

const [folder] = process.argv.slice(2);
if (folder) {
    test(`every relative link in ${folder} leads inside it`, (t) => {
        const { documents, links, broken } = relativeLinks(folder);
        assert.ok(documents.length > 0, `${folder} holds no Markdown or HTML file`);
        if (broken.length > 0) {
            assert.fail(`links that lead out of ${folder} or to nothing:\n  ${broken.join("\n  ")}`);
        }
        t.diagnostic(`${links.length} relative links, all inside ${folder}`);
    });
} else {
    test("a link to nothing, and one out of the folder to a file there, are found", () => {
        const root = mkdtempSync(join(tmpdir(), "links-"));
        try {
            const files = {
                "README.md": "",
                "folder/README.md":
                    "See [the license](LICENSE), [the guide](HACKING.md) and [the site](https://example.org/).\n",
                "folder/LICENSE": "",
                "folder/page.html":
                    '<a href="../README.md">up</a> <a href="#top">top</a> <img src="data:image/gif;base64,R0lGOD" alt="">\n',
            };
            mkdirSync(join(root, "folder"));
            for (const [name, text] of Object.entries(files)) writeFileSync(join(root, name), text);

            const { links, broken } = relativeLinks(join(root, "folder"));
            assert.deepEqual(links, ["README.md: LICENSE", "README.md: HACKING.md", "page.html: ../README.md"]);
            assert.deepEqual(broken, ["README.md: HACKING.md", "page.html: ../README.md"]);
        } finally {
            rmSync(root, { recursive: true, force: true });
        }
    });
}
