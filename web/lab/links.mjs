// A program carried in a link: its source compressed (deflate, raw),
// written in base64url, in the part of the address after #, which a
// browser never sends to a server. The fragment reads as a form's fields:
//   #exercise=<name>&source=<...>      or      #program=<name>&source=<...>

import { joined } from '../runtime/bytes.mjs';

// HTTP asks every sender and recipient to carry addresses of at least 8000
// octets (RFC 9110, 4.1), and no more: what passes a link on (a mail, a
// chat, a class's platform) owes a longer one nothing, though a browser
// opens far longer ones.
export const linkLimit = 8000;

const base64url = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
};

function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The bytes through a compression stream, read here so that a damaged
// input rejects this promise alone, and no read of a body is left failing.
// Past `limit` bytes out, the reading stops: a few kilobytes of a link may
// inflate to gigabytes.
async function through(bytes, stream, limit = Infinity) {
    const writer = stream.writable.getWriter();
    writer.write(bytes).catch(() => {});
    writer.close().catch(() => {});
    const reader = stream.readable.getReader();
    const chunks = [];
    let size = 0;
    for (let read = await reader.read(); !read.done; read = await reader.read()) {
        size += read.value.length;
        if (size > limit) {
            reader.cancel().catch(() => {});
            throw Object.assign(new Error(`more than ${limit} bytes`), { tooLarge: true });
        }
        chunks.push(read.value);
    }
    return joined(chunks);
}

export async function encodeSource(text) {
    return base64url(await through(new TextEncoder().encode(text), new CompressionStream('deflate-raw')));
}

// The source, or an error where the text is not one this lab wrote: not
// base64url, not deflate, cut short, not UTF-8, or holding a NUL, as no
// file the lab opens may (source_text.mjs); one marked tooLarge where the
// link or its source is longer than `limit` bytes.
export async function decodeSource(text, limit) {
    if (text.length > limit) throw Object.assign(new Error(`a link of ${text.length} characters`), { tooLarge: true });
    const bytes = await through(fromBase64url(text), new DecompressionStream('deflate-raw'), limit);
    const source = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    if (source.includes('\0')) throw new Error('a NUL');
    return source;
}

// The fields of a fragment, as a Map; a fragment without fields, an empty one.
export function fieldsOf(hash) {
    return new Map(new URLSearchParams(hash.replace(/^#/, '')));
}

export function linkTo(fields) {
    const url = new URL(location.href);
    url.hash = new URLSearchParams([...fields].filter(([, v]) => v !== undefined && v !== null)).toString();
    return url.href;
}
