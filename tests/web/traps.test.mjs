// The notes on the traps beside the conversions follow the compiler: each
// case is a small program read through clang, and the trap notes it must get,
// or must not; a value is told only where the language defines one.
//   node traps.test.mjs <programs folder> <work folder> <clang++> [<flag>...]
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { longBitsOf } from '../../web/model/clang_ast.mjs';
import { trapNoteOf } from '../../web/model/notes.mjs';
import { sourceLine } from '../../web/model/program_view.mjs';
import { sourceReader } from './source_reader.mjs';

const [programs, work, compiler, ...flags] = process.argv.slice(2);
const read = sourceReader(work, compiler, flags);
const words = (code) => JSON.parse(readFileSync(new URL(`../../web/words/${code}.json`, import.meta.url), 'utf8'));

// The trap notes of a program, as text, each after its line's number.
const plain = (html) => html.replace(/<[^>]+>/g, '').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
const trapNotes = (program, language = 'en') => program.traps.map((t) => `${t.line}: ${plain(trapNoteOf(t, language))}`);

// Each pattern matches a note of its own (two alike on one line are two
// notes), and, unless told that these are some of them, no other note is.
function assertNotes(found, expected, unexpected, some) {
    const left = [...found];
    for (const pattern of expected) {
        const i = left.findIndex((note) => pattern.test(note));
        assert.ok(i >= 0, `no note matches ${pattern}:\n${found.join('\n')}`);
        left.splice(i, 1);
    }
    if (!some) assert.deepEqual(left, [], 'notes beyond those expected');
    for (const pattern of unexpected) assert.ok(!found.some((note) => pattern.test(note)), `a note matches ${pattern}:\n${found.join('\n')}`);
}

const division =
    'double mezzo(double x) { return x; }\nint main() {\n    int a = 7, b = 2, zero = 0;\n    double d = a / b;\n    float f = 20 / 6;\n' +
    '    double e = mezzo(a / b) + a / b * 1.0;\n    double g = static_cast<double>(-a / b);\n    double h = a / zero;\n' +
    '    return d + f + e + g + h;\n}\n';
const overflow =
    'int main() {\n    int grande = 2147483647;\n    int oltre = grande + 1;\n    int meno = -grande - 2;\n    int minimo = -2147483648;\n' +
    '    int opposto = -minimo;\n    int prodotto = 65536 * 65536;\n    int conto = grande;\n    conto += 1;\n' +
    '    unsigned short piccolo = 65535;\n    int quadrato = piccolo * piccolo;\n' +
    '    return oltre + meno + opposto + prodotto + conto + quadrato;\n}\n';
const characters =
    '#include <cstdint>\n#include <iostream>\nint main() {\n    std::int8_t n = 65;\n    std::uint8_t u = 200;\n    signed char s = \'B\';\n' +
    '    std::cout << n << \'\\n\' << u << s << \'\\n\';\n    typedef unsigned char byte;\n    byte k = 10;\n    std::cout << k;\n}\n';
const sizes =
    '#include <cstddef>\nint main() {\n    long quattro = sizeof(long);\n    unsigned long v[10];\n    int* p = nullptr;\n    long double ld = 0;\n' +
    '    return quattro + sizeof v + sizeof p + sizeof(std::size_t) + sizeof ld;\n}\n';

// Each trap, in English and in Italian, with its values where they are known.
const cases = [
    {
        name: 'an integer division converted to a floating type: to initialize, to pass, beside a double, in a written cast',
        source: division,
        expected: [
            /^4: a \/ b: both operands are integers \(int\), so this is an integer division: it drops the fraction, truncating toward zero, before its result is converted to double\. To keep the fraction, convert an operand before dividing: static_cast<double>\(a\) \/ b\. Here 7 \/ 2 is 3, which becomes 3\.0\.$/,
            /^5: 20 \/ 6: .* converted to float\. .*: static_cast<float>\(20\) \/ 6\. Here 20 \/ 6 is 3, which becomes 3\.0\.$/,
            /^6: a \/ b: .*Here 7 \/ 2 is 3, which becomes 3\.0\.$/,
            /^6: a \/ b: .*Here 7 \/ 2 is 3, which becomes 3\.0\.$/,
            /^7: -a \/ b: .*static_cast<double>\(-a\) \/ b\. Here -7 \/ 2 is -3, which becomes -3\.0\.$/,
            /^8: a \/ zero: .*Here the divisor is 0: the behaviour is undefined, so there is no result to tell\.$/,
        ],
    },
    {
        name: 'the integer division in Italian',
        language: 'it',
        some: true,
        source: division,
        expected: [
            /^4: a \/ b: i due operandi sono interi \(int\), quindi è una divisione intera: la parte frazionaria si perde, con troncamento verso lo zero, prima che il risultato venga convertito in double\. Per conservare la parte frazionaria, converti un operando prima di dividere: static_cast<double>\(a\) \/ b\. Qui 7 \/ 2 dà 3, che diventa 3\.0\.$/,
            /^8: a \/ zero: .*Qui il divisore è 0: il comportamento è indefinito/,
        ],
    },
    {
        name: 'a signed overflow of known values is undefined, whatever the operator: no value is told',
        source: overflow,
        expected: [
            /^3: grande \+ 1: arithmetic in int, a signed type\. Where the result does not fit in it, it is a signed overflow, and the behaviour is undefined; only in an unsigned type is the result defined \(modulo 2ⁿ\)\. Here 2147483647 \+ 1 does not fit in int, which goes from -2147483648 to 2147483647: an overflow, so there is no result to tell\.$/,
            /^4: -grande - 2: .*Here -2147483647 - 2 does not fit in int/,
            /^6: -minimo: .*Here -\(-2147483648\) does not fit in int/,
            /^7: 65536 \* 65536: .*Here 65536 \* 65536 does not fit in int/,
            /^9: conto \+= 1: .*Here 2147483647 \+ 1 does not fit in int/,
            // An unsigned short is promoted to int, a signed type.
            /^11: piccolo \* piccolo: arithmetic in int, .*Here 65535 \* 65535 does not fit in int/,
        ],
        unexpected: [/becomes|is -?\d/],
    },
    {
        name: 'the overflow in Italian',
        language: 'it',
        some: true,
        source: overflow,
        expected: [
            /^3: grande \+ 1: un calcolo in int, un tipo con segno\. Se il risultato non è rappresentabile nel tipo, è un overflow, e il comportamento è indefinito; solo in un tipo senza segno il risultato è definito \(modulo 2ⁿ\)\. Qui 2147483647 \+ 1 non è rappresentabile in int, che va da -2147483648 a 2147483647: è un overflow, quindi non c'è un risultato da indicare\.$/,
        ],
    },
    {
        name: 'a signed or unsigned char, by any name, sent to a stream prints a character',
        source: characters,
        expected: [
            /^7: n, sent to a stream with <<: std::int8_t is a character type \(signed char\), and << prints it as a character, the one whose code is its value, not as a number\. To print the number, convert it to int: \+n or static_cast<int>\(n\)\. Here n is 65, so it prints A, not 65\.$/,
            /^7: u, sent to a stream with <<: std::uint8_t is a character type \(unsigned char\), .* Here u is 200: it writes one byte, not the digits of 200\.$/,
            /^7: s, sent to a stream with <<: signed char is a character type, and .* Here s is 66, so it prints B, not 66\.$/,
            /^10: k, sent to a stream with <<: byte is a character type \(unsigned char\), .* Here k is 10: it writes one byte, not the digits of 10\.$/,
        ],
    },
    {
        name: 'the character in Italian',
        language: 'it',
        some: true,
        source: characters,
        expected: [
            /^7: n, inviato a uno stream con <<: std::int8_t è un tipo carattere \(signed char\), e << non stampa il numero, ma il carattere che ha per codice il suo valore\. Per stampare il numero, convertilo in int: \+n oppure static_cast<int>\(n\)\. Qui n vale 65, quindi viene stampato A, non 65\.$/,
        ],
    },
    {
        name: 'sizeof of long, a pointer, std::size_t, long double, and an array of them, as each target answers',
        source: sizes,
        expected: [
            /^3: sizeof\(long\): the size of long depends on the platform\. It is 4 on wasm32 \(the lab and this page\) and on Windows, and 8 on 64-bit Linux and macOS, where long takes 8 bytes, not 4\.$/,
            /^7: sizeof v: the size of unsigned long\[10\] depends on the platform\. It is 40 on wasm32 .* and 80 on 64-bit Linux and macOS, where unsigned long takes 8 bytes, not 4\.$/,
            /^7: sizeof p: the size of int \* depends on the platform\. It is 4 on wasm32 \(the lab and this page\) and 8 on a 64-bit PC, where a pointer takes 8 bytes, not 4\.$/,
            /^7: sizeof\(std::size_t\): .* and 8 on a 64-bit PC, where std::size_t, as wide as a pointer, takes 8 bytes, not 4\.$/,
            /^7: sizeof ld: .*It is 16 on wasm32 \(the lab and this page\) and on 64-bit x86 Linux, 12 on 32-bit x86 Linux, and 8 with Microsoft's compiler and on ARM macOS\.$/,
        ],
    },
    {
        name: 'the sizes in Italian',
        language: 'it',
        some: true,
        source: sizes,
        expected: [
            /^3: sizeof\(long\): la dimensione di long dipende dalla piattaforma\. Vale 4 su wasm32 \(il laboratorio e questa pagina\) e su Windows, e 8 su Linux e macOS a 64 bit, dove long occupa 8 byte, non 4\.$/,
        ],
    },
    {
        name: 'a macro\'s use is told by its name; a trap that one macro\'s use holds whole has no text of its own, and no note',
        source:
            '#include <climits>\n#define DIV(a, b) ((a) / (b))\nint main() {\n    int y = INT_MAX + 1;\n    double d = DIV(7, 2);\n' +
            '    return y + d;\n}\n',
        expected: [/^4: INT_MAX \+ 1: arithmetic in int, .* Here 2147483647 \+ 1 does not fit in int/],
    },
    {
        // Each line is near a trap and is none.
        name: 'no trap where there is none: unsigned wrap, plain char, doubles, an integer kept, an unknown operand, a fixed size',
        source:
            '#include <cstdint>\n#include <iostream>\nint main() {\n    unsigned u = 4294967295u;\n    unsigned giro = u + 1;\n' +
            '    char c = \'A\';\n    std::cout << c << \'B\';\n    double x = 7.0, y = 2.0;\n    double q = x / y;\n' +
            '    int a = 7, b = 2;\n    int i = a / b;\n    int n = a;\n    n = n + 1;\n    int m = n + 2147483647;\n' +
            '    long long w = 2147483647 + 1LL;\n    std::int8_t k = 65;\n    std::cout << +k << static_cast<int>(k);\n' +
            '    std::int64_t big = 0;\n    return giro + q + i + m + w + sizeof(int) + sizeof big + sizeof(std::int32_t);\n}\n',
        expected: [],
    },
];
for (const { name, source, expected, unexpected = [], language, some } of cases) {
    test(name, () => {
        assertNotes(trapNotes(read('traps', source), language), expected, unexpected, some);
    });
}

test('the shipped programs fall into no trap; quoziente divided as integers does', () => {
    const shipped = (name, from = '', to = '') => {
        const original = readFileSync(join(programs, `${name}.cpp`), 'utf8');
        assert.ok(original.includes(from), `${name}.cpp has no "${from}"`);
        return read(name, original.replace(from, to));
    };
    for (const name of ['conversioni', 'quoziente', 'dimensioni']) assert.deepEqual(trapNotes(shipped(name)), [], name);
    const divided = shipped('quoziente', 'static_cast<double>(dividendo) / static_cast<double>(divisore)', 'dividendo / divisore');
    assert.deepEqual(divided.traps.map((t) => [t.kind, t.text]), [['integerDivision', 'dividendo / divisore']]);
    assert.match(trapNotes(divided)[0], /Here \d+ \/ \d+ is \d+, which becomes \d+\.0\.$/);
});

test('a std::int64_t is a long on 64-bit Linux, and 8 bytes everywhere: only long itself is told', () => {
    const host = flags.filter((flag) => !/^--(target|sysroot)=/.test(flag));
    if (longBitsOf(compiler, host) !== 64) return;
    const source = '#include <cstdint>\nint main() {\n    std::int64_t big = 0;\n    return sizeof big + sizeof(std::int64_t) + sizeof(long);\n}\n';
    assert.deepEqual(read('host', source, host).traps.map((t) => t.text), ['sizeof(long)']);
});

test('the trap notes follow the conversions\' under their line, in the page\'s language', () => {
    const program = read('view', 'int main() {\n    int a = 7, b = 2;\n    double d = a / b;\n    return d;\n}\n');
    for (const code of ['en', 'it']) {
        const html = sourceLine(program, 3, '', '', words(code));
        const notes = [...html.matchAll(/<li>(.*?)<\/li>/g)].map(([, note]) => plain(note));
        assert.equal(notes.length, 2, html);
        assert.match(notes[0], code === 'en' ? /^a \/ b, converted from int to double/ : /^a \/ b, convertito da int a double/);
        assert.match(notes[1], code === 'en' ? /^a \/ b: both operands are integers/ : /^a \/ b: i due operandi sono interi/);
        assert.match(html, code === 'en' ? /aria-label="Notes on line 3/ : /aria-label="Note alla riga 3/);
    }
});

test('the lab is told the line of every try block and the name of every function called, in main or not', () => {
    const source =
        '#include <cstdlib>\n#include <string>\nvoid attendi() {\n    std::system("pause");\n}\nint leggi(const std::string& s) {\n' +
        '    try {\n        return std::stoi(s);\n    } catch (...) {\n        try { throw 1; } catch (int) {}\n        return 0;\n    }\n}\n' +
        'int main() {\n    attendi();\n    try { return leggi("7"); } catch (...) {}\n}\n';
    const program = read('tries', source);
    assert.deepEqual(program.tries, [7, 10, 16]);
    for (const name of ['system', 'stoi', 'attendi', 'leggi']) assert.ok(program.calls.has(name), name);
    assert.deepEqual(read('none', 'int main() {\n    return 0;\n}\n').tries, []);
});
