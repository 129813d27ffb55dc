// What a picture reads from the facts (web/model/facts.mjs): each value by
// its key, through valueOf() as the lesson's text reads its own, kept with
// the key so that the picture can say where the value comes from; and the
// model's declarations and prints, for types and sizes.
import { tieOutput } from '../model/program_view.mjs';
import { valueOf } from '../model/values.mjs';

// As C++ writes the number: no "-0".
const numberText = (number) => (Object.is(number, -0) ? '0' : String(number));

// The value that <key> names (values.mjs), in the experiment <tried> if
// given: a piece { text, key, tried, number }, number true for a number.
export function value(facts, key, tried = '') {
    const found = valueOf(facts, key, tried).value;
    const text = typeof found === 'number' ? numberText(found) : found;
    return { text, key, tried, number: /^-?\d/.test(text) };
}

// A number the picture works out itself, such as a tick of an axis.
export const number = (n) => ({ text: numberText(n), number: true });

// The declaration of the variable that a key "<program>.cpp: <name>" names.
export function declarationOf(facts, key) {
    const [, program, name] = key.match(/^(\w+)\.cpp: (\w+)$/) ?? [];
    const declaration = facts.programs[program]?.model.declarations.find((d) => d.name === name);
    if (!declaration) throw new Error(`"${key}" names no variable that programs/${program}.cpp declares`);
    return declaration;
}

// A declaration's line of the source, as the program writes it, without its comment.
export function sourceLineOf(facts, program, declaration) {
    return facts.programs[program].model.lines[declaration.line - 1].replace(/\/\/.*$/, '').trim();
}

// Line <n> of what <program> prints, tied to the printf that printed it:
// { text, values: [{ text, word, declaration }] }, a value for each argument,
// with the word of the line it is (from 1) and the declaration of the
// variable it passes.
export function printedLine(facts, program, n) {
    const { model, output } = facts.programs[program];
    const line = tieOutput(model, output)[n - 1];
    if (!line || line.prints.length !== 1 || !line.parts.some((part) => 'value' in part)) {
        throw new Error(`line ${n} of programs/${program}.out is not the line of one printf`);
    }
    const [print] = line.prints;
    let before = '';
    let k = 0;
    const values = [];
    for (const part of line.parts) {
        if (part.value !== undefined) {
            const [name] = print.args[k++];
            values.push({
                text: part.value,
                word: before.split(' ').length,
                declaration: model.declarations.find((d) => d.name === name),
            });
        }
        before += part.value ?? part.text;
    }
    return { text: line.text, values };
}

// The width in bits of an integer type, as the source names it.
export function widthInBits(type) {
    const fixed = type.match(/^(?:std::)?u?int(8|16|32|64)_t$/);
    if (fixed) return Number(fixed[1]);
    const named = { char: 8, 'signed char': 8, 'unsigned char': 8, short: 16, 'unsigned short': 16, int: 32, unsigned: 32, 'unsigned int': 32, 'long long': 64 };
    if (named[type] === undefined) throw new Error(`the pictures know no width of ${type}`);
    return named[type];
}
