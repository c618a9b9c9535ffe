// The WebAssembly core under node against the native kel and kel-halt:
// every golden case of tests/e2e and every example with its input, as a
// UTF-8 file with LF and as a code page 866 file with CR LF, must give the
// same standard output, standard error and exit status, byte for byte; so
// must the options of the command line. And the module's own parts: the
// editor's reading of files, runs after a report and after memory ran out.
//   node --test tests/web/core.test.mjs   (KEL_WASM_DIR, KEL_NATIVE_DIR)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { examples, exhaustingProgram, goldenCases, toCp866, top, withCrLf } from './cases.mjs';
import { loadCore } from './core.mjs';

const wasmDir = process.env.KEL_WASM_DIR ?? path.join(top, 'build/web');
const nativeDir = process.env.KEL_NATIVE_DIR ?? path.join(top, 'build/release/programs');
const core = await loadCore(wasmDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kel-web-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function native(binary, options, file, input) {
  const r = spawnSync(path.join(nativeDir, binary), [...options, file], { input, timeout: 20000 });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// Both programs on one program file and its input, with the same options.
function compare(label, program, input, options = []) {
  const file = path.join(work, 'program.kel');
  fs.writeFileSync(file, program);
  for (const halt of [false, true]) {
    const wasm = core.run({ program, input, halt, options });
    const binary = halt ? 'kel-halt' : 'kel';
    const want = native(binary, options, file, input);
    const what = `${label} (${binary})`;
    assert.equal(wasm.status, want.status, `${what}: status`);
    assert.equal(wasm.out.toString('latin1'), want.out.toString('latin1'), `${what}: output`);
    assert.equal(wasm.err.toString('latin1'), want.err.toString('latin1'), `${what}: errors`);
  }
}

function variants(program, input) {
  return [
    ['UTF-8 with LF', Buffer.from(program), Buffer.from(input)],
    ['code page 866 with CR LF', withCrLf(toCp866(program.toString())), toCp866(input.toString())],
  ];
}

test('every golden case runs as natively', () => {
  const cases = goldenCases();
  assert.ok(cases.length > 100, `only ${cases.length} cases read`);
  for (const c of cases) {
    for (const [how, program, input] of variants(c.program, c.input)) compare(`${c.id} as ${how}`, program, input);
  }
});

// With the seed that NAME.out was written with, for the programs that draw
// random numbers.
test('every example runs with its input as natively', () => {
  for (const e of examples()) {
    for (const [how, program, input] of variants(e.program, e.input)) {
      compare(`${e.name} as ${how}`, program, input, ['--seed', '1']);
    }
    const run = core.run({ program: e.program, input: e.input, options: ['--seed', '1'] });
    assert.equal(run.out.toString(), e.output.toString(), `${e.name}: its .out`);
  }
});

// The debugger's run pauses between lines on the core's line budget and goes
// on: stepped a line at a time, in stretches, or from breakpoint to
// breakpoint, every golden case and example writes what its plain run
// writes, with the trace (on the examples: a traced case that declares an
// array a thousand times takes seconds however it runs) and a line limit
// too, in both editions.
test('a run in the debugger\'s steps writes what the plain run writes', () => {
  const programs = [...goldenCases().map((c) => [c.id, Buffer.from(c.program), Buffer.from(c.input), false]),
    ...examples().map((e) => [e.name, e.program, e.input, true])];
  const ways = [
    { lines: 1 }, { lines: 7 }, { lines: 1, options: ['--trace'], examplesOnly: true },
    { lines: 3, options: ['--max-lines', '40'] }, { lines: 1 << 30, breakpoints: [2, 4, 5] },
  ];
  let paused = 0;
  for (const [name, program, input, example] of programs) {
    for (const halt of [false, true]) {
      for (const { lines, options = [], breakpoints = [], examplesOnly = false } of ways) {
        if (examplesOnly && !example) continue;
        const seeded = ['--seed', '1', ...options];
        const plain = core.run({ program, input, halt, options: seeded });
        const stepped = core.runInSteps({ program, input, halt, options: seeded, lines, breakpoints });
        const what = `${name} (${halt ? 'kel-halt' : 'kel'} ${options.join(' ')}, ${lines} lines, breakpoints ${breakpoints})`;
        assert.equal(stepped.status, plain.status, `${what}: status`);
        assert.equal(stepped.out.toString('latin1'), plain.out.toString('latin1'), `${what}: output`);
        assert.equal(stepped.err.toString('latin1'), plain.err.toString('latin1'), `${what}: errors`);
        assert.deepEqual(stepped.reported, plain.reported, `${what}: the line reported`);
        paused += stepped.pauses;
      }
    }
  }
  assert.ok(paused > 10 * programs.length, `only ${paused} pauses`);
});

// The command line is the programs' own: options with their values, a bad
// one refused, the limits and their lines.
test('options given as on the command line act as natively', () => {
  const loop = Buffer.from('нач\nx:=0\nпока x>=0\n  вывод(x)\n  x:=x+1\nкцикл\nкон\n');
  const cases = [
    [['--max-lines', '50'], loop],
    [['--max-output', '100'], loop],
    [['--trace'], Buffer.from('нач\nx:=2\ny$:="а"\nвывод(x,y$)\nкон\n')],
    [['--hints'], Buffer.from('нач\nвывод(x)\nкон\n')],
    [['--no-such-option'], loop],
    [['--help'], loop],
    [['--seed', '7'], Buffer.from('нач\nвывод(rnd(1000))\nкон\n')],
  ];
  for (const [options, program] of cases) compare(options.join(' '), program, Buffer.alloc(0), options);
});

// On the page every write is a record of its own in the output ring: short
// ones (a number, a blank) and long ones, round the ring more than twice so
// that records lie across its end, come out as the native kel writes them.
test('a terminal\'s writes come out whole through the output ring', () => {
  const program = Buffer.from('нач\nt$:="ёжик в тумане, "\nt$:=t$+t$+t$+t$+t$+t$+t$+t$\n'
    + 'цикл от k:=1 до 100000\n  вывод(k," ",подстр(t$,1,k-int(k/100)*100+1))\nкцикл\nкон\n');
  const file = path.join(work, 'program.kel');
  fs.writeFileSync(file, program);
  const want = spawnSync(path.join(nativeDir, 'kel'), [file], { maxBuffer: 1 << 26, timeout: 20000 });
  const run = core.run({ program, console: 'terminal' });
  assert.equal(run.status, want.status);
  assert.ok(run.out.length > 2 * core.module._kel_output_ring_size(), `only ${run.out.length} bytes written`);
  assert.ok(run.out.equals(want.stdout), 'output');
  assert.equal(run.err.toString(), want.stderr.toString());
});

// Windows-1251, from the decoder every JavaScript engine has for it.
const cp1251Chars = new TextDecoder('windows-1251').decode(Uint8Array.from({ length: 256 }, (_, i) => i));
const cp1251Bytes = new Map([...cp1251Chars].map((c, i) => [c, i]));
const toCp1251 = (text) => Buffer.from([...text].map((c) => cp1251Bytes.get(c) ?? 0x3f));

test('a file reads into the editor as kel reads it', () => {
  const cases = [
    ['Windows-1251', toCp1251('алг тест\nнач\nвывод("Привет")\nкон\n'), 'алг тест\nнач\nвывод("Привет")\nкон\n'],
    ['code page 866 with CR LF', withCrLf(toCp866('алг тест\nнач\nвывод("Привет")\nкон\n')), 'алг тест\nнач\nвывод("Привет")\nкон\n'],
    ['UTF-8 with its byte order mark', Buffer.from('\uFEFFнач\r\nкон'), 'нач\nкон'],
    ['a lone CR ends a line', toCp866('нач\rкон\r'), 'нач\nкон\n'],
    ['nothing after Ctrl-Z', Buffer.from('нач\nкон\n\x1Aмусор'), 'нач\nкон\n'],
    ['no code page 866 form', Buffer.from('вывод("€")\n'), 'вывод("?")\n'],
    ['ASCII only', Buffer.from('x:=1\n'), 'x:=1\n'],
  ];
  for (const [what, bytes, text] of cases) assert.equal(core.fileText(bytes), text, what);
});

test('the run after a report starts afresh', () => {
  const first = core.run({ program: Buffer.from('нач\nx:=1/0\nкон\n'), halt: true });
  assert.equal(first.status, 1);
  assert.deepEqual(first.reported, [2]);
  const again = core.run({ program: Buffer.from('нач\nвывод(1)\nкон\n'), halt: true });
  assert.equal(again.status, 0);
  assert.equal(again.out.toString(), '---------\n1\n');
  assert.deepEqual(again.reported, []);
});

// Memory runs out: the platform failure of kel, and the module lives on,
// with its memory given back for the next run.
test('a run that exhausts the memory fails as the platform and the next run works', () => {
  for (const halt of [false, true]) {
    for (let round = 0; round < 2; ++round) {
      const r = core.run({ program: Buffer.from(exhaustingProgram()), halt });
      assert.equal(r.status, 2);
      assert.equal(r.out.toString(), '---------\n');
      assert.match(r.err.toString(), new RegExp(`^${halt ? 'kel-halt' : 'kel'}: не хватает памяти: [^\\n]+\\n$`));
    }
  }
  const after = core.run({ program: Buffer.from('нач [s$(0..100)]\nвывод("ещё")\nкон\n') });
  assert.equal(after.status, 0);
  assert.equal(after.out.toString(), '---------\nещё\n\nEnd of program\n');
});
