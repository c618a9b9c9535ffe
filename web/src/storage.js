// What the page keeps in the browser's storage, and the share link.
//
// Each program the student works on is kept under a key of its own:
// "example:NAME" (an example as the student left it), "file:NAME" (a file
// opened from the disk), "link:HASH" (a shared program once edited). With
// each, its name, its text as last typed and the text it was opened with;
// besides, the most recent keys and the last one, which a reload opens.
const prefix = 'kel:';
const kRecent = 12;

function read(name) {
  try {
    return JSON.parse(localStorage.getItem(prefix + name));
  } catch {
    return null;
  }
}
function write(name, value) {
  try {
    localStorage.setItem(prefix + name, JSON.stringify(value));
  } catch {
    // Storage full or refused: the page goes on without keeping.
  }
}

function touch(key, name) {
  const recent = (read('recent') ?? []).filter((r) => r.key !== key);
  recent.unshift({ key, name });
  write('recent', recent.slice(0, kRecent));
  write('last', { key, name });
}

export const saved = {
  text: (key) => read(`doc:${key}`)?.text ?? null,
  openedText: (key) => read(`doc:${key}`)?.opened ?? null,
  recent: () => read('recent') ?? [],
  last: () => read('last'),
  // The program under `key` was opened with `text` (kept as it came unless
  // it was kept before).
  opened(key, name, text) {
    if (read(`doc:${key}`) === null) write(`doc:${key}`, { name, text, opened: text });
    touch(key, name);
  },
  store(key, name, text, opened) {
    const entry = read(`doc:${key}`) ?? { opened };
    write(`doc:${key}`, { ...entry, name, text });
    touch(key, name);
  },
};

// base64url of bytes, and back.
const toBase64 = (bytes) => btoa(String.fromCharCode(...bytes)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const fromBase64 = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
async function through(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream)).arrayBuffer());
}

export const share = {
  // The fragment of a link that carries the program (deflate, base64url),
  // its edition, seed and options.
  async fragment({ text, edition, seed, options }) {
    const bytes = new TextEncoder().encode(text);
    const packed = await through(bytes, new CompressionStream('deflate-raw'));
    const params = new URLSearchParams({ p: toBase64(packed) });
    if (edition !== 'kel') params.set('e', edition);
    if (seed) params.set('seed', seed);
    if (options) params.set('o', options);
    return `#${params}`;
  },
  async read(params) {
    let text = '';
    try {
      text = new TextDecoder().decode(await through(fromBase64(params.get('p')), new DecompressionStream('deflate-raw')));
    } catch {
      text = '';
    }
    return { text, edition: params.get('e') ?? 'kel', seed: params.get('seed') ?? '', options: params.get('o') ?? '' };
  },
  // A short name for the link's own key.
  key(fragment) {
    let hash = 0x811c9dc5;
    for (let i = 0; i < fragment.length; ++i) hash = Math.imul(hash ^ fragment.charCodeAt(i), 0x01000193);
    return (hash >>> 0).toString(36);
  },
};
