// The values that the lesson's text and pictures show, worked out from the
// programs themselves, so that neither can show a value a program no longer
// has. A value is named by a key:
//   <program>.cpp: <expression>   arithmetic on the constant initial values of
//                                 the program's variables, as clang's AST has
//                                 them: + - * / % ( ) with C++'s integer
//                                 division, numbers, and floor() ceil()
//                                 trunc() double() gcd()
//   <program>.out: <line>[:<word>]  a word of that line of the program's
//                                 expected output, the last one by default
// and, where the value is the one an experiment gives, the experiment: its
// name (conversioni-try1), or the variable whose line it changes if only one
// experiment on that program changes it.
//
// facts: { programs: { <name>: { model, output } },
//          experiments: { <name>: { program, variable, model, output } } }
// where model is what readProgram() makes of the source, and output the
// expected output as text.

export class ValueError extends Error {}

function experimentOf(facts, program, tried) {
    if (facts.experiments[tried]) return [tried, facts.experiments[tried]];
    const changing = Object.entries(facts.experiments).filter(
        ([, e]) => e.program === program && e.variable === tried,
    );
    if (changing.length === 1) return changing[0];
    if (changing.length === 0) throw new ValueError(`no experiment on ${program} changes ${tried}`);
    throw new ValueError(`${changing.length} experiments on ${program} change ${tried}: name one, such as ${changing[0][0]}`);
}

// Arithmetic on { number, integral }, as C++ does it on int and double.
function evaluate(expression, variables) {
    const tokens = expression.match(/\d+(?:\.\d+)?|[A-Za-z_]\w*|[-+*/%(),]|\S/g) ?? [];
    let at = 0;
    const peek = () => tokens[at];
    const take = (expected) => {
        const token = tokens[at++];
        if (expected !== undefined && token !== expected) {
            throw new ValueError(`"${expression}": expected ${expected}, found ${token ?? 'the end'}`);
        }
        return token;
    };
    const functions = {
        floor: (x) => ({ number: Math.floor(x.number), integral: x.integral }),
        ceil: (x) => ({ number: Math.ceil(x.number), integral: x.integral }),
        trunc: (x) => ({ number: Math.trunc(x.number), integral: x.integral }),
        double: (x) => ({ number: x.number, integral: false }),
        gcd: (a, b) => {
            let [x, y] = [Math.abs(a.number), Math.abs(b.number)];
            while (y) [x, y] = [y, x % y];
            return { number: x, integral: true };
        },
    };
    function primary() {
        const token = take();
        if (token === undefined) throw new ValueError(`"${expression}" ends too soon`);
        if (token === '(') {
            const value = sum();
            take(')');
            return value;
        }
        if (token === '-' || token === '+') {
            const value = primary();
            return token === '-' ? { ...value, number: -value.number } : value;
        }
        if (/^\d/.test(token)) return { number: Number(token), integral: !token.includes('.') };
        if (/^[A-Za-z_]/.test(token)) {
            if (peek() === '(') {
                take('(');
                const args = [sum()];
                while (peek() === ',') {
                    take(',');
                    args.push(sum());
                }
                take(')');
                if (!functions[token]) throw new ValueError(`"${expression}": no function ${token}()`);
                return functions[token](...args);
            }
            return variables(token);
        }
        throw new ValueError(`"${expression}": "${token}" is not arithmetic`);
    }
    function product() {
        let value = primary();
        while (['*', '/', '%'].includes(peek())) {
            const op = take();
            const right = primary();
            const integral = value.integral && right.integral;
            if ((op === '/' || op === '%') && integral && right.number === 0) {
                throw new ValueError(`"${expression}" divides by zero`);
            }
            let number;
            if (op === '*') number = value.number * right.number;
            else if (op === '/') number = integral ? Math.trunc(value.number / right.number) : value.number / right.number;
            else number = value.number % right.number;
            value = { number, integral };
        }
        return value;
    }
    function sum() {
        let value = product();
        while (['+', '-'].includes(peek())) {
            const op = take();
            const right = product();
            value = {
                number: op === '+' ? value.number + right.number : value.number - right.number,
                integral: value.integral && right.integral,
            };
        }
        return value;
    }
    const value = sum();
    if (at < tokens.length) throw new ValueError(`"${expression}": "${tokens[at]}" after the end`);
    return value;
}

// The value that <key> names: { value, what, where }, value a number or, for
// a word of the output, a string. Throws a ValueError that says what is wrong.
export function valueOf(facts, key, tried = '') {
    const m = key.match(/^([a-z_0-9]+)\.(cpp|out): (.+)$/);
    if (!m) throw new ValueError(`"${key}" is not "<program>.cpp: <expression>" or "<program>.out: <line>"`);
    const [, program, kind, what] = m;
    if (!facts.programs[program]) throw new ValueError(`there is no program ${program}`);
    let source = { ...facts.programs[program], file: `programs/${program}.${kind}` };
    if (tried) {
        const [name, experiment] = experimentOf(facts, program, tried);
        source = { ...experiment, file: kind === 'cpp' ? `the experiment ${name}` : `the output the lesson quotes for ${name}` };
    }
    if (kind === 'out') {
        const place = what.match(/^(\d+)(?::(\d+))?$/);
        if (!place) throw new ValueError(`"${key}" names no line of the output`);
        const line = source.output.split('\n')[Number(place[1]) - 1];
        if (line === undefined) throw new ValueError(`${source.file} has no line ${place[1]}`);
        const words = line.split(' ');
        const word = place[2] === undefined ? words.at(-1) : words[Number(place[2]) - 1];
        if (word === undefined) throw new ValueError(`line ${place[1]} of ${source.file} has no word ${place[2]}`);
        return { value: word, what: `${place[2] ? `word ${place[2]}` : 'the end'} of line ${place[1]}`, where: source.file };
    }
    const variables = (name) => {
        const declaration = source.model.declarations.find((d) => d.name === name);
        if (!declaration) throw new ValueError(`${source.file} declares no ${name}`);
        if (!declaration.constant) throw new ValueError(`${name} in ${source.file} has no constant value`);
        return declaration.constant;
    };
    return { value: evaluate(what, variables).number, what, where: source.file };
}

// A number as the lesson may write it: a minus sign of either kind, a
// suffix such as F.
const numberIn = (text) => {
    const plain = text.trim().replace(/^−/, '-').replace(/[FfLlUu]+$/, '');
    return /^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/.test(plain) ? Number(plain) : NaN;
};

// A number's <width> binary digits, two's complement for a negative one.
export function bitsOf(number, width) {
    let digits = '';
    for (let bit = width - 1; bit >= 0; bit--) digits += (BigInt(number) >> BigInt(bit)) & 1n ? '1' : '0';
    return digits;
}

// Whether <text> shows <value>: as a number (10.5F shows 10.5, 16777216
// shows 16777216.000000), or as its binary digits for data-bits, as many as
// the text has (spaces aside) or the value needs. { ok, expected }: expected
// is the text it should show.
export function shown(text, value, kind) {
    if (kind === 'bits') {
        const digits = text.replace(/\s/g, '');
        const number = Number(value);
        if (!Number.isInteger(number)) return { ok: false, expected: `the bits of ${value}, which is no integer` };
        // As many digits as the text has, or as the value needs if more.
        const needed = number >= 0 ? number.toString(2).length : digits.length;
        const expected = bitsOf(number, Math.max(digits.length, needed));
        // Grouped by four from the right, as the lesson writes them.
        const grouped = expected.replace(/\B(?=(\d{4})+$)/g, ' ');
        return { ok: digits === expected, expected: grouped };
    }
    if (String(value) === text) return { ok: true };
    const [a, b] = [numberIn(text), numberIn(String(value))];
    return { ok: !Number.isNaN(a) && a === b, expected: String(value) };
}
