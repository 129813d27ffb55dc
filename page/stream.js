// How the page and the lab show what a program wrote. The page inlines this
// script before run.js; the lab's bundle imports it.

'use strict';

const shown = (() => {
    function element(tag, className, ...content) {
        const e = document.createElement(tag);
        if (className) e.className = className;
        e.append(...content);
        return e;
    }

    // The bytes as written, line ends included. A last line without its line
    // end is marked after it, where a terminal's prompt would follow.
    function stream(text, className) {
        const block = element('pre', className, element('code', '', text));
        if (text !== '' && !text.endsWith('\n')) {
            block.append(element('span', 'no-line-end', ' (no line end)'));
        }
        return block;
    }

    return { element, stream };
})();

if (typeof module === 'object') {
    module.exports = shown;
}
