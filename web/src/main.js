// The page: the editor, the console pane and the buttons, around the worker
// that runs the core.
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { EditorState, StateEffect, StateField } from '@codemirror/state';
import {
  Decoration, EditorView, drawSelection, highlightActiveLine, highlightActiveLineGutter, keymap, lineNumbers,
} from '@codemirror/view';
import { tags } from '@lezer/highlight';

import {
  INPUT_ENDED, INPUT_LENGTH, INPUT_NONE, INPUT_READY, INPUT_STATE, INPUT_STOP, channelViews, ringViews, takeOutput,
} from './channel.js';
import { kelLanguage } from './kel-language.js';

const $ = (id) => document.getElementById(id);
const consolePane = $('console');
const typeIn = $('typein');
const statusLine = $('status');

// --- The editor, and the mark on the line a report names -------------------

const markLine = StateEffect.define();
const errorLineMark = Decoration.line({ class: 'cm-error-line' });
const errorLine = StateField.define({
  create: () => Decoration.none,
  update(marks, tr) {
    for (const e of tr.effects) {
      if (e.is(markLine)) {
        if (e.value === 0 || e.value > tr.state.doc.lines) return Decoration.none;
        return Decoration.set([errorLineMark.range(tr.state.doc.line(e.value).from)]);
      }
    }
    return tr.docChanged ? Decoration.none : marks.map(tr.changes);
  },
  provide: (f) => EditorView.decorations.from(f),
});

const kelHighlight = HighlightStyle.define([
  { tag: tags.keyword, color: '#1a4fa0', fontWeight: 'bold' },
  { tag: tags.comment, color: '#6a737d', fontStyle: 'italic' },
  { tag: tags.string, color: '#0a7d32' },
  { tag: tags.number, color: '#b05a00' },
  { tag: tags.function(tags.variableName), color: '#7a3db8' },
  { tag: tags.standard(tags.variableName), color: '#7a3db8' },
  { tag: tags.operatorKeyword, color: '#1a4fa0', fontWeight: 'bold' },
  { tag: tags.definitionOperator, color: '#444' },
]);

const editor = new EditorView({
  parent: $('editor'),
  state: EditorState.create({
    doc: '',
    extensions: [
      lineNumbers(), highlightActiveLineGutter(), highlightActiveLine(), history(), drawSelection(),
      keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
      kelLanguage, syntaxHighlighting(kelHighlight), errorLine,
      EditorView.theme({ '&': { height: '100%' }, '.cm-scroller': { fontFamily: 'var(--mono)' } }),
    ],
  }),
});
window.kelEditor = editor;
performance.mark('kel-editor-ready');

function setProgram(text, name) {
  editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text }, effects: markLine.of(0) });
  fileName = name;
  $('filename').textContent = name;
}
let fileName = 'программа.kel';

// --- The console pane --------------------------------------------------------

let decoder = new TextDecoder();
// Like a terminal's scrollback, the pane keeps the last 64 K characters, so
// that a program that writes for ever does not slow the page down.
const kScrollback = 1 << 16;
let shownLength = 0;
let shownAny = false;
function show(text, kind) {
  if (!text) return;
  if (text.length > kScrollback) text = text.slice(-kScrollback);
  if (!shownAny) {
    shownAny = true;
    performance.mark('kel-first-output');
  }
  const node = kind ? Object.assign(document.createElement('span'), { className: kind, textContent: text })
    : document.createTextNode(text);
  consolePane.insertBefore(node, typeIn);
  shownLength += text.length;
  // The oldest text goes, the oldest piece cut where the limit falls.
  while (shownLength > kScrollback) {
    const oldest = consolePane.firstChild;
    const excess = shownLength - kScrollback;
    if (oldest.textContent.length <= excess) {
      shownLength -= oldest.textContent.length;
      consolePane.removeChild(oldest);
    } else {
      oldest.textContent = oldest.textContent.slice(excess);
      shownLength -= excess;
    }
  }
  // Scrolled once a frame: reading the height lays the pane out.
  if (!scrollPending) {
    scrollPending = true;
    requestAnimationFrame(() => {
      scrollPending = false;
      consolePane.scrollTop = consolePane.scrollHeight;
    });
  }
}
let scrollPending = false;
function clearConsole() {
  while (consolePane.firstChild !== typeIn) consolePane.removeChild(consolePane.firstChild);
  shownLength = 0;
}

// --- The worker and a run ----------------------------------------------------

let worker = null;
let channel = null;
let stopFlag = null; // the word of the module's memory that Stop sets
let outputRing = null; // the console's output in the module's memory
let running = false;
let typedLines = [];
let poll = 0;
let coreReady = Promise.reject(new Error('no shared memory'));
coreReady.catch(() => {});
// Takes over a worker that start.js started.
function useCore(core) {
  worker = core.worker;
  channel = channelViews(core.channel);
  coreReady = core.ready.then((data) => {
    performance.mark('kel-core-ready');
    stopFlag = { words: new Int32Array(data.memory), index: data.flag >> 2 };
    outputRing = ringViews(data.memory, data.ring, data.ringSize);
    worker.addEventListener('message', ({ data: message }) => onWorkerMessage(message));
  });
}
if (window.kelStart.core) useCore(window.kelStart.core);

// A run that writes fast fills the ring between two ticks and then waits for
// the page: the page takes from it again at once, without waiting for the
// next tick (a message to itself, which no timer clamps).
const soon = new MessageChannel();
soon.port1.onmessage = () => drain();
function drain() {
  let bytes = takeOutput(outputRing);
  if (bytes && bytes.length > 4 * kScrollback) {
    // More than the pane keeps: only the tail is decoded, from the start of
    // a character (no UTF-8 character is longer than 4 bytes).
    let start = bytes.length - 4 * kScrollback;
    while (start < bytes.length && (bytes[start] & 0xc0) === 0x80) ++start;
    decoder = new TextDecoder();
    show(decoder.decode(bytes.subarray(start), { stream: true }));
  } else if (bytes) {
    show(decoder.decode(bytes, { stream: true }));
  }
  if (bytes && running && bytes.length >= outputRing.bytes.length / 4) soon.port2.postMessage(0);
  // A typed line goes to the worker once it has taken the one before.
  if (typedLines.length > 0 && Atomics.load(channel.words, INPUT_STATE) === INPUT_NONE) {
    const line = typedLines.shift();
    delete document.body.dataset.waiting;
    if (line === null) {
      Atomics.store(channel.words, INPUT_STATE, INPUT_ENDED);
    } else {
      channel.input.set(line);
      Atomics.store(channel.words, INPUT_LENGTH, line.length);
      Atomics.store(channel.words, INPUT_STATE, INPUT_READY);
    }
    Atomics.notify(channel.words, INPUT_STATE);
  }
}

const statusText = {
  0: 'Программа завершена.',
  1: 'kel-halt остановился на ошибке (код 1).',
  2: 'Сбой платформы (код 2).',
  3: 'Превышен лимит строк (код 3).',
  4: 'Превышен лимит времени (код 4).',
  5: 'Превышен лимит вывода (код 5).',
  64: 'Неверные параметры (код 64).',
  255: 'Остановлено (код 255).',
};

let reportedLine = 0;
function onWorkerMessage(data) {
  if (data.type === 'report') {
    reportedLine = data.line;
    editor.dispatch({ effects: markLine.of(data.line) });
    if (data.line > 0) {
      editor.dispatch({ effects: EditorView.scrollIntoView(editor.state.doc.line(Math.min(data.line, editor.state.doc.lines)).from, { y: 'center' }) });
    }
  } else if (data.type === 'error') {
    // Standard error: a platform failure's line, a limit's, hints, the trace.
    drain();
    show(data.text, 'stderr');
  } else if (data.type === 'timeLimit') {
    // --time-limit: what the tick does natively, the page's timer does here.
    const run = runNumber;
    setTimeout(() => {
      if (!running || run !== runNumber) return;
      Atomics.store(stopFlag.words, data.reached >> 2, 2); // Limit::Time of interp/platform/diagnostics.h
      stop();
    }, data.ms);
  } else if (data.type === 'end') {
    drain();
    show(decoder.decode());
    clearInterval(poll);
    running = false;
    typedLines = [];
    delete document.body.dataset.waiting;
    setRunning(false);
    // An exception that went through the core may have left it half way:
    // the next run gets a fresh worker and module.
    if (data.fresh) {
      worker.terminate();
      useCore(window.kelStart.startCore());
    }
    statusLine.textContent = (statusText[data.status] ?? `Код завершения ${data.status}.`)
      + (reportedLine > 0 && data.status !== 255 ? ` Ошибка в строке ${reportedLine} отмечена в редакторе.` : '');
    document.body.dataset.runMs = data.ms.toFixed(1);
    document.body.dataset.status = String(data.status);
  } else if (data.type === 'waiting') {
    drain();
    if (running && typedLines.length === 0) {
      document.body.dataset.waiting = '1';
      document.body.dataset.waits = String(Number(document.body.dataset.waits ?? 0) + 1);
    }
  } else if (data.type === 'opened') {
    setProgram(data.text, data.name);
    opened?.();
    opened = null;
  }
}

function setRunning(on) {
  document.body.classList.toggle('running', on);
  $('run').disabled = on;
  $('stop').disabled = !on;
  $('open').disabled = on;
  $('examples').disabled = on;
  typeIn.disabled = !on;
  if (on) typeIn.focus();
}

// The words of the options field, as a shell splits a simple command line.
const optionWords = () => $('options').value.trim().split(/\s+/).filter(Boolean);

let runNumber = 0;
async function run() {
  if (running) return;
  await coreReady;
  running = true;
  runNumber += 1;
  reportedLine = 0;
  clearConsole();
  editor.dispatch({ effects: markLine.of(0) });
  Atomics.store(channel.words, INPUT_STATE, INPUT_NONE);
  typedLines = [];
  const seedText = $('seed').value.trim();
  const options = [...(/^\d+$/.test(seedText) ? ['--seed', seedText] : []), ...optionWords()];
  setRunning(true);
  statusLine.textContent = 'Программа работает…';
  delete document.body.dataset.status;
  poll = setInterval(drain, 15);
  worker.postMessage({
    type: 'run', program: new TextEncoder().encode(editor.state.doc.toString()),
    halt: $('edition').value === 'kel-halt', options,
  });
}

// Stop, as Ctrl-C at a terminal: the run notices it before its next line,
// or at once while it waits for input. (The time limit ends a run the same
// way, with its reason set.)
function stop() {
  if (!running || !stopFlag) return;
  Atomics.or(stopFlag.words, stopFlag.index, 1); // kInterruptDue of interp/platform/process.h
  Atomics.store(channel.words, INPUT_STATE, INPUT_STOP);
  Atomics.notify(channel.words, INPUT_STATE);
}

typeIn.addEventListener('keydown', (e) => {
  if (!running) return;
  if (e.key === 'Enter') {
    e.preventDefault();
    const line = typeIn.value;
    typeIn.value = '';
    show(line + '\n', 'typed');
    // In pieces that fit the input area; the run reads them as one line.
    const bytes = new TextEncoder().encode(line + '\n');
    const piece = channel.input.length;
    for (let at = 0; at < bytes.length; at += piece) typedLines.push(bytes.subarray(at, at + piece));
  } else if (e.key === 'd' && e.ctrlKey) {
    e.preventDefault();
    typedLines.push(null);
  } else if (e.key === 'c' && e.ctrlKey && typeIn.selectionStart === typeIn.selectionEnd) {
    e.preventDefault();
    stop();
  }
});
consolePane.addEventListener('click', () => { if (running) typeIn.focus(); });

// --- Files and examples -------------------------------------------------------

// The core reads the file (the encoding and line ends as kel takes them);
// resolves once the editor holds its text.
let opened = null;
async function openBytes(bytes, name) {
  await coreReady;
  await new Promise((resolve) => {
    opened = resolve;
    worker.postMessage({ type: 'open', bytes, name });
  });
}

$('open').addEventListener('click', () => $('file').click());
$('file').addEventListener('change', async () => {
  const file = $('file').files[0];
  if (file) await openBytes(new Uint8Array(await file.arrayBuffer()), file.name);
  $('file').value = '';
});
$('save').addEventListener('click', () => {
  const blob = new Blob([editor.state.doc.toString()], { type: 'text/plain;charset=utf-8' });
  const link = Object.assign(document.createElement('a'), {
    href: URL.createObjectURL(blob), download: /\.kel$/i.test(fileName) ? fileName : `${fileName}.kel`,
  });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

async function loadExample(name, response = fetch(`examples/${name}.kel`)) {
  const bytes = new Uint8Array(await (await response).arrayBuffer());
  await openBytes(bytes, `${name}.kel`);
}
$('examples').addEventListener('change', () => {
  if ($('examples').value) loadExample($('examples').value);
});
$('run').addEventListener('click', run);
$('stop').addEventListener('click', stop);
document.addEventListener('keydown', (e) => {
  if (e.key === 'F9' || (e.key === 'Enter' && e.ctrlKey)) {
    e.preventDefault();
    run();
  }
});

async function start() {
  const { params, example: wanted, exampleFile } = window.kelStart;
  const examples = await (await window.kelStart.examples).json();
  for (const { name, title } of examples) {
    $('examples').append(new Option(title ? `${name} — ${title}` : name, name));
  }
  try {
    await coreReady;
  } catch {
    statusLine.textContent = 'Браузер не дал странице общую память (SharedArrayBuffer), без неё kel здесь не работает: '
      + 'откройте страницу через веб-сервер (http://localhost или https), не как файл.';
    $('run').disabled = true;
    return;
  }
  document.body.dataset.ready = '1';
  if (/^\d+$/.test(params.get('seed') ?? '')) $('seed').value = params.get('seed');
  if (params.has('options')) $('options').value = params.get('options');
  const known = examples.some((e) => e.name === wanted);
  const example = known ? wanted : 'hello';
  $('examples').value = example;
  await loadExample(example, known ? exampleFile : undefined);
  statusLine.textContent = 'Готово.';
  if (params.has('run')) run();
}
setRunning(false);
start();
