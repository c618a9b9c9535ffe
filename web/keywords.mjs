// The word lists of the editor's highlighting, read from the interpreter's
// interp/base/keywords.h so that the page knows exactly its words:
//   node web/keywords.mjs interp/base/keywords.h > keywords.js
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';

export function keywordLists(header) {
  const strings = (text) => [...text.matchAll(/"([^"]*)"/g)].map((m) => m[1].trim());
  const array = (name) => {
    // Up to the "};" that ends the array: its entries may be braced pairs.
    const m = header.match(new RegExp(`${name}\\[\\] = \\{([\\s\\S]*?)\\};`));
    if (!m) throw new Error(`keywords.h has no ${name}`);
    return strings(m[1]);
  };
  const constant = (name) => {
    const m = header.match(new RegExp(`${name} = "([^"]*)"`));
    if (!m) throw new Error(`keywords.h has no ${name}`);
    return m[1].trim();
  };
  const statementKeywords = array('statementKeywords');
  // The statement enum gives each keyword its name; after these five kel
  // ignores the rest of the line.
  const enumNames = header.match(/enum class Statement : unsigned \{([^}]*)\}/)[1]
    .split(',').map((s) => s.replace(/=.*/, '').trim()).filter(Boolean);
  const remarkers = ['Alg', 'End', 'Else', 'EndIf', 'EndLoop'].map((name) => {
    const i = enumNames.indexOf(name);
    if (i < 0) throw new Error(`keywords.h has no Statement::${name}`);
    return statementKeywords[i];
  });
  return {
    statements: [...statementKeywords, ...['kThenWord', 'kFromWord', 'kToWord', 'kStepWord', 'kExitWord'].map(constant)],
    remarkers,
    procedures: array('procedureNames'),
    functions: [...array('functionNames'), constant('kLengthName'), constant('kSubstringName')],
    logical: [constant('kAndWord'), constant('kOrWord')],
  };
}

export function keywordModule(header) {
  const lists = keywordLists(header);
  return '// Generated from interp/base/keywords.h by web/keywords.mjs.\n' +
    Object.entries(lists).map(([name, words]) => `export const ${name} = ${JSON.stringify(words)};\n`).join('');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) process.stdout.write(keywordModule(fs.readFileSync(process.argv[2], 'utf8')));
