// The worker that runs the core: one WebAssembly instance for the whole
// visit, one run per Run. The core puts its output into the ring in its
// shared memory, which the page reads; typed input is waited for with
// Atomics.wait; Stop reaches the run as a store into the module's memory,
// which the core reads before each line. A run in the debugger pauses
// between lines (the core's line budget) and comes back here, so that the
// page can look at its variables and blocks and say how it goes on.
import {
  INPUT_ENDED, INPUT_LENGTH, INPUT_NONE, INPUT_READY, INPUT_STATE, INPUT_STOP, channelViews,
} from './channel.js';
import { fileText, viewRun, resumeCore, runCore, setBreakpoints, startCore } from './core.js';

let channel = null;
let pendingInput = new Uint8Array(0);
let module = null;

const kelHost = {
  // The ring is full: the page takes from it every few milliseconds.
  waitOutput: (read, seen) => Atomics.wait(new Int32Array(module.wasmMemory.buffer), read >> 2, seen | 0, 50),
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

// The debugger's run: when it started, and whether the page asked it to
// pause (Пауза) while it goes on to a breakpoint.
let debugStarted = 0;
let pauseAsked = false;
// A macrotask that no timer clamps, so that a run going on in stretches
// lets the page's messages (Пауза) in between them.
const yieldPort = new MessageChannel();
const nextTask = () => new Promise((resolve) => {
  yieldPort.port1.onmessage = resolve;
  yieldPort.port2.postMessage(0);
});

function ended(status, started) {
  postMessage({ type: 'end', status, ms: performance.now() - started });
}
function paused() {
  postMessage({ type: 'paused', state: viewRun(module) });
}

// Goes on with the paused run: `lines` lines (a step), or on to a
// breakpoint, Пауза or the end (lines Infinity), in stretches between
// which the page's messages come in.
async function goOn(lines, breakpoints) {
  pauseAsked = false;
  setBreakpoints(module, breakpoints);
  const stretch = 20000;
  for (let left = lines; ;) {
    const status = resumeCore(module, Math.min(left, stretch));
    if (status !== -1) {
      ended(status, debugStarted);
      return;
    }
    left -= Math.min(left, stretch);
    const { line } = viewRun(module);
    if (left === 0 || breakpoints.includes(line) || pauseAsked) break;
    await nextTask();
    if (pauseAsked) break;
  }
  paused();
}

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
      const options = { halt: message.halt, options: message.options };
      if (!message.debug) {
        ended(runCore(module, message.program, options), started);
        return;
      }
      debugStarted = started;
      const status = startCore(module, message.program, options);
      if (status !== -1) ended(status, started);
      else if (message.debug.lines > 0) await goOn(message.debug.lines, message.debug.breakpoints);
      else paused();
    } else if (message.type === 'resume') {
      await goOn(message.lines, message.breakpoints);
    } else if (message.type === 'pause') {
      pauseAsked = true;
    } else if (message.type === 'open') {
      postMessage({ type: 'opened', name: message.name, text: fileText(module, message.bytes) });
    }
  } catch (error) {
    // Not a run's end that kel knows (a fault of the module, or of the
    // worker): reported as a platform failure, and the page starts afresh.
    const text = `kel: ${error && error.message ? error.message : error}\n`;
    postMessage({ type: message.type === 'start' ? 'error' : 'failure', text });
    if (message.type === 'run' || message.type === 'resume') postMessage({ type: 'end', status: 2, ms: 0, fresh: true });
  }
};
