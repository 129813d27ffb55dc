// The lab's editor: CodeMirror 6 with line numbers, C++ highlighting, undo,
// and clang's messages shown on their lines. Tab is left to move the focus,
// so that a keyboard user can leave the editor; long lines wrap, as on a phone.
import { EditorState } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLine, keymap, lineNumbers } from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { bracketMatching, defaultHighlightStyle, indentOnInput, syntaxHighlighting } from '@codemirror/language';
import { cpp } from '@codemirror/lang-cpp';
import { lintGutter, setDiagnostics } from '@codemirror/lint';

export function createEditor(parent, text, onChange, label) {
    return new EditorView({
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
                syntaxHighlighting(defaultHighlightStyle),
                cpp(),
                keymap.of([...defaultKeymap, ...historyKeymap]),
                EditorView.lineWrapping,
                EditorView.contentAttributes.of({ 'aria-label': label }),
                EditorView.updateListener.of((update) => update.docChanged && onChange(update.state.doc.toString())),
            ],
        }),
    });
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
