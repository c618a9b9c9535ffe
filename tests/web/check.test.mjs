// kel-check's WebAssembly module under node against the native kel-check:
// the same class (a folder of students' folders, a program per task) and
// the same tasks (test files in UTF-8 with a byte order mark, code page 866,
// Windows-1251, the olympiad layout, a task's kel-check.txt) give the same
// table, CSV and report, and the same warnings and status.
//   node --test tests/web/check.test.mjs   (KEL_WASM_DIR, KEL_NATIVE_DIR)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { fileOf, putFiles, runCheck } from '../../web/src/check-core.js';
import { toCp866, top } from './cases.mjs';

const require = createRequire(import.meta.url);
const wasmDir = process.env.KEL_WASM_DIR ?? path.join(top, 'build/web');
const nativeDir = process.env.KEL_NATIVE_DIR ?? path.join(top, 'build/release/programs');

// Nothing runs beside a check under node to raise a time limit: the
// programs here end by themselves or at the line limit.
const createKelCheck = require(path.resolve(wasmDir, 'kel-check.js'));
const module = await createKelCheck({
  wasmBinary: fs.readFileSync(path.resolve(wasmDir, 'kel-check.wasm')),
  kelHost: { armTimeLimit: () => {}, report: () => {}, read: () => null, waitOutput: () => {} },
});

const cp1251 = (text) => {
  const bytes = [];
  for (const c of text) {
    const code = c.codePointAt(0);
    if (code >= 0x410 && code <= 0x44f) bytes.push(code - 0x410 + 0xc0);
    else if (code < 0x80) bytes.push(code);
    else throw new Error(`no Windows-1251 form for ${c}`);
  }
  return Buffer.from(bytes);
};

const reading = 'запрос(a)\nзапрос(b)\n';
const arrays = Array.from({ length: 300 }, (_, i) => `[m${i}$(0..255)]\n`).join('');
// Two tasks: sums (a flat folder, its expected files in several encodings,
// weights) and squares (the olympiad layout, blanks ignored).
const files = [
  ['задачи/сумма/1.in', '2\n3\n'], ['задачи/сумма/1.out', '\ufeffСумма: 5\n'],
  ['задачи/сумма/2.in', '2\n2\n'], ['задачи/сумма/2.out', cp1251('Сумма: 4\r\n')],
  ['задачи/сумма/3.in', '\ufeff7\n1\n'], ['задачи/сумма/3.out', toCp866('Сумма: 8\n')],
  ['задачи/сумма/4.in', '1\n1\n'],
  ['задачи/сумма/kel-check.txt', 'weight 3 = 2\n'],
  ['задачи/квадрат/data/sample/1.in', '3\n'], ['задачи/квадрат/data/sample/1.ans', '9\n'],
  ['задачи/квадрат/data/secret/1.in', '4\n'], ['задачи/квадрат/data/secret/1.ans', '16\n'],
  ['задачи/квадрат/kel-check.txt', 'compare = ignore-space\n'],
  ['класс/Иванов/сумма.kel', `${reading}вывод("Сумма: ",a+b)\n`],
  ['класс/Иванов/квадрат.kel', 'запрос(a)\nвывод(a*a," ")\n'],
  ['класс/Петрова/сумма.kel', `${reading}вывод("Сумма: ",a*b)\n`],
  ['класс/Петрова/квадрат.kel', 'запрос(a)\nвывод(a/(a-3))\n'],
  ['класс/Сидоров/сумма.kel', 'цикл\nкцикл\n'],
  ['класс/Сидоров/квадрат.kel', `запрос(a)\n${arrays}`],
  ['класс/Смирнова/сумма.kel', `${reading}цикл\nвывод("Сумма: ",a+b)\nкцикл\n`],
].map(([name, text]) => ({ path: name, bytes: typeof text === 'string' ? Buffer.from(text) : text }));

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-check-web-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
for (const { path: name, bytes } of files) {
  fs.mkdirSync(path.join(work, path.dirname(name)), { recursive: true });
  fs.writeFileSync(path.join(work, name), bytes);
}
putFiles(module, '/check', files);

const limits = ['--max-lines', '100000', '--max-output', '5000', '--max-memory', '8'];
// The times differ from run to run, and the folders' place: the rest must not.
const same = (text, root) => text.replaceAll(root, 'ROOT').replace(/[0-9]+[.,][0-9]+( с|<|;|,|\n|\r)/g, 'T$1');

function both(args) {
  const native = spawnSync(path.join(nativeDir, 'kel-check'), [...limits, ...args(work)], {
    encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' }, timeout: 120000,
  });
  const wasm = runCheck(module, [...limits, ...args('/check')]);
  return {
    native: { status: native.status, out: same(native.stdout, work), err: same(native.stderr, work) },
    wasm: { status: wasm.status, out: same(wasm.out, '/check'), err: same(wasm.err, '/check') },
  };
}

test('the table of a class by tasks is the same', () => {
  const { native, wasm } = both((root) => ['--tests', `${root}/задачи`, `${root}/класс`]);
  assert.match(native.out, /^программа +квадрат +сумма/);
  assert.deepEqual(wasm, native);
});

test('the table of one task, a column a test, and its CSV are the same', () => {
  for (const format of [[], ['--csv'], ['--csv=plain'], ['--tokens', '--csv']]) {
    const { native, wasm } = both((root) => [...format, '--tests', `${root}/задачи/сумма`, `${root}/класс`]);
    assert.match(native.err, /4\.in нет файла 4\.out/);
    assert.deepEqual(wasm, native, format.join(' '));
  }
  const squares = both((root) => ['--tests', `${root}/задачи/квадрат`, `${root}/класс`]);
  assert.match(squares.native.out, /\nСидоров +M +M /);
  assert.deepEqual(squares.wasm, squares.native);
});

test('one program, and the report, are the same', () => {
  const report = (root) => `${root}/отчёт.html`;
  const { native, wasm } = both((root) => ['--report', report(root), `${root}/класс/Петрова/квадрат.kel`,
    `${root}/задачи/квадрат`]);
  assert.match(native.out, /sample\/1 +ошибка в строке 2: Деление на ноль/);
  assert.deepEqual(wasm, native);
  assert.equal(same(fileOf(module, report('/check')), '/check'), same(fs.readFileSync(report(work), 'utf8'), work));
});
