// The worker that runs the core: one WebAssembly instance for the whole
// visit, one kel_run per Run. The core puts its output into the ring in its
// shared memory, which the page reads; typed input is waited for with
// Atomics.wait; Stop reaches the run as a store into the module's memory,
// which the core reads before each line.
import {
  INPUT_ENDED, INPUT_LENGTH, INPUT_NONE, INPUT_READY, INPUT_STATE, INPUT_STOP, channelViews,
} from './channel.js';
import { fileText, runCore } from './core.js';

let channel = null;
let pendingInput = new Uint8Array(0);
let module = null;

const kelHost = {
  // The ring is full: the page takes from it every few milliseconds.
  waitOutput: (read, seen) => Atomics.wait(new Int32Array(module.wasmMemory.buffer), read >> 2, seen | 0, 50),
  error: (bytes) => postMessage({ type: 'error', text: new TextDecoder().decode(bytes) }),
  armTimeLimit: (ms, reached) => postMessage({ type: 'timeLimit', ms, reached }),
  report: (line) => postMessage({ type: 'report', line }),
  // Bytes of typed lines, as many as fit; null when the input has ended;
  // -1 when Stop was pressed.
  read: (capacity) => {
    const { words, input } = channel;
    for (;;) {
      const state = Atomics.load(words, INPUT_STATE);
      if (state === INPUT_STOP) return -1;
      if (pendingInput.length > 0) {
        const part = pendingInput.slice(0, capacity);
        pendingInput = pendingInput.subarray(part.length);
        return part;
      }
      if (state === INPUT_ENDED) return null;
      if (state === INPUT_READY) {
        pendingInput = input.slice(0, Atomics.load(words, INPUT_LENGTH));
        Atomics.store(words, INPUT_STATE, INPUT_NONE);
        Atomics.notify(words, INPUT_STATE);
        continue;
      }
      // The page shows that the run waits for a typed line.
      postMessage({ type: 'waiting' });
      Atomics.wait(words, INPUT_STATE, INPUT_NONE);
    }
  },
};

onmessage = async ({ data: message }) => {
  try {
    if (message.type === 'start') {
      channel = channelViews(message.channel);
      importScripts(message.core);
      // eslint-disable-next-line no-undef
      module = await createKel({ kelHost, locateFile: (name) => new URL(name, message.core).href });
      postMessage({
        type: 'ready', memory: module.wasmMemory.buffer, flag: module._kel_interrupt_flag(),
        ring: module._kel_output_ring(), ringSize: module._kel_output_ring_size(),
      });
    } else if (message.type === 'run') {
      const started = performance.now();
      pendingInput = new Uint8Array(0);
      const status = runCore(module, message.program, { halt: message.halt, options: message.options });
      postMessage({ type: 'end', status, ms: performance.now() - started });
    } else if (message.type === 'open') {
      postMessage({ type: 'opened', name: message.name, text: fileText(module, message.bytes) });
    }
  } catch (error) {
    // Not a run's end that kel knows (a fault of the module, or of the
    // worker): reported as a platform failure, and the page starts afresh.
    postMessage({ type: 'error', text: `kel: ${error && error.message ? error.message : error}\n` });
    if (message.type === 'run') postMessage({ type: 'end', status: 2, ms: 0, fresh: true });
  }
};
