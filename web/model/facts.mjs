// What the lesson's values are worked out from (values.mjs), in node: each
// program and each experiment as clang's AST has it, with what it prints.
//   loadFacts({ description, programs, experiments, compiler, flags })
// description is lesson.json (cmake/lesson.cmake), programs the folder of the
// sources and their expected outputs, experiments the build's folder of the
// experiments' sources and expected outputs, compiler and flags the clang++
// that reads them.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { dumpProgram } from './clang_ast.mjs';
import { readProgram } from './program.mjs';

function load(source, expected, compiler, flags) {
    const text = readFileSync(source, 'utf8');
    const { declarations, longBits } = dumpProgram(compiler, [...flags, source]);
    return {
        model: readProgram(declarations, text, { longBits }),
        output: existsSync(expected) ? readFileSync(expected, 'utf8') : '',
    };
}

export function loadFacts({ description, programs, experiments, compiler, flags = [] }) {
    const lesson = JSON.parse(readFileSync(description, 'utf8'));
    const facts = { lesson, programs: {}, experiments: {} };
    for (const { name } of lesson.programs) {
        const source = join(programs, `${name}.cpp`);
        if (existsSync(source)) facts.programs[name] = load(source, join(programs, `${name}.out`), compiler, flags);
    }
    for (const { name, program, variable } of lesson.experiments) {
        const source = join(experiments, `${name}.cpp`);
        if (existsSync(source)) {
            facts.experiments[name] = { program, variable, ...load(source, join(experiments, `${name}.out`), compiler, flags) };
        }
    }
    return facts;
}
