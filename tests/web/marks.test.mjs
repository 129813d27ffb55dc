// The page's marks and ties follow the compiler: each case changes a line of
// a program, asks clang for the AST of the changed source, and checks what
// the page would mark and tie.
//   node marks.test.mjs <programs folder> <work folder> <clang++> [<flag>...]
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { longBitsOf } from '../../web/model/clang_ast.mjs';
import { noteOf } from '../../web/model/notes.mjs';
import { printedLines, programView, tieOutput } from '../../web/model/program_view.mjs';
import { sourceReader } from './source_reader.mjs';

const [programs, work, compiler, ...flags] = process.argv.slice(2);
const words = JSON.parse(readFileSync(new URL('../../web/words/en.json', import.meta.url), 'utf8'));
const read = sourceReader(work, compiler, flags);

// The program with `from` replaced by `to`, as clang reads it.
function changed(name, from = '', to = '') {
    const original = readFileSync(join(programs, `${name}.cpp`), 'utf8');
    assert.ok(original.includes(from), `${name}.cpp has no "${from}"`);
    return read(name, original.replace(from, to));
}

// The notes of a small program, as text, each after its line's number.
const notes = (name, source, language = 'en') =>
    read(name, source).conversions.map((c) => `${c.line}: ${noteOf(c, language).replace(/<[^>]+>/g, '')}`);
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
    assert.deepEqual(printed[3].parts, [{ text }, { value, of: 'senzasegno' }]);
    const view = programView('conversioni', 'programs/conversioni.cpp', program, golden, () => undefined, words);
    const [declared, stored, printing] = ['std::int32_t trecento =', 'std::uint8_t senzasegno =', '%d\\n", senzasegno'].map(line);
    const out4 = view.match(/<span class="out" id="conversioni-out4"[^>]*>/)?.[0] ?? '';
    assert.ok(out4.includes(`data-ties="conversioni-L${declared} conversioni-L${stored} conversioni-L${printing}"`), out4);
    // The value a conversion gives, from the source and the printed line.
    const senzasegno = program.conversions.find((c) => c.target === 'senzasegno');
    const trecento = program.declarations.find((d) => d.name === 'trecento').literal;
    assert.ok(noteOf(senzasegno).endsWith(`Here <code>${trecento}</code> becomes <code>${value}</code>.</span>`), noteOf(senzasegno));
});

test('a line printed without its line end is still tied', () => {
    const program = changed('quoziente');
    const printed = tieOutput(program, readFileSync(join(programs, 'quoziente.out'), 'utf8'));
    const [expected] = readFileSync(join(programs, 'quoziente.out'), 'utf8').split('\n');
    assert.deepEqual(printed.map((line) => [line.text, line.prints.map((p) => p.line)]), [
        [expected, [lineOf('quoziente', 'std::printf(')]],
    ]);
});

// What each note says must hold for any program a student writes, not only
// for the lesson's: each case is a small program and the notes it must get.
const cases = [
    {
        name: 'promotions in arithmetic, and the usual arithmetic conversions named',
        source: '#include <cstdint>\nint main() {\n    std::uint8_t a = 200, b = 100;\n    int c = a + b;\n    return c;\n}\n',
        expected: [
            /^4: a, converted from std::uint8_t to int: integral promotion, part of the usual arithmetic conversions, which bring both operands of \+ to one type\. The value does not change\.$/,
            /^4: b, converted from std::uint8_t to int: integral promotion, part of the usual arithmetic conversions/,
        ],
    },
    {
        name: 'a floating value outside the integer\'s range is undefined: no result is told',
        source: 'int main() {\n    float f = 1e10F;\n    int i = f;\n    return i;\n}\n',
        expected: [
            /^3: f, converted from float to int: floating-integral conversion\. The fraction is dropped: the value is truncated toward zero\. If the truncated value does not fit in int, the behaviour is undefined\. Here 1e10F \(the value 10000000000\) is outside the range of int, -2147483648 to 2147483647: the behaviour is undefined, so there is no result to tell\.$/,
        ],
    },
    {
        name: 'a function besides main, and a static_assert, get their notes',
        source: 'static_assert(sizeof(float) == 4);\nint tronca(float v) {\n    return v;\n}\nint main() {\n    return tronca(2.5F);\n}\n',
        expected: [
            /^1: 4, converted from int to std::size_t: integral conversion, part of the usual arithmetic conversions, which bring both operands of == to one type\./,
            /^3: v, converted from float to int: floating-integral conversion, to return it from tronca\./,
        ],
    },
    {
        name: 'the value is the value, not how printf prints it',
        source: '#include <cstdio>\nint main() {\n    int x = 10;\n    float z = x;\n    std::printf("%f\\n", z);\n}\n',
        expected: [
            /^4: x, converted from int to float: floating-integral conversion\. Exact if float has digits enough for the value; .* Here 10 stays 10\.$/,
            /^5: z, converted from float to double: floating-point promotion, one of the default argument promotions, which every argument after printf's fixed ones undergoes\. The value does not change\.$/,
        ],
    },
    {
        name: 'no value where the variable may have changed before its use',
        source: 'int main() {\n    int x = 300;\n    x = x + 1;\n    unsigned char c = x;\n    return c;\n}\n',
        expected: [/^4: x, converted from int to unsigned char: integral conversion\. An unsigned type of 8 bits keeps the value modulo 2⁸: its low 8 bits\.$/],
    },
    {
        name: 'a bool holds true or false; a wider type holds every value',
        source: 'int main() {\n    int t = 300;\n    bool b = t;\n    long long w = t;\n    return b + w;\n}\n',
        expected: [
            /^3: t, converted from int to bool: boolean conversion\. Zero becomes false, anything else true\. Here 300 becomes true\.$/,
            /^4: t, converted from int to long long: integral conversion\. Every value of int fits in long long: it stays as it is\. Here 300 stays 300\.$/,
        ],
    },
    {
        name: 'a type narrower than int is promoted to int only: to unsigned int it is an integral conversion',
        source:
            'int main() {\n    short s = -1;\n    unsigned u = s;\n    char c = 1;\n    unsigned v = c;\n    bool lt = s < u;\n' +
            '    unsigned short us = 7;\n    return us + lt + v;\n}\n',
        expected: [
            /^3: s, converted from short to unsigned int: integral conversion\. An unsigned type of 32 bits keeps the value modulo 2³²: its low 32 bits\. Here -1 becomes 4294967295\.$/,
            /^5: c, converted from char to unsigned int: integral conversion\./,
            /^6: s, converted from short to unsigned int: integral conversion, part of the usual arithmetic conversions/,
            /^8: us, converted from unsigned short to int: integral promotion, part of the usual arithmetic conversions/,
            /^8: lt, converted from bool to int: integral promotion, part of the usual arithmetic conversions/,
        ],
    },
    {
        name: 'an unscoped enumeration is promoted to int, or to its fixed underlying type; to a wider type it converts',
        source:
            'enum Colore { rosso, verde };\nenum Piccolo : short { p };\nint main() {\n    Colore k = verde;\n    int i = k;\n' +
            '    short j = p;\n    long long l = k;\n    return i + j + l;\n}\n',
        expected: [
            /^5: k, converted from Colore to int: integral promotion\. The value does not change\.$/,
            /^6: p, converted from Piccolo to short: integral promotion\. The value does not change\.$/,
            /^7: k, converted from Colore to long long: integral conversion\. Every value of Colore fits in long long: it stays as it is\.$/,
        ],
    },
    {
        name: 'a class\'s conversion names what the source converts, and by what; a derived class used as its base gets no note',
        source:
            '#include <iostream>\n#include <string>\nint main() {\n    std::string s = "ciao";\n    int x;\n' +
            '    while (std::cin >> x) {\n    }\n    return s.empty();\n}\n',
        expected: [
            /^4: &quot;ciao&quot;, converted from const char\[5\] to std::string: conversion by a constructor\./,
            /^6: std::cin &gt;&gt; x, converted from std::(istream|basic_istream&lt;char&gt;) to bool: conversion by a conversion function, its operator bool, as the condition of while\./,
        ],
        unexpected: [/derived|std::ios\b/],
    },
    {
        name: 'a type is named as the language names it, not by a library\'s own names',
        source: '#include <cmath>\nint main() {\n    int p = std::pow(2, 10);\n    return p;\n}\n',
        expected: [/^3: std::pow\(2, 10\), converted from double to int: floating-integral conversion\./],
        unexpected: [/__|_[A-Z]/],
    },
    {
        name: 'a floating value is truncated first, and the truncated value must fit: -0.5 gives 0, -1.5 is undefined',
        source: 'int main() {\n    unsigned u = -0.5;\n    unsigned v = -1.5;\n    return u + v;\n}\n',
        expected: [
            /^2: -0\.5, .*The fraction is dropped: the value is truncated toward zero\. If the truncated value does not fit in unsigned int, the behaviour is undefined\. Here -0\.5 becomes 0\.$/,
            /^3: -1\.5, .*Here -1\.5, truncated to -1, is outside the range of unsigned int, 0 to 4294967295: the behaviour is undefined/,
        ],
    },
    {
        name: 'the same in Italian, in the words of Italian textbooks',
        language: 'it',
        source: 'int main() {\n    unsigned u = -0.5;\n    unsigned v = -1.5;\n    return u + v;\n}\n',
        expected: [
            /^2: -0\.5, .*Il valore viene troncato verso lo zero: la parte frazionaria si perde\. Se il valore troncato non è rappresentabile in unsigned int, il comportamento è indefinito\. Qui -0\.5 diventa 0\.$/,
            /^3: -1\.5, .*Qui -1\.5, troncato a -1, non è rappresentabile in unsigned int/,
        ],
    },
    {
        name: 'halfway between two floats, the one whose last binary digit is 0; an integer past 2^53 rounded once',
        source: 'int main() {\n    float a = 16777217;\n    float b = 16777219;\n    float c = 1152921573326323713LL;\n    return a + b + c > 0;\n}\n',
        expected: [
            /^2: .*g\+\+ and clang\+\+ take the nearer one, and when the value lies halfway between the two, the one whose last binary digit is 0 \(round half to even\)\. Here 16777217 becomes 16777216\.$/,
            /^3: .*Here 16777219 becomes 16777220\.$/,
            /^4: .*becomes 1152921642045800448\.$/,
        ],
    },
    {
        name: 'a value that does not change stays, however the source spells it; a value is told exactly',
        source:
            'int main() {\n    float z = 10.0;\n    int l = 5L;\n    unsigned char h = 0x41;\n    signed char a = \'A\';\n' +
            '    unsigned char k = 0x141;\n    float f = 0.1;\n    return z + l + h + a + k + f;\n}\n',
        expected: [
            /^2: .*Here 10\.0 stays 10\.0\.$/,
            /^3: .*Here 5L \(the value 5\) stays 5\./,
            /^4: .*Here 0x41 \(the value 65\) stays 65\.$/,
            /^5: .*Here 'A' \(the value 65\) stays 65\./,
            /^6: .*Here 0x141 \(the value 321\) becomes 65\.$/,
            // A double holds the binary value nearest to 0.1, not 0.1: said.
            /^7: .*Here 0\.1 \(the value 0\.1000000000000000055511151231257827021181583404541015625\) becomes 0\.100000001490116119384765625\.$/,
        ],
    },
    {
        name: 'a compound assignment converts its variable, and its result back to the variable\'s type, with the values where they are known',
        source:
            'int main() {\n    int x = 5;\n    x *= 1.5;\n    char ch = \'a\';\n    ch += 1;\n    unsigned char u = 250;\n    u += 10;\n' +
            '    for (int i = 0; i < 2; i++) {\n        x += 0.5;\n    }\n    return x + ch + u;\n}\n',
        expected: [
            /^3: x, converted from int to double: floating-integral conversion, part of the usual arithmetic conversions, which bring both operands of \*= to one type\. .* Here 5 stays 5\.$/,
            /^3: x \*= 1\.5, converted from double to int: floating-integral conversion, to store the result back in x\. The fraction is dropped.* Here 7\.5 becomes 7\.$/,
            /^5: ch, converted from char to int: integral promotion, part of the usual arithmetic conversions/,
            /^5: ch \+= 1, converted from int to char: integral conversion, to store the result back in ch\. .* Here 98 stays 98\.$/,
            /^7: u \+= 10, converted from int to unsigned char: integral conversion, to store the result back in u\. .* Here 260 becomes 4\.$/,
            // In a loop, x holds another value each time: none is told.
            /^9: x \+= 0\.5, converted from double to int: floating-integral conversion, to store the result back in x\. The fraction is dropped: the value is truncated toward zero\. If the truncated value does not fit in int, the behaviour is undefined\.$/,
        ],
    },
    {
        name: 'where another target gives long, std::size_t or char another width or sign, the note tells both',
        source:
            '#include <cstddef>\nint main() {\n    long a = 3000000000LL;\n    int b = 5L;\n    unsigned long c = -1;\n' +
            '    char e = -1;\n    unsigned f = e;\n    signed char g = \'A\';\n    long h = 7;\n    return a + b + c + f + g + h;\n}\n',
        expected: [
            /^3: .*becomes -1294967296\. long has 32 bits here: 32 on wasm32 \(the lab and this page\) and on Windows, 64 on 64-bit Linux and macOS; with 64 bits, the value becomes 3000000000\.$/,
            /^4: 5L, converted from long to int: integral conversion\. The value stays as it is if int can hold it; .* long has 32 bits here/,
            /^5: .*Here -1 becomes 4294967295\. unsigned long has 32 bits here: .*; with 64 bits, the value becomes 18446744073709551615\.$/,
            /^6: .*Here -1 stays -1\. Plain char is signed here, .*; it is unsigned on ARM Linux, where the value becomes 255\.$/,
            /^7: .*Here -1 becomes 4294967295\. Plain char is signed here, .*; it is unsigned on ARM Linux, where the value becomes 255\.$/,
            /^8: 'A', converted from char to signed char: integral conversion\. The value stays as it is if signed char can hold it;.* it is unsigned on ARM Linux\.$/,
            // The same everywhere: nothing more to say.
            /^9: 7, converted from int to long: integral conversion\. Every value of int fits in long: it stays as it is\. Here 7 stays 7\.$/,
        ],
    },
    {
        name: 'a long double holds every integer of 64 bits: a value is told where a double holds it too, and only there',
        source: 'int main() {\n    long double x = 1152921504606846977LL;\n    long double y = 3;\n    return x > y;\n}\n',
        expected: [/^2: 1152921504606846977LL, converted from long long to long double: .*round half to even\)\. long double has/, /^3: 3, .* Here 3 stays 3\. long double has/],
        unexpected: [/becomes 1152921504606846976/],
    },
    {
        name: 'a macro\'s use is converted by its name',
        source: '#include <climits>\nint main() {\n    double d = 1.0 + INT_MAX;\n    return d;\n}\n',
        expected: [/^3: INT_MAX, converted from int to double: floating-integral conversion/],
    },
    {
        name: 'a minus keeps to its operand\'s type: -1u is an unsigned int, 4294967295, before it is widened',
        source: 'int main() {\n    unsigned long long x = -1u;\n    return x > 0;\n}\n',
        expected: [/^2: -1u, converted from unsigned int to unsigned long long: .* Here -1u \(the value 4294967295\) stays 4294967295\.$/],
    },
    {
        name: 'a variable\'s literal is told only where storing it kept its value',
        source: 'int main() {\n    char d = 200;\n    short s = d;\n    return s;\n}\n',
        expected: [/^3: d, .*Here -56 stays -56\./],
    },
    {
        name: 'a wider floating type keeps every value, a pointer tests for null, and a promotion changes no value on another target either',
        source: 'int main() {\n    double d = 0.5;\n    long double w = d;\n    int* p = nullptr;\n    bool b = p;\n' +
            '    char c = -1;\n    int s = c + 1;\n    return w > 0 && b && s;\n}\n',
        expected: [
            /^3: d, converted from double to long double: floating-point conversion\. Every value of double fits in long double: it stays as it is\./,
            /^5: p, converted from int ?\* to bool: boolean conversion\. A null pointer becomes false, any other pointer true\./,
            /^7: c, converted from char to int: integral promotion, .* The value does not change\.( Here -1 stays -1\.)? Plain char is signed here, .*; it is unsigned on ARM Linux, where the value is 255\.$/,
        ],
        unexpected: [/Between two long double values/, /^7: .*where the value becomes 255\.$/],
    },
    {
        name: 'a bool becomes 0 or 1, said as the source writes it',
        source: 'int main() {\n    bool b = true;\n    long l = b;\n    int i = false;\n    return l + i;\n}\n',
        expected: [
            /^3: b, converted from bool to long: integral conversion\. false becomes 0, true becomes 1\. Here true becomes 1\./,
            /^4: false, converted from bool to int: integral promotion\. false becomes 0, true becomes 1\.$/,
        ],
        unexpected: [/Here 1 stays 1/],
    },
    {
        name: 'an operand known to be zero: its sum has its notes, and no division by it is worked out',
        source: 'int main() {\n    int a = 5;\n    int b = 0;\n    long c = a + b;\n    long d = a - b * 2;\n    return c + d;\n}\n',
        expected: [/^4: a \+ b, converted from int to long: integral conversion\./, /^5: a - b \* 2, converted from int to long: integral conversion\./],
    },
];
for (const { name, source, expected, unexpected = [], language } of cases) {
    test(name, () => {
        const found = notes('notes', source, language);
        for (const pattern of expected) {
            assert.ok(found.some((note) => pattern.test(note)), `no note matches ${pattern}:\n${found.join('\n')}`);
        }
        for (const pattern of unexpected) {
            assert.ok(!found.some((note) => pattern.test(note)), `a note matches ${pattern}:\n${found.join('\n')}`);
        }
    });
}

test('the operands of one alias keep it: std::int32_t / std::int32_t is a std::int32_t, as clang 21 names it', () => {
    const one = changed('quoziente', 'static_cast<double>(dividendo) / static_cast<double>(divisore)', 'dividendo / divisore');
    assert.deepEqual(marks(one), [`${lineOf('quoziente', 'double quoziente =')}: dividendo / divisore std::int32_t -> double`]);
});

test('no tie where main branches or loops before it prints: a line is never tied to a print that did not write it', () => {
    const program = read('loop', '#include <cstdio>\nint main() {\n    for (int i = 0; i < 2; i++) std::printf("%d\\n", i);\n    std::printf("end\\n");\n}\n');
    assert.deepEqual(tieOutput(program, '0\n1\nend\n').map((l) => l.prints.length), [0, 0, 0]);
    const straight = read('straight', '#include <cstdio>\nint main() {\n    std::printf("%c\\n", \'A\');\n}\n');
    assert.deepEqual(tieOutput(straight, 'A\n').map((l) => l.prints.length), [1]);
    // Output that the formats could not have printed is not tied.
    assert.deepEqual(tieOutput(straight, 'A\nB\n').map((l) => l.prints.length), [0, 0]);
});

// clang writes a literal back with escapes of its own, not JSON's: each
// format is read into the text printf is given, and its line tied.
const formats = [
    ['accented letters, as UTF-8 bytes', '"perchè\\n"', 'perchè\n'],
    ['the escapes that JSON lacks', '"\\a\\033[1m\\v|\\t\\\\\\"\'\\?\\n"', '\x07\x1b[1m\x0b|\t\\"\'?\n'],
    ['a character beyond 16 bits', '"😀 %d\\n", 1', '😀 %d\n'],
    ['a NUL, where printf stops', '"prima\\0dopo\\n"', 'prima'],
    ['literals joined, and u8', 'u8"è" "\\x41" "1\\n"', 'èA1\n'],
    ['a byte that is no UTF-8, as a decoder reads it', '"\\x80\\n"', '\ufffd\n'],
];
test('each format is the text printf reads, whatever the literal\'s escapes', () => {
    for (const [name, literal, format] of formats) {
        const program = read('format', `#include <cstdio>\nint main() {\n    std::printf(${literal});\n}\n`);
        assert.deepEqual(program.prints.map((p) => p.format), [format], name);
    }
    const program = read('perche', '#include <cstdio>\nint main() {\n    std::printf("perchè\\n");\n}\n');
    assert.deepEqual(tieOutput(program, 'perchè\n').map((l) => l.prints.map((p) => p.line)), [[3]]);
});

// One piece per control character made a box of forty thousand pieces
// that WebKit took 20 s to lay out.
test('printed control characters show as their pictures, each run of them one piece', () => {
    const program = read('bell', '#include <cstdio>\nint main() {\n    std::printf("A\\033[1mB\\a\\a\\aC\\n");\n}\n');
    const html = printedLines('bell', program, 'A\x1b[1mB\x07\x07\x07C\n', () => undefined, words);
    assert.match(html, />A<span class="control">␛<\/span>\[1mB<span class="control">␇␇␇<\/span>C<\/span>\n$/);
});

test('long is as wide as where the AST was made: a value that fits in 64 bits stays there', () => {
    const source = '#include <cstdint>\nint main() {\n    std::int64_t grande = 3000000000LL;\n    long l = 3000000000L;\n    return grande == l;\n}\n';
    const constants = (program) => program.declarations.map((d) => [d.name, d.constant?.number]);
    // On this leg's target, wasm32, long is 32 bits: 3000000000L is a long long, and l wraps.
    assert.deepEqual(constants(read('long', source)), [['grande', 3000000000], ['l', -1294967296]]);
    // On the host, x86-64 Linux, long and std::int64_t are 64 bits.
    const host = flags.filter((flag) => !/^--(target|sysroot)=/.test(flag));
    if (longBitsOf(compiler, host) === 64) {
        assert.deepEqual(constants(read('long', source, host)), [['grande', 3000000000], ['l', 3000000000]]);
    }
});

test('output that many %s could print is matched at once, not backtracked through', () => {
    const program = read('strings', '#include <cstdio>\nint main() {\n    const char* s = "";\n' +
        '    std::printf("%s %s %s %s %s %s!\\n", s, s, s, s, s, s);\n}\n');
    const output = `${'a b '.repeat(75)}\n`;
    const started = performance.now();
    // The line ends without the format's "!": no tie, found in well under a second.
    assert.deepEqual(tieOutput(program, output).map((l) => l.prints.length), [0]);
    const tied = tieOutput(program, `${'a b '.repeat(75)}!\n`);
    assert.ok(performance.now() - started < 500, `${performance.now() - started} ms`);
    // The values a RegExp's lazy groups give: each %s as short as it can be.
    const values = tied[0].parts.filter((part) => 'value' in part).map((part) => part.value);
    assert.deepEqual(values, ['a', 'b', 'a', 'b', 'a', `b ${'a b '.repeat(72)}`]);
});
