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
export function runCore(module, program, { halt = false, options = [], console = 'terminal' } = {}) {
  const words = new TextEncoder().encode(options.map((word) => `${word}\0`).join(''));
  const data = module._kel_alloc(program.length);
  const wordsData = module._kel_alloc(words.length);
  heap(module).set(program, data);
  heap(module).set(words, wordsData);
  const status = module._kel_run(halt ? 1 : 0, data, program.length, consoles[console], wordsData, words.length);
  module._kel_free(data);
  module._kel_free(wordsData);
  return status;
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
