// Chunks of bytes, as a stream or a program's writes give them, joined into
// one array.
export function joined(chunks) {
    const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
        bytes.set(chunk, at);
        at += chunk.length;
    }
    return bytes;
}

// Bytes a program wrote, as text; none as the empty text.
export const decoded = (bytes) => (bytes ? new TextDecoder().decode(bytes) : '');
