// The WebAssembly core under node: one module instance, runs of program
// bytes with their standard input given up front, the console as a pipe
// (the program file's encoding), as the native programs write into a file.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';

import { ringViews, takeOutput } from '../../web/src/channel.js';
import {
  fileText, resumeCore, runCore, setBreakpoints, startCore,
} from '../../web/src/core.js';

const require = createRequire(import.meta.url);

export async function loadCore(dir) {
  const createKel = require(path.resolve(dir, 'kel.js'));
  const host = { out: [], err: [], input: new Uint8Array(0), reported: [] };
  let ring = null;
  // What the run put into the console's output ring, taken as the page takes it.
  const drain = () => {
    for (const [stream, bytes] of takeOutput(ring) ?? []) (stream ? host.err : host.out).push(Buffer.from(bytes));
  };
  const module = await createKel({
    wasmBinary: fs.readFileSync(path.resolve(dir, 'kel.wasm')),
    kelHost: {
      waitOutput: drain,
      armTimeLimit: () => {
        throw new Error('no time limit under node: nothing runs beside the run to raise it');
      },
      report: (lineNo) => host.reported.push(lineNo),
      read: (capacity) => {
        drain();
        if (host.input.length === 0) return null;
        const part = host.input.subarray(0, capacity);
        host.input = host.input.subarray(part.length);
        return part;
      },
    },
  });
  ring = ringViews(module.wasmMemory.buffer, module._kel_output_ring(), module._kel_output_ring_size());
  // One run: kel or kel-halt on the program bytes; what a process of the
  // native program would leave: status, standard output, standard error.
  function run({ program, input = Buffer.alloc(0), halt = false, options = [], console = 'pipe' }) {
    host.out = [];
    host.err = [];
    host.reported = [];
    host.input = Uint8Array.from(input);
    const status = runCore(module, program, { halt, options, console });
    drain();
    return { status, out: Buffer.concat(host.out), err: Buffer.concat(host.err), reported: host.reported };
  }
  // The same run as the debugger makes it: paused before its first line,
  // then on in stretches of `lines` lines (or to each of the breakpoints).
  function runInSteps({ program, input = Buffer.alloc(0), halt = false, options = [], lines = 1, breakpoints = [] }) {
    host.out = [];
    host.err = [];
    host.reported = [];
    host.input = Uint8Array.from(input);
    let status = startCore(module, program, { halt, options, console: 'pipe' });
    let pauses = 0;
    while (status === -1) {
      setBreakpoints(module, breakpoints);
      status = resumeCore(module, lines);
      pauses += 1;
    }
    drain();
    return { status, out: Buffer.concat(host.out), err: Buffer.concat(host.err), reported: host.reported, pauses };
  }
  return { run, runInSteps, fileText: (bytes) => fileText(module, bytes), module };
}
