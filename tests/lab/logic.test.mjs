// The lab's reading of what it is given, in node, without a browser: clang's
// messages, the arguments typed, an exercise's check, and what a source
// opens with, which says how it is built.
//   node logic.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { judge } from '../../web/lab/exercise.mjs';
import { messageLines, usedOn } from '../../web/lab/messages.mjs';
import { argumentsOf } from '../../web/lab/runner.mjs';
import { opensWithIostream, preambleOf } from '../../web/lab/preamble.mjs';

test('clang\'s messages: each placed line at its place, the linker\'s at the line that uses the name, the rest as it stands', () => {
    const source = 'int somma(int, int);\nint main()\n{\n    return somma(1, 2);\n}\n';
    const said = [
        'prova.cpp:4:12: error: use of undeclared identifier \'x\'',
        'prova.cpp:2:5: note: declared here',
        'prova.cpp:1:1: warning: unused',
        'altro.cpp:1:1: error: not this file',
        '    return somma(1, 2);',
        'wasm-ld: error: /tmp/prova.o: undefined symbol: somma(int, int)',
        'wasm-ld: error: /tmp/prova.o: undefined symbol: nowhere()',
        '2 errors generated.',
    ].join('\n');
    const lines = messageLines(`${said}\n`, 'prova.cpp', source);
    assert.deepEqual(lines.map((m) => [m.kind, m.line ?? null, m.severity ?? null]), [
        ['placed', 4, 'error'],
        ['placed', 2, 'info'],
        ['placed', 1, 'warning'],
        ['text', null, null],
        ['text', null, null],
        ['undefined', 4, null],
        ['text', null, null],
        ['text', null, null],
    ]);
    assert.equal(lines[0].message, 'use of undeclared identifier \'x\'');
    assert.equal(lines[5].symbol, 'somma(int, int)');
    // A dot in the file's name is a dot, not any character.
    assert.equal(messageLines('provaXcpp:1:1: error: e', 'prova.cpp')[0].kind, 'text');
});

test('the line that uses a name: inside braces first, else where it is named; none for a name that is not plain', () => {
    const cases = [
        ['void f();\nint main() {\n  f();\n}\n', 'f()', 3],
        ['void f();\nint main() { return 0; }\n', 'f()', 1],
        ['int main() {}\n', 'g()', undefined],
        ['int main() {}\n', 'operator+(int)', undefined],
        ['namespace n { void h(); }\nint main() {\n  n::h();\n}\n', 'n::h()', 3],
    ];
    for (const [source, symbol, line] of cases) assert.equal(usedOn(source, symbol), line, `${symbol} in ${JSON.stringify(source)}`);
});

test('arguments split as a shell splits them, quotes kept together', () => {
    const cases = [
        ['', []],
        ['20 6', ['20', '6']],
        ['  "10.5 300"  -- -', ['10.5 300', '--', '-']],
        ["'a b' c", ['a b', 'c']],
        ['""', ['']],
    ];
    for (const [typed, args] of cases) assert.deepEqual(argumentsOf(typed), args, typed);
});

test('an exercise is solved by its output and by its one line, against the original in any language', () => {
    const english = '// a comment\nint trecento = 300;\nint main() {}\n';
    const italian = '// un commento\nint trecento = 300;\nint main() {}\n';
    const x = { conditions: [{ line: 1, is: '255' }], only: 'trecento' };
    const ran = { status: 0 };
    const cases = [
        ['the answer, from the English', english.replace('300', '255'), ran, '255\n', true, []],
        ['the answer, from the Italian', italian.replace('300', '255'), ran, '255\n', true, []],
        ['another line changed too', english.replace('300', '255').replace('main', 'main '), ran, '255\n', false, ['lines']],
        ['the output differs', english.replace('300', '254'), ran, '254\n', false, ['is']],
        ['it ended with an error', english.replace('300', '255'), { status: 1 }, '255\n', false, ['ended']],
        ['it was stopped', english.replace('300', '255'), { stopped: true }, '255\n', false, ['notRun']],
    ];
    for (const [what, source, result, printed, solved, kinds] of cases) {
        const verdict = judge(x, result, printed, source, [english, italian]);
        assert.deepEqual([verdict.solved, verdict.reasons.map((r) => r.kind)], [solved, kinds], what);
    }
});

// The precompiled <iostream> stands for a source's own only where nothing
// before it could change what the header means; anything else is built
// with its own preamble, which ends at the first line that is not an
// include, a #define, an #undef or a #pragma.
test('what a source opens with: the precompiled <iostream>, else the preamble precompiled on its own', () => {
    const cases = [
        // source, the precompiled <iostream>, the preamble
        ['#include <iostream>\nint main() {}\n', true, '#include <iostream>\n'],
        ['// sum\n/* two\n lines */ #include <cmath>\n#include <iostream>\nint x;\n', true,
            '// sum\n/* two\n lines */ #include <cmath>\n#include <iostream>\n'],
        ['#define N 4\n#include <iostream>\n', false, '#define N 4\n#include <iostream>\n'],
        ['#include "mine.h"\n#include <iostream>\n', false, '#include "mine.h"\n#include <iostream>\n'],
        ['#ifdef X\n#include <iostream>\n#endif\n', false, ''],
        ['#include <cstdio>\n#define A \\\n 1\nint main() {}\n', false, '#include <cstdio>\n'],
        ['#include <iostream> /* open\n comment */\n', true, ''],
        ['#define N 4\nint main() {}\n', false, ''],
        ['int main() {}\n', false, ''],
    ];
    for (const [source, iostream, preamble] of cases) {
        assert.equal(opensWithIostream(source), iostream, JSON.stringify(source));
        assert.equal(preambleOf(source), preamble, JSON.stringify(source));
    }
});
