// The page's marks and ties follow the compiler: each case changes a line of
// a program, asks clang for the AST of the changed source, and checks what
// the page would mark and tie.
//   node marks.test.mjs <programs folder> <work folder> <clang++> [<flag>...]
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { dumpMain } from '../../web/model/clang_ast.mjs';
import { readProgram } from '../../web/model/program.mjs';
import { marksOf, programView, tieOutput } from '../../web/model/program_view.mjs';

const [programs, work, compiler, ...flags] = process.argv.slice(2);
mkdirSync(work, { recursive: true });

// The program with `from` replaced by `to`, as clang reads it.
function changed(name, from = '', to = '') {
    const original = readFileSync(join(programs, `${name}.cpp`), 'utf8');
    assert.ok(original.includes(from), `${name}.cpp has no "${from}"`);
    const source = original.replace(from, to);
    const file = join(work, `${name}.cpp`);
    writeFileSync(file, source);
    return readProgram(dumpMain(compiler, [...flags, file]), source);
}
const marks = (program) => program.conversions.map((c) => `${c.line}: ${c.text} ${c.from} -> ${c.to}${c.promotion ? ' promoted' : ''}`);

test('each conversion of conversioni, with the types as the source names them', () => {
    assert.deepEqual(marks(changed('conversioni')), [
        '14: x std::int32_t -> float',
        '15: z float -> double promoted',
        '18: f float -> std::int32_t',
        '22: trecento std::int32_t -> std::uint8_t',
        '23: senzasegno std::uint8_t -> int promoted',
        '25: trecento std::int32_t -> bool',
        '26: Boolean bool -> int promoted',
    ]);
});

test('a wider x brings marks that name std::int64_t where x is used', () => {
    const program = changed('conversioni', 'std::int32_t x = ', 'std::int64_t x = ');
    const fromX = marks(program).filter((m) => m.includes(' x '));
    assert.deepEqual(fromX, ['11: x std::int64_t -> std::int32_t', '14: x std::int64_t -> float']);
});

test('a double z is passed to printf as it is: no promotion to mark', () => {
    const program = changed('conversioni', 'float z = x;', 'double z = x;');
    assert.deepEqual(marks(program).filter((m) => /^1[45]:/.test(m)), ['14: x std::int32_t -> double']);
});

test('a cast in the source is no implicit conversion; dividing by an int converts it', () => {
    assert.deepEqual(marks(changed('quoziente')), []);
    const one = changed('quoziente', '/ static_cast<double>(divisore)', '/ divisore');
    assert.deepEqual(marks(one), ['10: divisore std::int32_t -> double']);
});

test('sizeof gives a std::size_t, stored in a std::int32_t', () => {
    const sizes = marks(changed('dimensioni')).filter((m) => m.includes('sizeof'));
    assert.ok(sizes.length > 0);
    for (const m of sizes) assert.match(m, /sizeof.* std::size_t -> std::int32_t$/);
});

test('each printed line is tied to its print and the declarations behind it', () => {
    const program = changed('conversioni');
    const golden = readFileSync(join(programs, 'conversioni.out'), 'utf8');
    const printed = tieOutput(program, golden);
    assert.deepEqual(printed.map((line) => line.prints.map((p) => p.line)), [[12], [15], [19], [23], [26]]);
    // The format's own text, then the value, whatever the lesson's values are.
    const [, text, value] = golden.split('\n')[3].match(/^(.* )(\S+)$/);
    assert.deepEqual(printed[3].parts, [{ text }, { value }]);
    const view = programView('conversioni', 'programs/conversioni.cpp', program, golden, () => undefined);
    assert.match(view, /id="conversioni-out4" href="#conversioni-L23" data-ties="conversioni-L21 conversioni-L22 conversioni-L23"/);
    // The value a conversion gives, from the source and the printed line.
    const senzasegno = program.conversions.find((c) => c.target === 'senzasegno');
    const trecento = program.declarations.find((d) => d.name === 'trecento').literal;
    assert.ok(marksOf(program, senzasegno).endsWith(`Here <code>${trecento}</code> becomes <code>${value}</code>.`));
});

test('a line printed without its line end is still tied', () => {
    const program = changed('quoziente');
    const printed = tieOutput(program, readFileSync(join(programs, 'quoziente.out'), 'utf8'));
    assert.deepEqual(printed.map((line) => [line.text, line.prints.map((p) => p.line)]), [['3.333333', [11]]]);
});
