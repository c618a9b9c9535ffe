// The shared control block between the page and the worker that runs the
// core: typed input going in, console output coming out, and Stop. It is
// one SharedArrayBuffer, so that the worker can block on input (Atomics.wait)
// while the page stays free, and the page can read output the worker wrote
// even while the worker never returns to its event loop.
export const INPUT_STATE = 0; // what the page left for the worker, below
export const INPUT_LENGTH = 1; // bytes of the typed line in the input area
export const OUT_WRITTEN = 2; // bytes the worker has put into the ring, ever (mod 2^32)
export const OUT_READ = 3; // bytes the page has taken from it

export const INPUT_NONE = 0;
export const INPUT_READY = 1;
export const INPUT_STOP = 2;
export const INPUT_ENDED = 3;

export const HEADER_BYTES = 32;
export const INPUT_BYTES = 1 << 14;
export const RING_BYTES = 1 << 16;

export function createChannel() {
  return new SharedArrayBuffer(HEADER_BYTES + INPUT_BYTES + RING_BYTES);
}

export function channelViews(buffer) {
  return {
    words: new Int32Array(buffer, 0, HEADER_BYTES / 4),
    input: new Uint8Array(buffer, HEADER_BYTES, INPUT_BYTES),
    ring: new Uint8Array(buffer, HEADER_BYTES + INPUT_BYTES, RING_BYTES),
  };
}

// The page: everything the worker wrote since the last call.
export function takeOutput({ words, ring }) {
  const written = Atomics.load(words, OUT_WRITTEN) >>> 0;
  const read = Atomics.load(words, OUT_READ) >>> 0;
  const size = (written - read) >>> 0;
  if (size === 0) return null;
  const out = new Uint8Array(size);
  const start = read % RING_BYTES;
  const first = Math.min(size, RING_BYTES - start);
  out.set(ring.subarray(start, start + first));
  if (first < size) out.set(ring.subarray(0, size - first), first);
  Atomics.store(words, OUT_READ, written | 0);
  Atomics.notify(words, OUT_READ);
  return out;
}

// The worker: puts bytes into the ring, waiting while the page has not yet
// taken enough of it (as a write into a full pipe waits).
export function putOutput({ words, ring }, bytes) {
  let offset = 0;
  while (offset < bytes.length) {
    const written = Atomics.load(words, OUT_WRITTEN) >>> 0;
    const read = Atomics.load(words, OUT_READ);
    const free = RING_BYTES - ((written - (read >>> 0)) >>> 0);
    if (free === 0) {
      Atomics.wait(words, OUT_READ, read, 100);
      continue;
    }
    const start = written % RING_BYTES;
    const n = Math.min(free, bytes.length - offset, RING_BYTES - start);
    ring.set(bytes.subarray(offset, offset + n), start);
    Atomics.store(words, OUT_WRITTEN, (written + n) | 0);
    offset += n;
  }
}
