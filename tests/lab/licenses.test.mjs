// Each npm package whose code the lab serves has its license in the lab:
//   node licenses.test.mjs <lab folder> <bundle-inputs.json>
// The packages are those of the inputs that esbuild bundled into the lab's
// modules (bundle-inputs.json, from its metafile), and those that
// @yowasp/clang bundled into clang-<version>/bundle.js, whose comments name
// each file it took; @yowasp/clang itself too. Each needs licenses/<name>.txt
// (the package's name without @, / as -), named in licenses/README.txt.
// A bundle with a package that has no license file must be found.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

const [lab, inputsPath] = process.argv.slice(2);

// The npm package that a bundled file comes from: the part of its path
// after the last node_modules/.
const packageOf = (path) => path.match(/node_modules\/((?:@[^/]+\/)?[^/]+)\//)?.[1] ?? null;
const licenseFile = (pkg) => `${pkg.replace(/^@/, '').replace(/\//g, '-')}.txt`;

// The packages of the bundles, each with the bundle it is in.
function packagesIn(inputs, clangBundles) {
    const found = new Map();
    for (const input of inputs) {
        const pkg = packageOf(input);
        if (pkg) found.set(pkg, 'lab.js, compile.worker.js');
    }
    for (const [name, text] of clangBundles) {
        found.set('@yowasp/clang', name);
        for (const [, path] of text.matchAll(/^\/\/ (node_modules\/\S+)$/gm)) found.set(packageOf(path), name);
    }
    return found;
}

// What the licenses folder lacks for those packages.
function missing(packages, licenses, readme) {
    const said = [];
    for (const [pkg, bundle] of [...packages].sort()) {
        const file = licenseFile(pkg);
        if (!licenses.includes(file)) said.push(`${pkg} (in ${bundle}): no licenses/${file}`);
        else if (!readme.includes(file)) said.push(`${pkg} (in ${bundle}): licenses/README.txt does not name ${file}`);
    }
    return said;
}

test('each npm package bundled into the lab has its license there', () => {
    const inputs = JSON.parse(readFileSync(inputsPath, 'utf8'));
    const clangDirs = readdirSync(lab).filter((name) => name.startsWith('clang-'));
    assert.equal(clangDirs.length, 1, `one clang-<version> folder in ${lab}: ${clangDirs}`);
    const clangBundle = join(clangDirs[0], 'bundle.js');
    const packages = packagesIn(inputs, [[clangBundle, readFileSync(join(lab, clangBundle), 'utf8')]]);
    assert.ok(packages.size > 2, `too few packages found: ${[...packages.keys()]}`);
    const licenses = readdirSync(join(lab, 'licenses'));
    const said = missing(packages, licenses, readFileSync(join(lab, 'licenses', 'README.txt'), 'utf8'));
    if (said.length > 0) assert.fail(said.join('\n'));
});

test('a bundled package without a license file is found', () => {
    const packages = packagesIn(
        ['../../build/tools/lab/node_modules/left-pad/index.js', 'web/lab/lab.mjs'],
        [['clang-1/bundle.js', '// node_modules/@yowasp/runtime/lib/api.js\n// node_modules/nanotar/dist/index.mjs\n']],
    );
    const said = missing(packages, ['yowasp-clang.txt', 'nanotar.txt', 'yowasp-runtime.txt'], '- yowasp-clang.txt\n- nanotar.txt\n');
    assert.deepEqual(said, [
        '@yowasp/runtime (in clang-1/bundle.js): licenses/README.txt does not name yowasp-runtime.txt',
        'left-pad (in lab.js, compile.worker.js): no licenses/left-pad.txt',
    ]);
});
