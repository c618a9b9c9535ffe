// What the page and the worker that runs the core share. Both are
// SharedArrayBuffers, so that the worker can block on input (Atomics.wait)
// while the page stays free, and the page can read output the run wrote
// even while the worker never returns to its event loop:
// - the control block, made by the page: typed input going in, and Stop;
// - the console's output ring (standard error too), in the module's own
//   memory, which the core's browser layer writes
//   (interp/platform/browser/host.h) and the page reads.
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

// Everything the run wrote since the last call, as pieces in the order
// they were written, each [stream, bytes] (stream 1: standard error,
// 0: the console's output); null when nothing was written.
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
  return ringRecords(out);
}

// The ring's records (interp/platform/browser/host.h): a header, one byte
// (the byte count times 4 plus the stream) or, when that byte has bit 1
// set, a little-endian word (the count times 4 plus 2 plus the stream),
// then the bytes; neighbours of one stream joined. A fast writer leaves
// many small records (a number, a line end), so they are copied byte by
// byte rather than viewed one by one.
export function ringRecords(out) {
  const pieces = [];
  const joined = new Uint8Array(out.length);
  let n = 0;
  let stream = -1;
  let pieceStart = 0;
  for (let at = 0; at < out.length;) {
    const first = out[at];
    let size;
    if (first & 2) {
      size = (first | (out[at + 1] << 8) | (out[at + 2] << 16) | (out[at + 3] << 24)) >>> 2;
      at += 4;
    } else {
      size = first >>> 2;
      at += 1;
    }
    if ((first & 1) !== stream) {
      if (n > pieceStart) pieces.push([stream, joined.subarray(pieceStart, n)]);
      stream = first & 1;
      pieceStart = n;
    }
    if (size > 64) joined.set(out.subarray(at, at + size), n);
    else for (let i = 0; i < size; ++i) joined[n + i] = out[at + i];
    n += size;
    at += size;
  }
  if (n > pieceStart) pieces.push([stream, joined.subarray(pieceStart, n)]);
  return pieces;
}
