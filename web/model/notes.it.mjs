// The notes in Italian (notes.mjs says what a note holds), with the same parts
// as notes.en.mjs. The terms are those of Italian C++ courses and references:
// promozione integrale, conversioni aritmetiche consuete, comportamento
// indefinito; the English one is in the lesson's glossary, where a student
// meets it in compiler messages.
import { code, escape, superscript } from './note_html.mjs';

// Come arrotondano g++ e clang++ (notes.en.mjs).
const nearer =
    'g++ e clang++ scelgono il più vicino e, se il valore sta esattamente a metà tra i due, ' +
    "quello la cui ultima cifra binaria è 0 (arrotondamento al pari).";

export default {
    converted: (c) => `${code(c.text)}, convertito da ${code(c.from)} a ${code(c.to)}`,
    categories: {
        'integral promotion': 'promozione integrale',
        'floating-point promotion': 'promozione in virgola mobile',
        'integral conversion': 'conversione integrale',
        'floating-point conversion': 'conversione in virgola mobile',
        'floating-integral conversion': 'conversione tra virgola mobile e intero',
        'boolean conversion': 'conversione booleana',
        'null pointer conversion': 'conversione del puntatore nullo',
        'conversion by a constructor': 'conversione tramite costruttore',
        'conversion by a conversion function': 'conversione tramite funzione di conversione',
    },
    // The conversion function a class's conversion calls (operator bool).
    by: (name) => `, cioè ${code(name)}`,
    contexts: {
        arithmetic: (c) =>
            c.context.operator === '?:'
                ? ', verso il tipo comune dei due risultati di ?:'
                : `, una delle conversioni aritmetiche consuete, che portano i due operandi di ${code(c.context.operator)} a uno stesso tipo`,
        variadic: (c) =>
            ', una delle promozioni predefinite degli argomenti, che subisce ogni argomento dopo quelli fissi' +
            (c.context.callee ? ` di ${code(c.context.callee)}` : ''),
        return: (c) => (c.context.function ? `, per restituirlo come risultato di ${code(c.context.function)}` : ', per restituirlo'),
        argument: (c) => (c.context.callee ? `, per passarlo a ${code(c.context.callee)}` : ', per passarlo come argomento'),
        operand: (c) => `, come operando di ${code(c.context.operator)}`,
        compound: (c) => `, per riassegnare il risultato a ${code(c.context.variable ?? "l'operando di sinistra")}`,
        condition: (c) => (c.context.statement ? `, come condizione di ${code(c.context.statement)}` : `, come operando di ${code(c.context.operator)}`),
    },
    // I tipi di un altro target (notes.en.mjs).
    targets: {
        long: (e, other) =>
            ` Qui ${code(e.name)} ha ${e.bits} bit: 32 su wasm32 (il laboratorio e questa pagina) e su Windows, ` +
            `64 su Linux e macOS a 64 bit${other ? `; con ${e.otherBits} bit, ${other}` : ''}.`,
        pointer: (e, other) =>
            ` Qui ${code(e.name)} ha ${e.bits} bit, quanti un puntatore: 32 su wasm32 (il laboratorio e questa pagina), ` +
            `64 su un PC a 64 bit${other ? `; con ${e.otherBits} bit, ${other}` : ''}.`,
        char: (e, other) =>
            ` Qui ${code('char')} è con segno, come sui PC x86 e su wasm32 (il laboratorio e questa pagina); ` +
            `è senza segno su Linux per ARM${other ? `, dove ${other}` : ''}.`,
        longDouble: () =>
            ` ${code('long double')} ha 113 cifre binarie significative su wasm32 (il laboratorio e questa pagina) e su Linux per ARM, ` +
            `64 su Linux per x86, e 53, come ${code('double')}, con il compilatore di Microsoft e su macOS per ARM.`,
        becomes: (value) => `il valore diventa ${code(value)}`,
        undefined: 'il comportamento è indefinito',
    },
    rules: {
        promotion: 'Il valore non cambia.',
        unsigned: (bits) => `Un tipo senza segno di ${bits} bit tiene il valore modulo 2${superscript(bits)}: i suoi ${bits} bit meno significativi.`,
        widening: (from, to) => `Ogni valore di ${code(from)} è rappresentabile in ${code(to)}: resta com'è.`,
        signed: (to) =>
            `Il valore resta com'è se ${code(to)} può rappresentarlo; altrimenti il risultato è definito dall'implementazione ` +
            '(g++ e clang++ ne tengono i bit meno significativi).',
        boolean: 'Zero diventa <code>false</code>, qualsiasi altro valore <code>true</code>.',
        toIntegral: (to) =>
            `Il valore viene troncato verso lo zero: la parte frazionaria si perde. Se il valore troncato non è rappresentabile in ${code(to)}, ` +
            'il comportamento è indefinito.',
        toFloating: (to) =>
            `Il risultato è esatto se ${code(to)} ha abbastanza cifre per il valore; altrimenti è uno dei due valori ` +
            `${code(to)} più vicini, quale dei due è definito dall'implementazione. ${nearer}`,
        narrowerFloating: (to) =>
            `Il risultato è esatto se ${code(to)} può rappresentare il valore. Se il valore cade tra due valori ${code(to)}, ` +
            `è uno dei due, quale è definito dall'implementazione. ${nearer} ` +
            `Oltre l'intervallo di ${code(to)}, il comportamento è indefinito.`,
    },
    // before is HTML: the value, or the literal with its value (spelled).
    value: {
        spelled: (literal, value) => `${code(literal)} (il valore ${code(value)})`,
        becomes: (before, after) => ` Qui ${before} diventa ${code(after)}.`,
        stays: (before, value) => ` Qui ${before} resta ${code(value)}.`,
        undefined: (before, to, [low, high], truncated) =>
            ` Qui ${before}${truncated === undefined ? '' : `, troncato a ${code(truncated)},`} non è rappresentabile in ${code(to)}, ` +
            `che va da ${escape(String(low))} a ${escape(String(high))}: il comportamento è indefinito, quindi non c'è un risultato da indicare.`,
    },
};
