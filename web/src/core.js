// The calls into the WebAssembly core (programs/kel-web/main.cpp), the same
// for the page's worker and for the tests under node.

// The module's memory as it is now: it may have grown since the last call.
const heap = (module) => new Uint8Array(module.wasmMemory.buffer);

// One run of kel (halt false) or kel-halt on the program bytes, with the
// options of its command line (words, as `kel --seed 7 --trace` takes
// them). The console (programs/kel-web/main.cpp): 'terminal', the page's;
// 'pipe', in the program file's encoding after a UTF-8 locale's; 'pipe-866',
// after a code page 866 locale's. Returns the exit status.
const consoles = { pipe: 0, terminal: 1, 'pipe-866': 2 };
function callWithProgram(module, program, options, call) {
  const words = new TextEncoder().encode(options.map((word) => `${word}\0`).join(''));
  const data = module._kel_alloc(program.length);
  const wordsData = module._kel_alloc(words.length);
  heap(module).set(program, data);
  heap(module).set(words, wordsData);
  // The core reads the program at the start of the run; the words are read
  // there too, and kept (as argv is) while the run lasts.
  const status = call(data, wordsData, words.length);
  module._kel_free(data);
  if (status !== -1) module._kel_free(wordsData);
  else module.kelWords = wordsData;
  return status;
}
export function runCore(module, program, { halt = false, options = [], console = 'terminal' } = {}) {
  return callWithProgram(module, program, options, (data, words, size) =>
    module._kel_run(halt ? 1 : 0, data, program.length, consoles[console], words, size));
}

// The same run in the debugger: it pauses before its first line (-1), or
// returns the exit status when it ended at once (a bad command line).
export function startCore(module, program, { halt = false, options = [], console = 'terminal' } = {}) {
  return callWithProgram(module, program, options, (data, words, size) =>
    module._kel_start(halt ? 1 : 0, data, program.length, consoles[console], words, size, 1));
}

// Goes on with the paused run for up to `lines` lines, or to a breakpoint:
// -1 when it paused again, else its exit status.
export function resumeCore(module, lines) {
  const status = module._kel_resume(Math.max(1, Math.min(lines, 0x7fffffff)));
  if (status !== -1 && module.kelWords) {
    module._kel_free(module.kelWords);
    module.kelWords = 0;
  }
  return status;
}

// The lines the paused run stops before when it goes on (their numbers).
export function setBreakpoints(module, lines) {
  if (lines.length === 0) {
    module._kel_breakpoints(0);
    return;
  }
  const at = module._kel_breakpoints(Math.max(...lines));
  for (const line of lines) heap(module)[at + line] = 1;
}

// The paused run: the line about to run, the variables, the arrays and the
// open blocks, as the core's records hold them.
export function viewRun(module) {
  const at = module._kel_view();
  return JSON.parse(new TextDecoder().decode(heap(module).slice(at, at + module._kel_view_size())));
}

// The text of a program file for the editor, as kel reads the file.
export function fileText(module, bytes) {
  const data = module._kel_alloc(bytes.length);
  const out = module._kel_alloc(3 * bytes.length);
  heap(module).set(bytes, data);
  const n = module._kel_file_text(data, bytes.length, out);
  const text = new TextDecoder().decode(heap(module).slice(out, out + n));
  module._kel_free(data);
  module._kel_free(out);
  return text;
}
