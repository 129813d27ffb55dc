// Puts what precompile.mjs made into the lab's folder, gzipped, in a folder
// named for the bytes (precompiled/<digest>/), and writes precompiled.json,
// which names that folder and lists the files. A browser may keep a file it
// was given under one address for hours, so a new release's files must never
// take an older one's address.
import { createHash } from 'node:crypto';
import { mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

// `made`: { flags, header: { name, text }, headers: { dir, tree },
// pch: { file, bytes }, library: { name, bytes } }
export function writePrecompiled(out, made) {
    const hash = createHash('sha256');
    hash.update(JSON.stringify(made.headers));
    const packed = [[made.pch.file, made.pch.bytes], [made.library.name, made.library.bytes]].map(([name, bytes]) => {
        const gz = gzipSync(bytes, { level: 9 });
        hash.update(name).update(gz);
        return { name, size: bytes.length, gz };
    });
    const dir = `precompiled/${hash.digest('hex').slice(0, 16)}`;
    // What an older build left would only take room on the server.
    rmSync(join(out, 'precompiled'), { recursive: true, force: true });
    mkdirSync(join(out, dir), { recursive: true });
    for (const f of packed) writeFileSync(join(out, dir, `${f.name}.gz`), f.gz);
    const manifest = {
        flags: made.flags,
        dir,
        pch: { file: made.pch.file, header: made.header },
        headers: made.headers,
        library: made.library.name,
        files: packed.map(({ name, size, gz }) => ({ name, size, packed: gz.length })),
    };
    writeFileSync(join(out, 'precompiled.json'), `${JSON.stringify(manifest, null, 1)}\n`);
    return manifest;
}
