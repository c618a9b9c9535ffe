// Highlighting of kel programs in the editor. The word lists come from the
// interpreter's own keywords.h, generated at build time (keywords.js).
import { StreamLanguage } from '@codemirror/language';

import { functions, logical, procedures, remarkers, statements } from './keywords.js';

const wordChar = /[\p{L}\p{N}_$]/u;
const statementSet = new Set(statements);
const procedureSet = new Set(procedures);
const functionSet = new Set(functions);
const logicalSet = new Set(logical);
const remarkerSet = new Set(remarkers);

export const kelLanguage = StreamLanguage.define({
  name: 'kel',
  startState: () => ({ remark: false }),
  token(stream, state) {
    if (stream.sol()) state.remark = false;
    if (state.remark) {
      stream.skipToEnd();
      return 'comment';
    }
    if (stream.eatSpace()) return null;
    if (stream.peek() === '"') {
      stream.next();
      while (!stream.eol() && stream.next() !== '"');
      return 'string';
    }
    if (stream.match(/^[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?/) || stream.match(/^\.[0-9]+/)) return 'number';
    if (wordChar.test(stream.peek())) {
      let word = '';
      while (!stream.eol() && wordChar.test(stream.peek())) word += stream.next();
      const first = stream.string.slice(0, stream.start).trim() === '';
      // After these statements kel ignores the rest of the line.
      if (first && remarkerSet.has(word)) {
        state.remark = true;
        return 'keyword';
      }
      if (statementSet.has(word)) return 'keyword';
      if (procedureSet.has(word)) return 'variableName.standard';
      if (functionSet.has(word)) return 'variableName.function';
      if (logicalSet.has(word)) return 'operatorKeyword';
      return 'variableName';
    }
    if (stream.match(':=')) return 'definitionOperator';
    stream.next();
    return 'operator';
  },
});
