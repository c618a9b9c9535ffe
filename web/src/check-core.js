// The calls into kel-check's WebAssembly module (programs/kel-web/check.cpp),
// the same for the page's Проверка tab and for the tests under node: the
// files of a check are put into the module's own files, then kel-check runs
// on its command line there, as the program runs on a folder.
import { ringViews, takeOutput } from './channel.js';

// Puts files ({ path: 'тесты/1.in', bytes }) under `root`, afresh.
export function putFiles(module, root, files) {
  const { FS } = module;
  const remove = (dir) => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const full = `${dir}/${name}`;
      if (FS.isDir(FS.stat(full).mode)) {
        remove(full);
        FS.rmdir(full);
      } else {
        FS.unlink(full);
      }
    }
  };
  if (FS.analyzePath(root).exists) remove(root);
  else FS.mkdirTree(root);
  for (const { path, bytes } of files) {
    const full = `${root}/${path}`;
    FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
    FS.writeFile(full, bytes);
  }
}

// kel-check with these arguments (after its name): its exit status, its
// standard output and error as text.
export function runCheck(module, args) {
  const ring = ringViews(module.wasmMemory.buffer, module._kel_output_ring(), module._kel_output_ring_size());
  const words = new TextEncoder().encode(['kel-check', ...args].map((word) => `${word}\0`).join(''));
  const data = module._malloc(words.length);
  new Uint8Array(module.wasmMemory.buffer).set(words, data);
  takeOutput(ring);
  const status = module._kel_check(data, words.length);
  module._free(data);
  // The CSV begins with a byte order mark, which stays.
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  let out = '';
  let err = '';
  for (const [stream, bytes] of takeOutput(ring) ?? []) {
    if (stream) err += decoder.decode(bytes);
    else out += decoder.decode(bytes);
  }
  return { status, out, err };
}

// The text of a file of the module (the report).
export function fileOf(module, path) {
  return new TextDecoder().decode(module.FS.readFile(path));
}
