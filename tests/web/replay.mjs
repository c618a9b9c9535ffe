// The WebAssembly core on a fuzz corpus of the program target, writing the
// digests that tests/fuzz/replay_main.cpp writes for the native core (the
// same layout of an input, the same line budget and seed, each input run
// twice), so that the two can be compared line by line:
//   node tests/web/replay.mjs WASM_DIR CORPUS_FOLDER > digests
import fs from 'node:fs';
import path from 'node:path';

import { loadCore } from './core.mjs';

const [wasmDir, corpus] = process.argv.slice(2);
const core = await loadCore(wasmDir);
// As tests/fuzz/fuzz_run.h runs a case.
const kLineBudget = 5000;
core.module._kel_set_line_budget(kLineBudget);
const endBanner = Buffer.from('\nEnd of program\n');

// The hash of tests/fuzz/fuzz_run.h (FNV-1a).
function fnv1a(bytes) {
  let hash = 1469598103934665603n; // as tests/fuzz/fuzz_run.h starts it
  for (const byte of bytes) hash = BigInt.asUintN(64, (hash ^ BigInt(byte)) * 0x100000001b3n);
  return hash.toString(16).padStart(16, '0');
}

const out = [];
for (const name of fs.readdirSync(corpus).sort()) {
  const data = fs.readFileSync(path.join(corpus, name));
  out.push(name);
  if (data.length === 0) continue;
  const flags = data[0];
  let program = data.subarray(1);
  let input = Buffer.alloc(0);
  if (flags & 2) {
    const nul = program.indexOf(0);
    if (nul >= 0) {
      input = program.subarray(nul + 1);
      program = program.subarray(0, nul);
    }
  }
  const halt = (flags & 1) !== 0;
  for (let round = 0; round < 2; ++round) {
    // The fuzz targets' console in memory starts in code page 866.
    const run = core.run({ program, input, halt, options: ['--seed', '1'], console: 'pipe-866' });
    const end = core.module._kel_last_run_end();
    let output = run.out;
    // The fuzz target runs the core without the process around it: kel's
    // end banner is not part of its output.
    if (!halt) {
      if (!output.subarray(output.length - endBanner.length).equals(endBanner)) {
        // A run that did not end as kel ends (a platform failure): a line
        // that no native digest has.
        out.push(`  kel ended with status ${run.status}: ${run.err.toString().trim()}`);
        continue;
      }
      output = output.subarray(0, output.length - endBanner.length);
    }
    out.push(`  ${halt ? 'kel-halt' : 'kel'} error=${end & 1} budget=${(end >> 1) & 1} length=${output.length} hash=${fnv1a(output)}`);
  }
}
process.stdout.write(out.join('\n') + '\n');
