// The page's notices cover what its WebAssembly modules hold: each program
// and experiment is linked again as the leg links it, with wasm-ld naming
// every object it takes; each object's source file (which its debug
// strings name) is looked up in the Debian copyright file of the package
// that holds the object, whose last Files paragraph that matches gives its
// copyright and license. Each one must be a component of licenses.json, and
// each page must show that component's notice:
//   node page_licenses.test.mjs <licenses.json> <scratch folder> <regex fixture>
//        --pages <page.html>... --compile <compiler> <flag>... --sources <source>...
// The fixture calls musl's regcomp, whose file has a license of its own
// that no component gives: the check must find it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, realpathSync } from 'node:fs';
import { basename, join } from 'node:path';
import { test } from 'node:test';

const args = process.argv.slice(2);
const [licensesPath, scratch, fixture] = args;
const after = (flag, until) => args.slice(args.indexOf(flag) + 1, until ? args.indexOf(until) : undefined);
const pages = after('--pages', '--compile');
const [compiler, ...flags] = after('--compile', '--sources');
const sources = after('--sources');
const licenses = JSON.parse(readFileSync(licensesPath, 'utf8'));
mkdirSync(scratch, { recursive: true });

// The paragraphs of a Debian copyright file (DEP-5) that have Files: each
// with its patterns, copyright lines and license name.
const copyrightFiles = new Map();
function paragraphsOf(pkg) {
    if (!copyrightFiles.has(pkg)) {
        const text = readFileSync(`/usr/share/doc/${pkg}/copyright`, 'utf8');
        const paragraphs = [];
        for (const block of text.split(/\n\s*\n/)) {
            const fields = {};
            let last = null;
            for (const line of block.split('\n')) {
                const field = line.match(/^([A-Za-z-]+):\s*(.*)$/);
                if (field) {
                    last = field[1];
                    fields[last] = [field[2]];
                } else if (last && /^\s/.test(line)) fields[last].push(line.trim());
            }
            if (!fields.Files) continue;
            paragraphs.push({
                files: fields.Files.join(' ').split(/\s+/).filter(Boolean),
                copyright: (fields.Copyright ?? []).filter(Boolean),
                license: fields.License?.[0] ?? '(no License field)',
            });
        }
        copyrightFiles.set(pkg, paragraphs);
    }
    return copyrightFiles.get(pkg);
}
const glob = (pattern) => new RegExp(`^${pattern.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.')}$`);
// DEP-5: the last paragraph whose Files match wins.
const paragraphFor = (pkg, file) => paragraphsOf(pkg).findLast((p) => p.files.some((f) => glob(f).test(file)));

const packages = new Map();
function packageOf(path) {
    if (!packages.has(path)) {
        let found = null;
        // The program's own object is gone by now, and no package's.
        const candidates = existsSync(path) ? new Set([path, realpathSync(path)]) : [];
        for (const candidate of candidates) {
            try {
                found = execFileSync('dpkg', ['-S', candidate], { encoding: 'utf8' }).split(':')[0];
                break;
            } catch {
                // not this name
            }
        }
        packages.set(path, found);
    }
    return packages.get(path);
}

// A GNU ar archive's members, by name (a name may come twice).
const archives = new Map();
function membersOf(path) {
    if (!archives.has(path)) {
        const bytes = readFileSync(path);
        const members = [];
        let names = '';
        for (let at = 8; at + 60 <= bytes.length;) {
            const header = bytes.subarray(at, at + 60).toString('latin1');
            const size = Number(header.slice(48, 58).trim());
            const data = bytes.subarray(at + 60, at + 60 + size);
            let name = header.slice(0, 16).trim();
            if (name === '//') names = data.toString('latin1');
            else if (/^\/\d+$/.test(name)) name = names.slice(Number(name.slice(1))).split('/\n')[0];
            else name = name.replace(/\/$/, '');
            members.push({ name, data });
            at += 60 + size + (size % 2);
        }
        archives.set(path, members);
    }
    return archives.get(path);
}

// The source files, under their package's tree, that an object was
// compiled from, as its debug strings name them.
const sourcePattern = /(?:^|\0|\.\/|\/)((?:libc-(?:top|bottom)-half|dlmalloc|libcxx|libcxxabi|compiler-rt)\/[\x21-\x7e]+?\.(?:c|cc|cpp|S|s))\0/g;
const sourcesIn = (data) => [...new Set([...data.toString('latin1').matchAll(sourcePattern)].map((m) => m[1]))];

// What one module holds from the system's libraries: each object as
// "<package> <source file>", linked as the leg links it.
function linkedFrom(source) {
    const out = join(scratch, `${basename(source)}.wasm`);
    const trace = execFileSync(compiler, [...flags, '-o', out, source, '-Wl,--trace'], { encoding: 'utf8' });
    const held = [];
    for (const line of trace.split('\n').filter(Boolean)) {
        const member = line.match(/^(.*)\(([^()]+)\)$/);
        const path = member ? member[1] : line;
        const pkg = packageOf(path);
        if (pkg === null) continue; // not the system's: the program's own object
        const datas = member ? membersOf(path).filter((m) => m.name === member[2]).map((m) => m.data) : [readFileSync(path)];
        const files = datas.flatMap(sourcesIn);
        if (files.length === 0) held.push({ pkg, object: line, file: null });
        for (const file of files) held.push({ pkg, object: line, file });
    }
    return held;
}

// What no component of licenses.json covers, as "<object>: <reason>".
function uncovered(held) {
    const said = new Set();
    for (const { pkg, object, file } of held) {
        if (file === null) {
            said.add(`${object}: its source file cannot be told`);
            continue;
        }
        const paragraph = paragraphFor(pkg, file);
        if (!paragraph) {
            said.add(`${object} (${file}): no Files paragraph of ${pkg}'s copyright file matches`);
            continue;
        }
        const component = licenses.components.find((c) =>
            c.packages.includes(pkg) && paragraph.files.includes(c.files) && c.license === paragraph.license &&
            paragraph.copyright.every((line) => c.copyright.includes(line)));
        if (!component) {
            said.add(`${object} (${file}): ${paragraph.license}, ${paragraph.copyright.join('; ')} ` +
                `(${pkg}, Files: ${paragraph.files.join(' ')}), which no component of licenses.json gives`);
        }
    }
    return [...said].sort();
}

test('every file of the system\'s libraries in the modules is a component, shown in each page', () => {
    const held = sources.flatMap(linkedFrom);
    assert.ok(held.length > 0, 'the modules hold nothing from the system\'s libraries: is the link traced?');
    const problems = uncovered(held);
    // The components that the modules need, each shown with its notice.
    const needed = new Set(held.map(({ pkg, file }) => {
        const paragraph = file && paragraphFor(pkg, file);
        return licenses.components.find((c) => paragraph && c.packages.includes(pkg) && paragraph.files.includes(c.files))?.id;
    }).filter(Boolean));
    for (const page of pages) {
        const html = readFileSync(page, 'utf8');
        const section = html.slice(html.indexOf('<section class="licenses"'));
        if (!html.includes('<section class="licenses"')) problems.push(`${page}: no licenses section`);
        for (const c of licenses.components.filter((x) => needed.has(x.id))) {
            const block = section.slice(section.indexOf(`data-component="${c.id}"`)).split('</div>')[0];
            if (!section.includes(`data-component="${c.id}"`)) problems.push(`${page}: no notice of ${c.id}`);
            for (const line of c.copyright) {
                const shown = line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
                if (!block.includes(`Copyright ${shown}`)) problems.push(`${page}: ${c.id} without "Copyright ${line}"`);
            }
            const text = licenses.texts[c.license];
            if (text && !block.includes(text.split('\n')[0])) problems.push(`${page}: ${c.id} without its license's text`);
        }
    }
    if (problems.length > 0) assert.fail(problems.join('\n'));
});

test('musl\'s regcomp, under a license of its own, is found uncovered', () => {
    const problems = uncovered(linkedFrom(fixture));
    assert.ok(problems.some((p) => p.includes('libc-top-half/musl/src/regex/regcomp.c') && p.includes('Ville Laurikari')),
        `not found:\n${problems.join('\n')}`);
});
