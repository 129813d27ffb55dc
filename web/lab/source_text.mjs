// The text of a file a student opens. The lab keeps and downloads UTF-8;
// a file that is not UTF-8 is read as Windows-1252, the encoding in which
// the editors of many school PCs save "perché" by default. A file that
// holds a NUL, or a byte Windows-1252 gives no letter, is not a source.
const unassigned = new Set([0x81, 0x8d, 0x8f, 0x90, 0x9d]);

export function sourceTextOf(bytes) {
    let text;
    let encoding = 'utf-8';
    try {
        text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
        if (bytes.some((byte) => unassigned.has(byte))) return undefined;
        text = new TextDecoder('windows-1252').decode(bytes);
        encoding = 'windows-1252';
    }
    return text.includes('\0') ? undefined : { text, encoding };
}
