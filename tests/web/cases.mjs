// The programs the WebAssembly core is checked on, read from the files the
// native tests read: the golden cases of tests/e2e/cases/*.t (cut the way
// tests/e2e/cases_test.cpp cuts them) and the examples of examples/ with
// their NAME.in and NAME.out.
//   node tests/web/cases.mjs FOLDER   writes the golden cases as read here,
//                                     ID.prog and ID.in, into FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A section's lines joined, each with its line end, except a last line
// that ends in "\c".
function joinLines(lines) {
  return lines.map((line, i) =>
    i + 1 === lines.length && line.endsWith('\\c') ? line.slice(0, -2) : line + '\n').join('');
}

export function goldenCases() {
  const dir = path.join(top, 'tests/e2e/cases');
  const cases = [];
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.t')).sort()) {
    const stem = file.slice(0, -2);
    let section = null;
    let lines = [];
    let current = null;
    let number = 0;
    const flush = () => {
      if (section) current[section] = joinLines(lines);
      lines = [];
    };
    const finish = () => {
      flush();
      if (section) cases.push(current);
    };
    const text = fs.readFileSync(path.join(dir, file), 'utf8');
    // Every line, the last one too when no line end follows it.
    for (const line of (text.endsWith('\n') ? text.slice(0, -1) : text).split('\n')) {
      if (line === '###' || line.startsWith('### ')) {
        finish();
        current = { id: `${stem}_${String(++number).padStart(2, '0')}`, title: line.slice(4), input: '' };
        section = 'program';
      } else if (section && line.startsWith('<<<')) {
        flush();
        section = 'input';
      } else if (section && line.startsWith('>>>')) {
        flush();
        section = line.startsWith('>>> kel-halt') ? 'haltOutput' : 'output';
      } else if (section) {
        lines.push(line);
      }
    }
    finish();
  }
  return cases;
}

export function examples() {
  const dir = path.join(top, 'examples');
  return fs.readdirSync(dir).filter((f) => f.endsWith('.kel')).sort().map((f) => {
    const name = f.slice(0, -4);
    const read = (ext) => (fs.existsSync(path.join(dir, name + ext)) ? fs.readFileSync(path.join(dir, name + ext)) : null);
    return { name, program: read('.kel'), input: read('.in') ?? Buffer.alloc(0), output: read('.out') };
  });
}

// Code page 866, from the decoder every JavaScript engine has for it.
const cp866Chars = new TextDecoder('ibm866').decode(Uint8Array.from({ length: 256 }, (_, i) => i));
const cp866Bytes = new Map([...cp866Chars].map((c, i) => [c, i]));
export function toCp866(text) {
  return Buffer.from([...text].map((c) => cp866Bytes.get(c) ?? 0x3f));
}
export function withCrLf(bytes) {
  return Buffer.from(bytes.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
}

// A program that runs the module's memory (1 GB) out: string arrays of 256
// elements, each under a name of its own ("s" and four letters or digits),
// so that each stays reachable (a name declared again takes its old record).
export function exhaustingProgram(count = 40000) {
  const places = 'abcdefghijklmnopqrstuvwxyz0123456789';
  const lines = [];
  for (let i = 0; i < count; ++i) {
    let name = 's';
    for (let n = i, k = 0; k < 4; ++k, n = Math.floor(n / 36)) name += places[n % 36];
    lines.push(`[${name}$(0..255)]\n`);
  }
  return lines.join('');
}

// Run as a program: the cases as read here, for the check that every reader
// of the case files reads the same cases (tests/e2e/cases_test.cpp).
if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  fs.mkdirSync(folder, { recursive: true });
  for (const c of goldenCases()) {
    fs.writeFileSync(path.join(folder, `${c.id}.prog`), c.program);
    fs.writeFileSync(path.join(folder, `${c.id}.in`), c.input);
  }
}
