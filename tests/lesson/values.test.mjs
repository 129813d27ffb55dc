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
// The lesson in each of its languages.
const lessons = [facts.lesson, ...Object.values(facts.lesson.translations ?? {})];

test('the lesson marks values in each language, the same keys in each', () => {
    for (const lesson of lessons) {
        assert.ok(lesson.values.length > 0, `${lesson.file} marks no value`);
    }
    // A value marked in one language and not in another would go unchecked there.
    const keys = (lesson) => [...new Set(lesson.values.map((v) => `${v.kind} ${v.key}${v.tried ? ` (${v.tried})` : ''}`))].sort();
    for (const lesson of lessons.slice(1)) {
        assert.deepEqual(keys(lesson), keys(lessons[0]), `${lesson.file} marks other values than ${lessons[0].file}`);
    }
});

test('each value the lesson shows, in each language, is the program\'s', () => {
    const stale = [];
    for (const lesson of lessons) for (const v of lesson.values) {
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
