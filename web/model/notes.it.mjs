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
        'floating-point conversion': 'conversione tra tipi in virgola mobile',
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
                : `, nell'ambito delle conversioni aritmetiche consuete, che portano i due operandi di ${code(c.context.operator)} a uno stesso tipo`,
        variadic: (c) =>
            ', una delle promozioni predefinite degli argomenti, a cui è soggetto ogni argomento che segue quelli fissi' +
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
            ` ${code(e.name)} qui ha ${e.bits} bit: 32 su wasm32 (il laboratorio e questa pagina) e su Windows, ` +
            `64 su Linux e macOS a 64 bit${other ? `; con ${e.otherBits} bit, ${other}` : ''}.`,
        pointer: (e, other) =>
            ` ${code(e.name)} qui ha ${e.bits} bit, quanti ne ha un puntatore: 32 su wasm32 (il laboratorio e questa pagina), ` +
            `64 su un PC a 64 bit${other ? `; con ${e.otherBits} bit, ${other}` : ''}.`,
        char: (e, other) =>
            ` Il ${code('char')} semplice qui è con segno, come sui PC x86 e su wasm32 (il laboratorio e questa pagina); ` +
            `è senza segno su Linux per ARM${other ? `, dove ${other}` : ''}.`,
        longDouble: () =>
            ` ${code('long double')} ha 113 cifre binarie significative su wasm32 (il laboratorio e questa pagina) e su Linux per ARM a 64 bit, ` +
            `64 su Linux per x86, e 53, come ${code('double')}, con il compilatore di Microsoft, su Linux per ARM a 32 bit e su macOS per ARM.`,
        becomes: (value) => `il valore diventa ${code(value)}`,
        is: (value) => `il valore è ${code(value)}`,
        undefined: 'il comportamento è indefinito',
    },
    rules: {
        promotion: 'Il valore non cambia.',
        fromBool: '<code>false</code> diventa 0, <code>true</code> diventa 1.',
        unsigned: (bits) => `Un tipo senza segno di ${bits} bit conserva il valore modulo 2${superscript(bits)}, cioè i suoi ${bits} bit meno significativi.`,
        widening: (from, to) => `Ogni valore di ${code(from)} è rappresentabile in ${code(to)}: resta com'è.`,
        signed: (to) =>
            `Il valore resta com'è se è rappresentabile in ${code(to)}; altrimenti il risultato è definito dall'implementazione ` +
            '(g++ e clang++ ne conservano i bit meno significativi).',
        boolean: 'Zero diventa <code>false</code>, qualsiasi altro valore <code>true</code>.',
        pointerBoolean: 'Un puntatore nullo diventa <code>false</code>, ogni altro puntatore <code>true</code>.',
        toIntegral: (to) =>
            `Il valore viene troncato verso lo zero: la parte frazionaria si perde. Se il valore troncato non è rappresentabile in ${code(to)}, ` +
            'il comportamento è indefinito.',
        toFloating: (to) =>
            `Il risultato è esatto se ${code(to)} ha abbastanza cifre per il valore; altrimenti è uno dei due valori ` +
            `${code(to)} più vicini, e la scelta tra i due è definita dall'implementazione. ${nearer}`,
        narrowerFloating: (to) =>
            `Il risultato è esatto se il valore è rappresentabile in ${code(to)}. Se il valore cade tra due valori ${code(to)}, ` +
            `è uno dei due, e la scelta è definita dall'implementazione. ${nearer} ` +
            `Se il valore è fuori dall'intervallo di ${code(to)}, il comportamento è indefinito.`,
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
    // Le trappole accanto alle conversioni (notes.en.mjs).
    traps: {
        integerDivision: (t, cast) =>
            `${code(t.text)}: i due operandi sono interi (${code(t.type)}), quindi è una divisione intera: ` +
            `la parte frazionaria si perde, con troncamento verso lo zero, prima che il risultato venga convertito in ${code(t.to)}. ` +
            `Per conservare la parte frazionaria, converti un operando prima di dividere: ${code(cast)}.`,
        quotient: (division, quotient, after) => ` Qui ${code(division)} dà ${code(quotient)}, che diventa ${code(after)}.`,
        byZero: " Qui il divisore è 0: il comportamento è indefinito, quindi non c'è un risultato da indicare.",
        overflow: (t) =>
            `${code(t.text)}: un calcolo in ${code(t.type)}, un tipo con segno. Se il risultato non è rappresentabile nel tipo, ` +
            'è un overflow, e il comportamento è indefinito; solo in un tipo senza segno il risultato è definito (modulo 2ⁿ).',
        overflowed: (computation, type, [low, high]) =>
            ` Qui ${code(computation)} non è rappresentabile in ${code(type)}, che va da ${escape(low)} a ${escape(high)}: ` +
            "è un overflow, quindi non c'è un risultato da indicare.",
        characterPrinted: (t, plus, cast) =>
            `${code(t.text)}, inviato a uno stream con ${code('<<')}: ${code(t.type)} è un tipo carattere` +
            `${t.type === t.canonical ? '' : ` (${code(t.canonical)})`}, e ${code('<<')} non stampa il numero, ` +
            `ma il carattere che ha per codice il suo valore. Per stampare il numero, convertilo in ${code('int')}: ` +
            `${code(plus)} oppure ${code(cast)}.`,
        printed: (text, value, character) => ` Qui ${code(text)} vale ${code(value)}, quindi viene stampato ${code(character)}, non ${code(value)}.`,
        written: (text, value) => ` Qui ${code(text)} vale ${code(value)}: viene scritto un byte, non le cifre di ${code(value)}.`,
        size: (t) => `${code(t.text)}: la dimensione di ${code(t.type)} dipende dalla piattaforma.`,
        sizes: {
            long: (t, small, large) =>
                ` Vale ${code(small)} su wasm32 (il laboratorio e questa pagina) e su Windows, e ${code(large)} su Linux e macOS a 64 bit, ` +
                `dove ${code(t.element)} occupa 8 byte, non 4.`,
            pointer: (t, small, large) =>
                ` Vale ${code(small)} su wasm32 (il laboratorio e questa pagina) e ${code(large)} su un PC a 64 bit, dove un puntatore occupa 8 byte, non 4.`,
            pointerWide: (t, small, large) =>
                ` Vale ${code(small)} su wasm32 (il laboratorio e questa pagina) e ${code(large)} su un PC a 64 bit, ` +
                `dove ${code(t.element)}, largo quanto un puntatore, occupa 8 byte, non 4.`,
            longDouble: (t, wasm, x86, msvc) =>
                ` Vale ${code(wasm)} su wasm32 (il laboratorio e questa pagina) e su Linux per x86 a 64 bit, ${code(x86)} su Linux per x86 a 32 bit, ` +
                `e ${code(msvc)} con il compilatore di Microsoft e su macOS per ARM.`,
        },
    },
};
