// Each value that the lesson's text marks (data-value, data-bits) is the one
// the program has now, worked out from clang's view of the source and from
// what the program prints:
//   node values.test.mjs <lesson.json> <programs folder> <experiments folder> <clang++> [<flag>...]
// A stale value fails, naming its file and line and what it should say.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { loadFacts } from '../../web/model/facts.mjs';
import { shown, ValueError, valueOf } from '../../web/model/values.mjs';
import { clangOrSkip } from './clang.mjs';

const [description, programs, experiments, compiler, ...flags] = process.argv.slice(2);
clangOrSkip(compiler);
const facts = loadFacts({ description, programs, experiments, compiler, flags });
const { lesson } = facts;

test('the lesson marks values, so that they are checked', () => {
    assert.ok(lesson.values.length > 0, `${lesson.file} marks no value`);
});

test('each value the lesson shows is the program\'s', () => {
    const stale = [];
    for (const v of lesson.values) {
        const place = `${lesson.file}:${v.line}`;
        try {
            const { value, what, where } = valueOf(facts, v.key, v.tried);
            const { ok, expected } = shown(v.text, value, v.kind);
            if (!ok) {
                const as = v.kind === 'bits' ? 'the bits of ' : '';
                stale.push(`${place}: "${v.text}" should be "${expected}", ${as}${what} in ${where}`);
            }
        } catch (error) {
            if (!(error instanceof ValueError)) throw error;
            stale.push(`${place}: "${v.text}": ${error.message}`);
        }
    }
    if (stale.length > 0) assert.fail(`${stale.length} values of the lesson are stale:\n${stale.join('\n')}`);
});
