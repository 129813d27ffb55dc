// A program's run, each in a fresh worker (run.worker.js), and what the lab
// says of it.
import { joined } from '../runtime/bytes.mjs';

// The status line's word for how a run ended.
export function summaryOf(result) {
    if (result.stopped) return 'ranStopped';
    if (result.stoppedByStudent) return 'ranStoppedByStudent';
    if (result.cut) return 'ranCut';
    if (result.crashed) return 'ranCrashed';
    if (result.error) return 'ranNot';
    if (typeof result.status === 'number' && result.status !== 0) return 'ranStatus';
    return 'ran';
}

// The arguments typed, split as a shell splits them: at spaces, but not
// inside quotes.
export function argumentsOf(typed) {
    return [...typed.matchAll(/"([^"]*)"|'([^']*)'|(\S+)/g)].map((m) => m[1] ?? m[2] ?? m[3]);
}

// Runs `module` (its bytes, handed over), ended if it runs more than
// `timeLimit` seconds: the time counts from the program's first
// instruction, which the worker reports (started()) once the browser has
// compiled and instantiated the module. What the program writes comes as it
// writes it, and goes to shown() now and then, so that a program ended here
// keeps all it wrote; done() is called once, with the result. Returns the
// function that stops the run, as the student's Stop does.
export function runProgram({ module, name, stdin, args, env, outputLimit, timeLimit, workerFailed }, { started, shown, done }) {
    const runner = new Worker('run.worker.js');
    const written = new Map([[1, []], [2, []]]);
    const sofar = () => ({ stdout: joined(written.get(1)), stderr: joined(written.get(2)) });
    let timer;
    let showing = null;
    let startedAt;
    let ended = false;
    const elapsed = () => (startedAt === undefined ? 0 : (performance.now() - startedAt) / 1000);
    const end = (result) => {
        if (ended) return;
        ended = true;
        clearTimeout(timer);
        clearTimeout(showing);
        runner.terminate();
        done(result);
    };
    runner.onmessage = ({ data }) => {
        if (ended) return;
        if (data.type === 'output') {
            written.get(data.fd)?.push(data.bytes);
            // Shown a few times a second at most: a program may write
            // thousands of times.
            showing ??= setTimeout(() => {
                showing = null;
                if (!ended) shown(sofar());
            }, 100);
        } else if (data.type === 'started') {
            startedAt = performance.now();
            started();
            timer = setTimeout(() => end({ stopped: true, seconds: elapsed(), ...sofar() }), timeLimit * 1000);
        } else {
            // The worker's own account, where it gives one, else what came.
            const given = Object.fromEntries(Object.entries(data).filter(([, value]) => value !== undefined));
            end({ seconds: elapsed(), ...sofar(), ...given });
        }
    };
    runner.onerror = (event) => end({ error: event.message || workerFailed, seconds: elapsed(), ...sofar() });
    runner.postMessage({ module, name, outputLimit, stdin, args, env }, [module]);
    return () => end({ stoppedByStudent: true, seconds: elapsed(), ...sofar() });
}
