// The lab's editor: CodeMirror 6 with line numbers, C++ highlighting, undo,
// and clang's messages shown on their lines. Tab is left to move the focus,
// so that a keyboard user can leave the editor; long lines wrap, as on a phone.
// Its colours follow the system's light or dark scheme: the highlighting
// is by class, coloured in lab.css with the page's colours, which read at
// 4.5:1 or more on the editor's background in either scheme; CodeMirror's
// own parts (cursor, selection, tooltips) take its dark theme in the dark.
import { Compartment, EditorState } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { bracketMatching, indentOnInput, syntaxHighlighting } from '@codemirror/language';
import { cpp } from '@codemirror/lang-cpp';
import { lintGutter, setDiagnostics } from '@codemirror/lint';
import { classHighlighter } from '@lezer/highlight';

const dark = window.matchMedia('(prefers-color-scheme: dark)');
const scheme = new Compartment();
const themeOf = () => EditorView.theme({}, { dark: dark.matches });

export function createEditor(parent, text, onChange, label) {
    const view = new EditorView({
        parent,
        state: EditorState.create({
            doc: text,
            extensions: [
                lineNumbers(),
                lintGutter(),
                history(),
                drawSelection(),
                highlightActiveLine(),
                indentOnInput(),
                bracketMatching(),
                syntaxHighlighting(classHighlighter),
                cpp(),
                scheme.of(themeOf()),
                keymap.of([...defaultKeymap, ...historyKeymap]),
                EditorView.lineWrapping,
                // Focusable where it scrolls, as a region that scrolls must be
                // for a keyboard (axe's scrollable-region-focusable).
                EditorView.contentAttributes.of({ 'aria-label': label, tabindex: '0' }),
                EditorView.updateListener.of((update) => update.docChanged && onChange(update.state.doc.toString())),
            ],
        }),
    });
    dark.addEventListener?.('change', () => view.dispatch({ effects: scheme.reconfigure(themeOf()) }));
    return view;
}

export function setLabel(view, label) {
    view.contentDOM.setAttribute('aria-label', label);
}

export const textOf = (view) => view.state.doc.toString();

export function setText(view, text) {
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
}

// Each message of clang's on its line and column, counted from 1 as clang
// counts them (a column in bytes, which is a character in these ASCII sources).
export function showDiagnostics(view, diagnostics) {
    const doc = view.state.doc;
    const marked = diagnostics
        .filter((d) => d.line >= 1 && d.line <= doc.lines)
        .map((d) => {
            const line = doc.line(d.line);
            const from = Math.min(line.from + d.column - 1, line.to);
            return { from, to: Math.min(from + 1, line.to), severity: d.severity, message: d.message, source: 'clang' };
        });
    view.dispatch(setDiagnostics(view.state, marked));
}

export function goTo(view, lineNumber, column) {
    const line = view.state.doc.line(Math.min(lineNumber, view.state.doc.lines));
    const at = Math.min(line.from + column - 1, line.to);
    view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
    view.focus();
}
