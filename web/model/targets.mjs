// What a conversion gives on the targets a student meets besides the one an
// AST was made for: the lab and the page run wasm32, a student's PC is
// 64-bit Linux, macOS or Windows, or ARM.

import { withoutParens } from './ast.mjs';
import { convert, integerType, rangeOf, valueKey } from './arithmetic.mjs';

// Where another target gives the conversion other types or values: long
// (and std::size_t, of a pointer's width) has 32 bits on wasm32, the lab's
// target, and 64 on 64-bit Linux; plain char is signed there, and unsigned
// on ARM Linux; long double has 113 binary digits on wasm32 and 64 on x86.
// Each: { kind, name, bits, fits, after } with the other target's rule
// and value, where the value does not itself come through such a type.
export function otherTargets({ operand, fromName, toName, fromCanonical, toCanonical, before, after }, longBits) {
    const plain = (t) => t.replace(/\b(const|volatile)\b/g, '').trim();
    const longish = (name, canonical) => /^(unsigned )?long$/.test(plain(canonical)) && !/int(_fast|_least)?\d+_t/.test(name);
    // A literal is the same value everywhere; a variable of such a type may not be.
    const literal = /Literal$/.test(withoutParens(operand)?.kind ?? '');
    const sourceVaries = !literal && (longish(fromName, fromCanonical) || /^(char|long double)$/.test(plain(fromCanonical)));
    const found = [];
    for (const [name, canonical, isSource] of [[fromName, fromCanonical, true], [toName, toCanonical, false]]) {
        const type = plain(canonical);
        if (longish(name, canonical)) {
            const kind = /\blong\b/.test(name) ? 'long' : 'pointer';
            if (found.some((f) => f.kind === kind)) continue;
            const bits = longBits === 32 ? 64 : 32;
            const [from, to] = [fromCanonical, toCanonical].map((t) => integerType(t, bits));
            const fits = Boolean(from && to && rangeOf(from)[0] >= rangeOf(to)[0] && rangeOf(from)[1] <= rangeOf(to)[1]);
            const value = before && !sourceVaries ? convert(before, toCanonical, bits) : undefined;
            found.push({ kind, name, bits: longBits, otherBits: bits, fits, toType: to, after: value });
        } else if (type === 'char' && !found.some((f) => f.kind === 'char')) {
            // On ARM Linux the same bits are read as an unsigned char.
            const swap = (t) => (plain(t) === 'char' ? 'unsigned char' : t);
            const [from, to] = [fromCanonical, toCanonical].map((t) => integerType(swap(t), longBits));
            const fits = Boolean(from && to && rangeOf(from)[0] >= rangeOf(to)[0] && rangeOf(from)[1] <= rangeOf(to)[1]);
            let value;
            if (before && after && !after.undefinedBehaviour) {
                value = isSource ? convert(convert(before, 'unsigned char', longBits), toCanonical, longBits) : convert(before, swap(toCanonical), longBits);
                if (value && valueKey(value) === valueKey(after)) value = undefined;
            }
            found.push({ kind: 'char', fits, after: value });
        } else if (type === 'long double' && !found.some((f) => f.kind === 'longDouble')) {
            found.push({ kind: 'longDouble' });
        }
    }
    return found;
}
