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
// The number of the line of <name>.cpp that holds <text>, as it stands: a
// comment added above it moves it, and the cases follow.
function lineOf(name, text) {
    const lines = readFileSync(join(programs, `${name}.cpp`), 'utf8').split('\n');
    const n = lines.findIndex((line) => line.includes(text)) + 1;
    assert.ok(n > 0, `${name}.cpp has no line with "${text}"`);
    return n;
}
const at = (name) => (text) => lineOf(name, text);

test('each conversion of conversioni, with the types as the source names them', () => {
    const line = at('conversioni');
    assert.deepEqual(marks(changed('conversioni')), [
        `${line('float z = x;')}: x std::int32_t -> float`,
        `${line('"float z = x; %f\\n", z')}: z float -> double promoted`,
        `${line('std::int32_t i = f;')}: f float -> std::int32_t`,
        `${line('std::uint8_t senzasegno = trecento;')}: trecento std::int32_t -> std::uint8_t`,
        `${line('trecento; %d\\n", senzasegno')}: senzasegno std::uint8_t -> int promoted`,
        `${line('bool Boolean = trecento;')}: trecento std::int32_t -> bool`,
        `${line('trecento; %d\\n", Boolean')}: Boolean bool -> int promoted`,
    ]);
});

test('a wider x brings marks that name std::int64_t where x is used', () => {
    const line = at('conversioni');
    const program = changed('conversioni', 'std::int32_t x = ', 'std::int64_t x = ');
    const fromX = marks(program).filter((m) => m.includes(' x '));
    assert.deepEqual(fromX, [
        `${line('std::int32_t y = x;')}: x std::int64_t -> std::int32_t`,
        `${line('float z = x;')}: x std::int64_t -> float`,
    ]);
});

test('a double z is passed to printf as it is: no promotion to mark', () => {
    const line = at('conversioni');
    const program = changed('conversioni', 'float z = x;', 'double z = x;');
    const nearZ = [line('float z = x;'), line('"float z = x; %f\\n", z')];
    assert.deepEqual(marks(program).filter((m) => nearZ.includes(Number(m.split(':')[0]))), [
        `${nearZ[0]}: x std::int32_t -> double`,
    ]);
});

test('a cast in the source is no implicit conversion; dividing by an int converts it', () => {
    assert.deepEqual(marks(changed('quoziente')), []);
    const one = changed('quoziente', '/ static_cast<double>(divisore)', '/ divisore');
    assert.deepEqual(marks(one), [`${lineOf('quoziente', 'double quoziente =')}: divisore std::int32_t -> double`]);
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
    // One printf a line, in the order of the source.
    const source = readFileSync(join(programs, 'conversioni.cpp'), 'utf8').split('\n');
    const printfs = source.flatMap((text, i) => (text.includes('std::printf(') ? [[i + 1]] : []));
    assert.deepEqual(printed.map((l) => l.prints.map((p) => p.line)), printfs);
    const line = at('conversioni');
    // The format's own text, then the value, whatever the lesson's values are.
    const [, text, value] = golden.split('\n')[3].match(/^(.* )(\S+)$/);
    assert.deepEqual(printed[3].parts, [{ text }, { value }]);
    const view = programView('conversioni', 'programs/conversioni.cpp', program, golden, () => undefined);
    const [declared, stored, printing] = ['std::int32_t trecento =', 'std::uint8_t senzasegno =', '%d\\n", senzasegno'].map(line);
    assert.ok(view.includes(`id="conversioni-out4" href="#conversioni-L${printing}" ` +
        `data-ties="conversioni-L${declared} conversioni-L${stored} conversioni-L${printing}"`));
    // The value a conversion gives, from the source and the printed line.
    const senzasegno = program.conversions.find((c) => c.target === 'senzasegno');
    const trecento = program.declarations.find((d) => d.name === 'trecento').literal;
    assert.ok(marksOf(program, senzasegno).endsWith(`Here <code>${trecento}</code> becomes <code>${value}</code>.`));
});

test('a line printed without its line end is still tied', () => {
    const program = changed('quoziente');
    const printed = tieOutput(program, readFileSync(join(programs, 'quoziente.out'), 'utf8'));
    const [expected] = readFileSync(join(programs, 'quoziente.out'), 'utf8').split('\n');
    assert.deepEqual(printed.map((line) => [line.text, line.prints.map((p) => p.line)]), [
        [expected, [lineOf('quoziente', 'std::printf(')]],
    ]);
});
