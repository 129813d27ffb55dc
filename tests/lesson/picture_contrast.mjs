// Checks the contrast inside the pictures of the lessons, which a checker of
// the page cannot see into (an <img> is one opaque box to it): in the light
// and the dark scheme, all text reaches 4.5:1 against what it is drawn on,
// and the drawing that carries the lesson (the bit cells, kept and dropped,
// the byte boxes, the arrows, axes and crosses) reaches 3:1:
//   node picture_contrast.mjs <picture.svg | folder>...
// Colors come from the picture's own <style>: rules outside any @media are
// the light scheme, and those inside @media (prefers-color-scheme: dark) are
// added for the dark one. What a text or a shape is drawn on is the last
// filled shape before it that covers its anchor point.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';

const TEXT = 4.5;
const GRAPHIC = 3;
const graphicClasses = ['kept', 'dropped', 'byte', 'arrow', 'head', 'axis', 'wrong'];

// The elements of an SVG as a tree: { name, attributes, children, text }.
function parse(svg) {
    const root = { name: '#document', attributes: {}, children: [], text: '' };
    const stack = [root];
    const tokens = svg.replace(/<!--[\s\S]*?-->/g, '').matchAll(/<(\/?)([\w:-]+)([^>]*?)(\/?)>|([^<]+)/g);
    for (const [, closing, name, attributeText, selfClosing, text] of tokens) {
        const parent = stack.at(-1);
        if (text !== undefined) {
            parent.text += text;
            parent.children.push({ name: '#text', text });
        } else if (closing) {
            stack.pop();
        } else {
            const attributes = {};
            for (const [, key, value] of (attributeText ?? '').matchAll(/([\w:-]+)="([^"]*)"/g)) {
                attributes[key] = value;
            }
            const element = { name, attributes, children: [], text: '', parent };
            parent.children.push(element);
            if (!selfClosing) stack.push(element);
        }
    }
    return root;
}

// The rules of a <style>: [{ selectors, declarations, dark }].
function rulesOf(css) {
    const rules = [];
    const dark = css.match(/@media\s*\(prefers-color-scheme:\s*dark\)\s*\{([\s\S]*\})\s*\}/);
    const light = dark ? css.replace(dark[0], '') : css;
    for (const [part, isDark] of [[light, false], [dark?.[1] ?? '', true]]) {
        for (const [, selectors, body] of part.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
            const declarations = {};
            for (const declaration of body.split(';')) {
                const [property, ...value] = declaration.split(':');
                if (value.length) declarations[property.trim()] = value.join(':').trim();
            }
            for (const selector of selectors.split(',').map((s) => s.trim())) {
                if (!/^[\w-]*(\.[\w-]+)*$/.test(selector)) throw new Error(`a selector this check cannot read: ${selector}`);
                rules.push({ selector, declarations, dark: isDark });
            }
        }
    }
    return rules;
}

function matches(element, selector) {
    const [tag, ...classes] = selector.split('.');
    const own = (element.attributes.class ?? '').split(/\s+/);
    return (tag === '' || tag === element.name) && classes.every((c) => own.includes(c));
}

// The value of a property for an element in a scheme: its style attribute,
// then the rules (more classes win, then the later rule), then its
// presentation attribute, then its parent's for the properties that inherit.
function computed(element, property, rules, dark) {
    const inline = (element.attributes.style ?? '').match(new RegExp(`(?:^|;)\\s*${property}\\s*:\\s*([^;]+)`));
    if (inline) return inline[1].trim();
    let best = null;
    rules.forEach((rule, order) => {
        if ((rule.dark && !dark) || !(property in rule.declarations) || !matches(element, rule.selector)) return;
        const weight = rule.selector.split('.').length * 10 + (rule.selector.startsWith('.') ? 0 : 1);
        if (!best || weight > best.weight || (weight === best.weight && order > best.order)) {
            best = { weight, order, value: rule.declarations[property] };
        }
    });
    if (best) return best.value;
    if (property in element.attributes) return element.attributes[property];
    if (['fill', 'font-size'].includes(property) && element.parent?.name !== '#document') {
        return computed(element.parent, property, rules, dark);
    }
    return property === 'fill' ? '#000000' : null;
}

function luminance(color) {
    const hex = color.toLowerCase().match(/^#([0-9a-f]{3}|[0-9a-f]{6})$/);
    if (!hex) throw new Error(`a color this check cannot read: ${color}`);
    const digits = hex[1].length === 3 ? [...hex[1]].map((d) => d + d) : hex[1].match(/../g);
    const [r, g, b] = digits.map((d) => {
        const c = parseInt(d, 16) / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrast(a, b) {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
}

// Where an element is drawn: a shape's middle, a text's anchor moved into its
// letters. A tspan is where its text is.
function anchorOf(element, rules, dark) {
    if (element.name === 'rect') {
        const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((k) => Number(element.attributes[k] ?? 0));
        return [x + w / 2, y + h / 2];
    }
    if (element.name === 'path') {
        const [x, y] = (element.attributes.d.match(/-?[\d.]+/g) ?? []).map(Number);
        return [x, y];
    }
    if (element.name === 'circle') return [Number(element.attributes.cx), Number(element.attributes.cy)];
    const text = element.name === 'tspan' ? element.parent : element;
    const size = parseFloat(computed(element, 'font-size', rules, dark) ?? '16');
    const anchor = computed(text, 'text-anchor', rules, dark) ?? 'start';
    const shift = { start: 1, middle: 0, end: -1 }[anchor];
    return [Number(text.attributes.x) + shift, Number(text.attributes.y) - size * 0.35];
}

function covers(shape, [x, y]) {
    const [sx, sy, w, h] = ['x', 'y', 'width', 'height'].map((k) => Number(shape.attributes[k] ?? 0));
    return x >= sx && x <= sx + w && y >= sy && y <= sy + h;
}

export function check(name, svg) {
    const root = parse(svg);
    const style = [];
    const drawn = [];
    (function walk(element) {
        if (element.name === 'style') style.push(element.text);
        else if (!['#text', '#document'].includes(element.name)) drawn.push(element);
        if (!['#text', 'style', 'title', 'desc'].includes(element.name)) element.children.forEach(walk);
    })(root);
    const rules = rulesOf(style.join('\n'));
    const svgElement = drawn.find((e) => e.name === 'svg');
    const problems = [];
    for (const dark of [false, true]) {
        const scheme = dark ? 'dark' : 'light';
        const page = dark ? '#0d1117' : '#ffffff';
        const shapes = [];
        for (const element of drawn) {
            if (['svg', 'g', 'title', 'desc'].includes(element.name)) continue;
            const at = anchorOf(element, rules, dark);
            const under = shapes.findLast((shape) => covers(shape.element, at))?.fill ?? page;
            const classes = (element.attributes.class ?? '').split(/\s+/);
            const ownText = element.children.filter((c) => c.name === '#text').map((c) => c.text).join('').trim();
            if (ownText !== '') {
                const fill = computed(element, 'fill', rules, dark);
                const ratio = contrast(fill, under);
                if (ratio < TEXT) {
                    problems.push(`${name}, ${scheme}: text "${ownText}" is ${fill} on ${under}, ${ratio.toFixed(2)}:1, under ${TEXT}:1`);
                }
            } else if (classes.some((c) => graphicClasses.includes(c))) {
                const ratios = ['stroke', 'fill'].map((property) => {
                    const color = computed(element, property, rules, dark);
                    return !color || color === 'none' ? [0, property, color] : [contrast(color, under), property, color];
                }).sort((a, b) => b[0] - a[0]);
                const [ratio, property, color] = ratios[0];
                if (ratio < GRAPHIC) {
                    problems.push(`${name}, ${scheme}: ${element.name}.${classes.join('.')} at ${at.join(',')} has ` +
                                  `${property} ${color} on ${under}, ${ratio.toFixed(2)}:1, under ${GRAPHIC}:1`);
                }
            }
            if (element.name === 'rect') {
                const fill = computed(element, 'fill', rules, dark);
                if (fill && fill !== 'none') shapes.push({ element, fill });
            }
        }
    }
    if (!svgElement) problems.push(`${name}: no <svg> element`);
    return problems;
}

const files = process.argv.slice(2).flatMap((path) =>
    statSync(path).isDirectory()
        ? readdirSync(path).filter((f) => f.endsWith('.svg')).sort().map((f) => join(path, f))
        : [path]);
if (files.length === 0) {
    console.error('no picture given');
    process.exit(2);
}
const problems = files.flatMap((file) => check(basename(file), readFileSync(file, 'utf8')));
for (const problem of problems) console.error(problem);
console.log(`${files.length} picture(s), light and dark: ${problems.length} contrast problem(s)`);
process.exit(problems.length ? 1 : 0);
