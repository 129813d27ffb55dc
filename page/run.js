// The run buttons of the student's page. The page holds, after each output
// block, an empty <div class="run" data-program="...">, and each program's
// module in base64 (a page opened from disk may not fetch one). This script,
// inlined after wasi.js, puts a button in each place, and under it a region,
// named and announced to screen readers, that shows exactly what the program
// wrote.

'use strict';

(() => {
    function moduleBytes(program) {
        const embedded = document.querySelector(
            `script[type="application/wasm+base64"][data-program="${program}"]`,
        );
        const text = atob(embedded.textContent.trim());
        return Uint8Array.from(text, (c) => c.charCodeAt(0));
    }

    function element(tag, className, ...content) {
        const e = document.createElement(tag);
        e.className = className;
        e.append(...content);
        return e;
    }

    // The bytes as written, line ends included. A last line without its line
    // end is marked after it, where a terminal's prompt would follow.
    function stream(bytes, className) {
        const text = new TextDecoder().decode(bytes);
        const block = element('pre', className, element('code', '', text));
        if (text !== '' && !text.endsWith('\n')) {
            // The comma, not shown, keeps a screen reader from reading the
            // last word and the mark as one ("3.333333no").
            block.append(element('span', 'no-line-end', element('span', 'visually-hidden', ', '), 'no line end'));
        }
        return block;
    }

    async function show(program, result) {
        const shown = [];
        try {
            const { stdout, stderr, status } = await wasi.run(moduleBytes(program), program);
            shown.push(stream(stdout, 'stdout'));
            if (stderr.length > 0) {
                shown.push(element('p', 'stderr-label', 'Standard error:'), stream(stderr, 'stderr'));
            }
            if (status !== 0) {
                shown.push(element('p', 'status', `Exit status: ${status}`));
            }
        } catch (error) {
            // A module the page cannot run says why; a trap is a crash.
            const crashed = error instanceof WebAssembly.RuntimeError;
            shown.push(element('p', 'error', crashed ? `${program} crashed: ${error.message}` : error.message));
        }
        result.replaceChildren(...shown);
    }

    for (const place of document.querySelectorAll('div.run[data-program]')) {
        const program = place.dataset.program;
        const button = element('button', '', 'Run ', element('code', '', program));
        button.type = 'button';
        const result = element('div', 'result');
        result.setAttribute('aria-live', 'polite');
        result.setAttribute('role', 'region');
        result.setAttribute('aria-label', `What ${program} printed`);
        button.addEventListener('click', () => show(program, result));
        place.append(button, result);
    }
})();
