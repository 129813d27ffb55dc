// What the notes' words are written with, in every language: HTML escaped,
// code set as code, and powers of two as superscripts.
export const escape = (text) =>
    String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
export const code = (text) => `<code>${escape(text)}</code>`;
export const superscript = (n) => String(n).replace(/\d/g, (d) => '⁰¹²³⁴⁵⁶⁷⁸⁹'[d]);
