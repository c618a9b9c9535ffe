// The editor support in editors/, run through real tokenizers: the TextMate
// grammar through VS Code's own (vscode-textmate with vscode-oniguruma) and
// the Vim syntax through headless Vim. Each character of a line gets a class
// letter (below); both tokenizers must give the same letters on every line of
// every example and of the edge lines, the edge lines must give the letters
// their table states, and kel itself is run on each edge line to show that
// it reads the line that way.
//   node editors-test.mjs KEL VOCABULARY
// KEL is the built kel; VOCABULARY the program that prints the words of the
// interpreter (tests/editors/vocabulary.cpp).
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

import { goldenCases } from '../web/cases.mjs';

const require = createRequire(import.meta.url);
const textmate = require('vscode-textmate');
const oniguruma = require('vscode-oniguruma');

const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.resolve(here, '../..');
const [kel, vocabularyProgram] = process.argv.slice(2);
if (!kel || !vocabularyProgram) {
  console.error('usage: node editors-test.mjs KEL VOCABULARY');
  process.exit(2);
}

// Class letters: k statement word, c remark, s string, n number, v name,
// f built-in function, p procedure, l logical operator, o other operator or
// ":=", x an error mark, "." nothing.
const scopeClasses = [
  ['invalid', 'x'], ['keyword.control', 'k'], ['comment', 'c'], ['string', 's'],
  ['constant.numeric', 'n'], ['variable', 'v'], ['support.function.builtin', 'p'],
  ['support.function', 'f'], ['keyword.operator.logical', 'l'], ['keyword.operator', 'o'],
];
function classOfScopes(scopes) {
  for (let i = scopes.length - 1; i >= 0; i--) {
    for (const [prefix, letter] of scopeClasses) {
      if (scopes[i].startsWith(prefix + '.')) return letter;
    }
  }
  return '.';
}

const splitLines = (text) => text.split(/\r\n|\r|\n/);

async function loadTextMate() {
  const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm')).buffer;
  await oniguruma.loadWASM(wasm);
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(
      fs.readFileSync(path.join(top, 'editors/textmate/kel.tmLanguage.json'), 'utf8'),
      'kel.tmLanguage.json'),
  });
  const grammar = await registry.loadGrammar('source.kel');
  // The class letters of each line, by character (code points, as Vim counts).
  return (lines) => {
    let state = textmate.INITIAL;
    return lines.map((line) => {
      const result = grammar.tokenizeLine(line, state);
      state = result.ruleStack;
      let letters = '';
      for (const token of result.tokens) {
        const piece = line.slice(token.startIndex, token.endIndex);
        letters += classOfScopes(token.scopes).repeat([...piece].length);
      }
      return letters;
    });
  };
}

// Vim's letters for each file, as a map from file to its lines' letters, and
// the file format and encoding Vim read it with.
function vimClasses(files, env = {}) {
  const output = path.join(work, 'vim-classes.out');
  const list = JSON.stringify(files);
  const run = spawnSync('vim', ['-es', '-N', '-u', 'NONE', '-i', 'NONE', '-n',
    '--cmd', `set rtp^=${path.join(top, 'editors/vim')}`,
    '--cmd', `let g:kel_files = ${list} | let g:kel_output = '${output}'`,
    '-S', path.join(here, 'vim-classes.vim')],
    { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'], timeout: 60000 });
  if (!fs.existsSync(output)) {
    throw new Error(`vim wrote no classes (status ${run.status}): ${run.stderr}`);
  }
  const result = new Map();
  let current = null;
  const lines = fs.readFileSync(output, 'utf8').split('\n');
  lines.pop();  // after the last line end
  for (const line of lines) {
    if (line.startsWith('=== ')) {
      const [file, filetype, format, encoding] = line.slice(4).split(' ');
      current = { filetype, format, encoding, lines: [] };
      result.set(file, current);
    } else if (current) {
      current.lines.push(line);
    }
  }
  fs.rmSync(output);
  return result;
}

// kel's output for a program, as text (kel writes code page 866 or UTF-8).
function runKel(program) {
  const file = path.join(work, 'case.kel');
  fs.writeFileSync(file, program.join('\n') + '\n');
  const bytes = spawnSync(kel, [file], { input: '', env: { ...process.env, LANG: 'C.UTF-8' } }).stdout;
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('ibm866').decode(bytes);
  }
}

// Edge lines: a program, the line of it that is looked at (its last, or the
// one numbered "at" from 0), what kel writes for it, and the letters of that
// line.
const edgeCases = [
  { what: 'a tab does not end the word кцикл: no remark',
    program: ['кцикл\tтекст'], kel: 'Неизвестный оператор кцикл\tтекст',
    letters: '...........' },
  { what: 'a blank after кцикл begins a remark',
    program: ['цикл', 'при 1=1 выход', 'кцикл конец цикла'], kel: '---------\n\nEnd of program',
    letters: 'kkkkkcccccccccccc' },
  { what: 'quotes inside a string: kel prints one string',
    program: ['вывод("Он сказал: "Привет!"")'], kel: 'Он сказал: "Привет!"',
    letters: 'ppppp.ssssssssssssssssssssss.' },
  { what: 'a blank and и between pairs of quotes stay in the string',
    program: ['a$:="он сказал "да" и ушёл"', 'вывод(a$)'], kel: 'он сказал "да" и ушёл', at: 0,
    letters: 'vvoo' + 's'.repeat(23) },
  { what: 'a blank between pairs of quotes stays in the string',
    program: ['вывод("a" "b")'], kel: 'a" "b',
    letters: 'ppppp.sssssss.' },
  { what: 'a lone quote is an empty string, without the closing parenthesis',
    program: ['вывод(")', 'вывод("x")'], kel: '---------\n\nx', at: 0,
    letters: 'ppppp.s.' },
  { what: 'a string that is the word выход, before выход',
    program: ['цикл', 'при "выход"="выход" выход', 'кцикл'], kel: '---------\n\nEnd of program', at: 1,
    letters: 'kkk.sssssssosssssss.kkkkk' },
  { what: 'a sign after e is part of the name',
    program: ['one:=5', 'вывод(one+1)'], kel: 'Не найдена переменная one+1',
    letters: 'ppppp.vvvvv.' },
  { what: 'a name goes on over other letters and points',
    program: ['aб:=1', 'a.b:=2', 'вывод(aб+a.b)'], kel: '3',
    letters: 'ppppp.vvovvv.' },
  { what: 'a sign after another letter splits',
    program: ['x:=5', 'вывод(x+1)'], kel: '6',
    letters: 'ppppp.von.' },
  { what: 'e before a sign in a value, and in a number',
    program: ['x:=de-1+2e+1'], kel: 'Не найдена переменная de-1',
    letters: 'voovvvvonnnn' },
  { what: 'a blank before := makes the line no assignment',
    program: ['x :=1'], kel: 'Неизвестный оператор x',
    letters: '.....' },
  { what: 'a blank before ( makes the line no call',
    program: ['вывод (1)'], kel: 'Неизвестный оператор вывод',
    letters: '.........' },
  { what: 'a keyword in another case is no keyword',
    program: ['Если 1>0 то'], kel: 'Неизвестный оператор Если',
    letters: '...........' },
  { what: 'a name with an index before a blank and :=',
    program: ['a(1) :=1'], kel: 'Нет закрывающей скобки',
    letters: '........' },
  { what: 'a := right after ")" makes even вывод(...) an assignment',
    program: ['вывод(1):=2'], kel: 'Синтаксическая ошибка',
    letters: '......n.oon' },
  { what: 'errors found while the line runs are not marked',
    program: ['x:=1', 'вывод(x, x)'], kel: 'Синтаксическая ошибка',
    letters: 'ppppp.v..v.' },
  { what: 'нач with no declaration after it',
    program: ['нач программы'], kel: 'Пропущена откр. кв. скобка',
    letters: 'kkk..........' },
  { what: 'a condition with strings, и and то',
    program: ['s$:="a b"', 'если s$="a b" и 1<2 то', 'вывод("да")', 'кесли'], kel: 'да', at: 1,
    letters: 'kkkk.vvosssss.l.non.kk' },
  { what: 'strings joined by +, and a quote before a comma',
    program: ['вывод("a"+"b","x=",1e3)'], kel: 'abx=1000',
    letters: 'ppppp.sssosss.ssss.nnn.' },
  { what: 'a counted loop: от touching the variable, до and шаг',
    program: ['цикл отi:=1 до 3 шаг 2', 'вывод(i)', 'кцикл'], kel: '1\n3\n', at: 0,
    letters: 'kkkk.kkvoon.kk.n.kkk.n' },
  { what: 'выход right after the condition',
    program: ['x:=0', 'цикл', 'x:=x+1', 'при x>2выход', 'кцикл', 'вывод(x)'], kel: '3', at: 3,
    letters: 'kkk.vonkkkkk' },
  { what: 'a function only with ( right after it',
    program: ['x:=sin(0)+int (1)'], kel: 'Не найден массив int ',
    letters: 'voofff.n.ovvv..n.' },
  { what: 'a function name in capitals is an array name',
    program: ['x:=SIN(0)'], kel: 'Не найден массив SIN',
    letters: 'voovvv.n.' },
  { what: 'string functions',
    program: ['вывод(длина("abc"),подстр("abc",2,1))'], kel: '3b',
    letters: 'ppppp.fffff.sssss..ffffff.sssss.n.n..' },
  { what: 'a declaration with a range',
    program: ['[a(1..10),b$(0..2)]'], kel: 'End of program',
    letters: '.v.n..nn..vv.n..n..' },
  { what: 'нач with a declaration',
    program: ['нач [a(1..2)]'], kel: 'End of program',
    letters: 'kkk..v.n..n..' },
];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-editors-'));
let failures = 0;
let checks = 0;
function check(ok, what, detail = '') {
  checks++;
  if (!ok) {
    failures++;
    console.log(`FAILED: ${what}${detail ? '\n' + detail : ''}`);
  }
}
const show = (line, a, b, na = 'textmate', nb = 'vim') =>
  `  line     ${JSON.stringify(line)}\n  ${na.padEnd(8)} ${a}\n  ${nb.padEnd(8)} ${b}`;

try {
  const tokenize = await loadTextMate();

  // The edge lines, each in a file of its own for Vim.
  const caseFiles = edgeCases.map((c, i) => {
    const file = path.join(work, `edge${i}.kel`);
    fs.writeFileSync(file, c.program.join('\n') + '\n');
    return file;
  });
  // The words of the interpreter, each where kel reads it.
  const words = JSON.parse(execFileSync(vocabularyProgram, { encoding: 'utf8' }));
  const wordLines = [
    ...words.statements.map((w) => ({ line: w, letters: 'k'.repeat(w.length) })),
    ...words.procedures.map((w) => ({ line: `${w}(1)`, letters: 'p'.repeat(w.length) + '.n.' })),
    ...words.functions.map((w) => ({ line: `x:=${w}(1)`, letters: 'voo' + 'f'.repeat(w.length) + '.n.' })),
    ...words.logical.map((w) => ({ line: `пока 1 ${w} 2`, letters: `kkkk.n.${'l'.repeat(w.length)}.n` })),
    { line: `если 1${words.then}`, letters: 'kkkk.n.kk' },
    { line: `цикл ${words.from}i:=1${words.to}2${words.step}1`, letters: 'kkkk.kkvoon.kk.n.kkk.n' },
    { line: `при 1${words.exit}`, letters: 'kkk.n' + 'k'.repeat(words.exit.length) },
  ];
  // The program lines of the golden cases, as the golden-case tests read
  // them (tests/web/cases.mjs).
  const goldenLines = goldenCases().flatMap((c) => c.program.split('\n')
    .filter((line, i, lines) => (i + 1 < lines.length || line !== '') && !line.includes('\r')));
  const goldenFile = path.join(work, 'golden.kel');
  fs.writeFileSync(goldenFile, goldenLines.join('\n') + '\n');
  const wordsFile = path.join(work, 'words.kel');
  fs.writeFileSync(wordsFile, wordLines.map((w) => w.line).join('\n') + '\n');

  const examples = fs.readdirSync(path.join(top, 'examples')).filter((f) => f.endsWith('.kel')).sort()
    .map((f) => path.join(top, 'examples', f));
  // Every example again with CR line ends only, and in code page 866 with CR LF.
  const variants = [];
  for (const file of examples) {
    const lines = splitLines(fs.readFileSync(file, 'utf8'));
    const cr = path.join(work, 'cr-' + path.basename(file));
    fs.writeFileSync(cr, lines.join('\r'));
    const dos = path.join(work, 'cp866-' + path.basename(file));
    fs.writeFileSync(dos, execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP866'], { input: lines.join('\r\n') }));
    variants.push({ file, cr, dos });
  }

  const vim = vimClasses([...examples, ...caseFiles, wordsFile, goldenFile, ...variants.flatMap((v) => [v.cr, v.dos])],
    { LANG: 'C.UTF-8', LC_ALL: '' });
  const vimC = vimClasses(examples, { LANG: 'C', LC_ALL: 'C' });

  // Both tokenizers agree on every example; every line kel runs has its head
  // word highlighted (the examples run without errors).
  for (const file of examples) {
    const lines = splitLines(fs.readFileSync(file, 'utf8'));
    if (lines.at(-1) === '') lines.pop();
    const tm = tokenize(lines);
    const v = vim.get(file);
    check(v && v.filetype === 'kel', `${path.basename(file)}: Vim takes it for kel`);
    lines.forEach((line, i) => {
      check(tm[i] === v?.lines[i], `${path.basename(file)}:${i + 1}: the two tokenizers differ`,
        show(line, tm[i], v?.lines[i]));
      const head = line.search(/[^ \t]/);
      check(head < 0 || line[head] === '[' || tm[i][head] !== '.',
        `${path.basename(file)}:${i + 1}: the statement is not highlighted`, show(line, tm[i], v?.lines[i]));
      check(!tm[i].includes('x'), `${path.basename(file)}:${i + 1}: an error is marked in a program kel runs`);
    });
    check(JSON.stringify(vimC.get(file)?.lines) === JSON.stringify(v?.lines),
      `${path.basename(file)}: Vim with LANG=C highlights as with UTF-8`,
      `  LANG=C ${JSON.stringify(vimC.get(file)?.lines.slice(0, 3))}`);
  }
  for (const { file, cr, dos } of variants) {
    const v = vim.get(file)?.lines;
    check(vim.get(cr)?.format === 'mac' && JSON.stringify(vim.get(cr)?.lines) === JSON.stringify(v),
      `${path.basename(file)} with CR line ends: Vim reads the same lines`, `  format ${vim.get(cr)?.format}`);
    check(vim.get(dos)?.encoding === 'cp866' && JSON.stringify(vim.get(dos)?.lines) === JSON.stringify(v),
      `${path.basename(file)} in code page 866 with CR LF: Vim reads the same lines`,
      `  encoding ${vim.get(dos)?.encoding}`);
  }

  // Both tokenizers agree on every line of the golden cases too, error
  // cases included, and neither marks an error.
  const tmGolden = tokenize(goldenLines);
  goldenLines.forEach((line, i) => {
    const v = vim.get(goldenFile)?.lines[i];
    check(tmGolden[i] === v && !v?.includes('x'), `golden case line ${JSON.stringify(line)}: the tokenizers agree`,
      show(line, tmGolden[i], v));
  });

  // The edge lines: kel reads them as the table says, and both tokenizers
  // give the table's letters.
  edgeCases.forEach((c, i) => {
    const out = runKel(c.program);
    check(out.includes(c.kel), `${c.what}: kel writes ${JSON.stringify(c.kel)}`, `  kel wrote ${JSON.stringify(out)}`);
    const at = c.at ?? c.program.length - 1;
    const line = c.program[at];
    const tm = tokenize(c.program)[at];
    const v = vim.get(caseFiles[i])?.lines[at];
    check(tm === c.letters && v === c.letters, `${c.what}`,
      show(line, tm, v) + `\n  expected ${c.letters}`);
  });

  // The words of the interpreter.
  const tmWords = tokenize(wordLines.map((w) => w.line));
  wordLines.forEach((w, i) => {
    const v = vim.get(wordsFile)?.lines[i];
    check(tmWords[i].startsWith(w.letters) && v?.startsWith(w.letters), `the word line ${JSON.stringify(w.line)}`,
      show(w.line, tmWords[i], v) + `\n  expected ${w.letters}`);
  });

  // The VS Code package names the grammar and the language configuration.
  const pkg = JSON.parse(fs.readFileSync(path.join(top, 'editors/textmate/package.json'), 'utf8'));
  const language = pkg.contributes.languages[0];
  const config = JSON.parse(fs.readFileSync(path.join(top, 'editors/textmate', language.configuration), 'utf8'));
  check(config.brackets.some(([a, b]) => a === '(' && b === ')') &&
        config.autoClosingPairs.some((p) => p.open === '"' && p.close === '"'),
    'the language configuration pairs brackets and closes quotes');
  check(pkg.contributes.grammars[0].scopeName === 'source.kel' &&
        fs.existsSync(path.join(top, 'editors/textmate', pkg.contributes.grammars[0].path)),
    'the VS Code package names the grammar');
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`summary: ${checks - failures} of ${checks} editor checks passed`);
process.exit(failures ? 1 : 0);
