// What stopped a program that crashed, told as C++ tells it. The browser
// reports a trap of WebAssembly in its own English words, which differ
// between engines; abort(), a failed assert, std::terminate and a throw
// that nothing catches all stop at the same trap ("unreachable"), told
// apart here by the functions on the error's stack and by what the C++
// library wrote to standard error before it.
//   crashOf({ error, errorName, calls, stderr }) -> the key of the lab's words
// `error` is the engine's message, `errorName` the error's name, `calls` the
// program's functions on the stack, innermost first, `stderr` its text.

// Each engine's message for a trap: Chromium's, Firefox's, Safari's.
const traps = [
    ['crashDivide', /divide by zero|division by zero/i],
    ['crashOverflow', /divide result unrepresentable|integer overflow/i],
    ['crashMemory', /^(memory access out of bounds|index out of bounds|out of bounds memory access)/i],
    ['crashUnreachable', /unreachable/i],
];

// The engine's own stack, full before the program's memory for its stack
// is: a RangeError in Chromium and Safari, an InternalError in Firefox.
const stackFull = /call stack|too much recursion/i;

const calls = (list, name) => list.some((call) => call === name || call.startsWith(`${name}(`));

export function crashOf({ error = '', errorName = '', calls: list = [], stderr = '' }) {
    if ((errorName === 'RangeError' || errorName === 'InternalError') && stackFull.test(error)) return 'crashStack';
    const trap = traps.find(([, pattern]) => pattern.test(error))?.[0];
    if (trap !== 'crashUnreachable') return trap ?? 'crashed';
    // Innermost first: the throw calls std::terminate's abort, not the
    // other way round.
    if (/^libc\+\+abi: terminating due to uncaught exception/m.test(stderr) || calls(list, '__cxa_throw') || calls(list, '__cxa_rethrow')) {
        return 'crashException';
    }
    if (calls(list, 'std::terminate') || calls(list, 'std::__terminate')) return 'crashTerminate';
    if (calls(list, '__assert_fail') || /^Assertion failed: /m.test(stderr)) return 'crashAssert';
    if (calls(list, 'abort')) return 'crashAbort';
    return 'crashUnreachable';
}
