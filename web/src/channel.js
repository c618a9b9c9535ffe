// What the page and the worker that runs the core share. Both are
// SharedArrayBuffers, so that the worker can block on input (Atomics.wait)
// while the page stays free, and the page can read output the run wrote
// even while the worker never returns to its event loop:
// - the control block, made by the page: typed input going in, and Stop;
// - the console's output ring, in the module's own memory, which the core's
//   browser layer writes (interp/platform/browser/host.h) and the page reads.
export const INPUT_STATE = 0; // what the page left for the worker, below
export const INPUT_LENGTH = 1; // bytes of the typed line in the input area

export const INPUT_NONE = 0;
export const INPUT_READY = 1;
export const INPUT_STOP = 2;
export const INPUT_ENDED = 3;

const HEADER_BYTES = 16;
const INPUT_BYTES = 1 << 14;

export function createChannel() {
  return new SharedArrayBuffer(HEADER_BYTES + INPUT_BYTES);
}

export function channelViews(buffer) {
  return {
    words: new Int32Array(buffer, 0, HEADER_BYTES / 4),
    input: new Uint8Array(buffer, HEADER_BYTES, INPUT_BYTES),
  };
}

// The output ring at `address` of the module's memory: the written count,
// the read count, then `size` bytes.
export function ringViews(memory, address, size) {
  return {
    words: new Int32Array(memory, address, 2),
    bytes: new Uint8Array(memory, address + 8, size),
  };
}

// Everything the run wrote since the last call, or null.
export function takeOutput({ words, bytes }) {
  const written = Atomics.load(words, 0) >>> 0;
  const read = Atomics.load(words, 1) >>> 0;
  const size = (written - read) >>> 0;
  if (size === 0) return null;
  const out = new Uint8Array(size);
  const start = read % bytes.length;
  const first = Math.min(size, bytes.length - start);
  out.set(bytes.subarray(start, start + first));
  if (first < size) out.set(bytes.subarray(0, size - first), first);
  Atomics.store(words, 1, written | 0);
  Atomics.notify(words, 1);
  return out;
}
