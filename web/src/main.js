// The page: the editor, the console pane, the debugger and the buttons,
// around the worker that runs the core.
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import {
  EditorState, Prec, RangeSet, StateEffect, StateField,
} from '@codemirror/state';
import {
  Decoration, EditorView, GutterMarker, drawSelection, gutterLineClass, highlightActiveLine, highlightActiveLineGutter,
  WidgetType, keymap, lineNumbers,
} from '@codemirror/view';
import { tags } from '@lezer/highlight';

import {
  INPUT_ENDED, INPUT_LENGTH, INPUT_NONE, INPUT_READY, INPUT_STATE, INPUT_STOP, channelViews, ringViews, takeOutput,
} from './channel.js';
import { kelLanguage } from './kel-language.js';
import { saved, share } from './storage.js';

const $ = (id) => document.getElementById(id);
const consolePane = $('console');
const typeIn = $('typein');
const statusLine = $('status');

// --- The editor: the mark on the line a report names, the line about to
// run in the debugger, the breakpoints on the line numbers ------------------

function lineMark(className) {
  const mark = StateEffect.define();
  const decoration = Decoration.line({ class: className });
  const field = StateField.define({
    create: () => Decoration.none,
    update(marks, tr) {
      for (const e of tr.effects) {
        if (e.is(mark)) {
          if (e.value === 0 || e.value > tr.state.doc.lines) return Decoration.none;
          return Decoration.set([decoration.range(tr.state.doc.line(e.value).from)]);
        }
      }
      return tr.docChanged ? Decoration.none : marks.map(tr.changes);
    },
    provide: (f) => EditorView.decorations.from(f),
  });
  return { mark, field };
}
const errorLine = lineMark('cm-error-line');
const currentLine = lineMark('cm-current-line');

// The hints about the error, under the line it names: { line, texts }.
const lineHints = StateEffect.define();
class HintWidget extends WidgetType {
  constructor(texts) { super(); this.texts = texts; }
  eq(other) { return other.texts.join('\n') === this.texts.join('\n'); }
  toDOM() { return Object.assign(document.createElement('div'), { className: 'cm-line-hint', textContent: this.texts.join('\n') }); }
}
const hintsUnderLine = StateField.define({
  create: () => Decoration.none,
  update(widgets, tr) {
    for (const e of tr.effects) {
      if (!e.is(lineHints)) continue;
      const { line, texts } = e.value;
      if (line === 0 || line > tr.state.doc.lines || texts.length === 0) return Decoration.none;
      const widget = Decoration.widget({ widget: new HintWidget(texts), block: true, side: 1 });
      return Decoration.set([widget.range(tr.state.doc.line(line).to)]);
    }
    return tr.docChanged ? Decoration.none : widgets.map(tr.changes);
  },
  provide: (f) => EditorView.decorations.from(f),
});

const toggleBreakpoint = StateEffect.define();
const breakpointMarker = new (class extends GutterMarker {
  elementClass = 'cm-breakpoint';
})();
const breakpoints = StateField.define({
  create: () => RangeSet.empty,
  update(set, tr) {
    set = set.map(tr.changes);
    for (const e of tr.effects) {
      if (!e.is(toggleBreakpoint)) continue;
      let on = false;
      set.between(e.value, e.value, () => { on = true; });
      set = on ? set.update({ filter: (from) => from !== e.value }) : set.update({ add: [breakpointMarker.range(e.value)] });
    }
    return set;
  },
  provide: (f) => gutterLineClass.from(f),
});
function breakpointLines() {
  const lines = [];
  const state = editor.state;
  state.field(breakpoints).between(0, state.doc.length, (from) => { lines.push(state.doc.lineAt(from).number); });
  return lines;
}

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
      // Ahead of the editor's own Enter, so that Ctrl+Enter only runs.
      Prec.highest(keymap.of([
        { key: 'Mod-Enter', run: () => { run(); return true; } },
        { key: 'F9', run: () => { run(); return true; } },
      ])),
      lineNumbers({
        domEventHandlers: {
          mousedown(view, line) {
            view.dispatch({ effects: toggleBreakpoint.of(line.from) });
            return true;
          },
        },
      }),
      breakpoints, highlightActiveLineGutter(), highlightActiveLine(), history(), drawSelection(),
      keymap.of([...defaultKeymap, ...historyKeymap, indentWithTab]),
      kelLanguage, syntaxHighlighting(kelHighlight), errorLine.field, currentLine.field, hintsUnderLine,
      EditorView.updateListener.of((update) => { if (update.docChanged) edited(); }),
      EditorView.theme({ '&': { height: '100%' }, '.cm-scroller': { fontFamily: 'var(--mono)' } }),
    ],
  }),
});
window.kelEditor = editor;
performance.mark('kel-editor-ready');

// --- The program in the editor and where it is kept -------------------------

// What the editor holds: its key in the browser's storage (storage.js), its
// file name, and the text it was opened with.
let documentKey = '';
let fileName = 'программа.kel';
let openedText = '';
const programText = () => editor.state.doc.toString();
const isEdited = () => programText() !== openedText;

function setProgram(text, name, key, { keep = true, opened = null } = {}) {
  editor.dispatch({
    changes: { from: 0, to: editor.state.doc.length, insert: text },
    effects: [errorLine.mark.of(0), currentLine.mark.of(0)],
  });
  documentKey = key;
  fileName = name;
  openedText = saved.openedText(key) ?? opened ?? text;
  $('filename').textContent = name;
  if (keep) saved.opened(key, name, text);
  showRecent();
}

let saveTimer = 0;
function edited() {
  if (!documentKey) return;
  clearTimeout(saveTimer);
  saveTimer = setTimeout(saveNow, 300);
}
function saveNow() {
  clearTimeout(saveTimer);
  if (documentKey && (isEdited() || saved.text(documentKey) !== null)) saved.store(documentKey, fileName, programText(), openedText);
}
addEventListener('pagehide', saveNow);
addEventListener('beforeunload', saveNow);
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') saveNow(); });

function showRecent() {
  const menu = $('recent');
  menu.replaceChildren(new Option('—', ''));
  for (const { key, name } of saved.recent()) menu.append(new Option(name, key));
  menu.value = saved.recent().some((r) => r.key === documentKey) ? documentKey : '';
}

// Asks before the editor's edited text gives way to another (it stays kept
// in the browser, under "Недавние"). Resolves true to go on.
function askToReplace(what) {
  if (!isEdited()) return Promise.resolve(true);
  const dialog = $('ask');
  $('ask-text').textContent = `Программа «${fileName}» изменена. Открыть вместо неё ${what}? `
    + 'Изменённый текст сохранён в браузере и останется в списке «Недавние».';
  dialog.showModal();
  document.body.dataset.asking = '1';
  return new Promise((resolve) => {
    const answer = (yes) => {
      dialog.close();
      delete document.body.dataset.asking;
      $('ask-yes').onclick = null;
      $('ask-no').onclick = null;
      resolve(yes);
    };
    $('ask-yes').onclick = () => answer(true);
    $('ask-no').onclick = () => answer(false);
    dialog.oncancel = () => answer(false);
  });
}

// --- The console pane --------------------------------------------------------

// Like a terminal's scrollback, the pane keeps the last lines, so that a
// program that writes for ever does not slow the page down; older lines
// go whole, and the pane says how many. The whole output of the run is
// kept for the download (up to a limit).
const kPaneLines = 2000;
const kPaneCharacters = 1 << 16;
const kKeptBytes = 64 << 20;
let paneLines = 0;
let paneCharacters = 0;
let hiddenLines = 0;
let shownAny = false;
let whole = []; // the bytes of the run's console, as they came
let wholeBytes = 0;
function keep(bytes) {
  if (wholeBytes >= kKeptBytes) return;
  whole.push(bytes);
  wholeBytes += bytes.length;
}
let scrollPending = false;

const newlines = (text) => {
  let n = 0;
  for (let i = text.indexOf('\n'); i >= 0; i = text.indexOf('\n', i + 1)) ++n;
  return n;
};

function show(text, kind) {
  if (!text) return;
  if (!shownAny) {
    shownAny = true;
    performance.mark('kel-first-output');
    $('download').disabled = false;
  }
  // A piece longer than the pane keeps: the pane empties, and only the
  // piece's last lines are shown.
  const lines = newlines(text);
  if (lines > kPaneLines || text.length > kPaneCharacters) {
    let cut = text.length;
    for (let n = 0; n < kPaneLines && cut > 0; ++n) cut = text.lastIndexOf('\n', cut - 1);
    cut = Math.max(cut, text.length - kPaneCharacters);
    cut = text.indexOf('\n', cut) + 1 || cut;
    hiddenLines += paneLines + newlines(text.slice(0, cut));
    clearPane();
    text = text.slice(cut);
  }
  const node = kind ? Object.assign(document.createElement('span'), { className: kind, textContent: text })
    : document.createTextNode(text);
  node.kelLines = newlines(text);
  consolePane.insertBefore(node, typeIn);
  paneLines += node.kelLines;
  paneCharacters += text.length;
  trimPane();
  $('trimmed').hidden = hiddenLines === 0;
  $('trimmed').textContent = `… начало вывода не показано (${hiddenLines} строк)`;
  // Scrolled once a frame: reading the height lays the pane out.
  if (!scrollPending) {
    scrollPending = true;
    requestAnimationFrame(() => {
      scrollPending = false;
      consolePane.scrollTop = consolePane.scrollHeight;
    });
  }
}
// The oldest lines go whole until the pane holds no more than it keeps: at
// most one cut into a piece, the pieces before it removed.
function trimPane() {
  while (paneLines > kPaneLines || paneCharacters > kPaneCharacters) {
    const oldest = $('trimmed').nextSibling;
    if (oldest === typeIn) break;
    const text = oldest.textContent;
    let cut = 0;
    for (let n = Math.min(paneLines - kPaneLines, oldest.kelLines); n > 0; --n) cut = text.indexOf('\n', cut) + 1;
    if (paneCharacters - cut > kPaneCharacters) cut = text.indexOf('\n', paneCharacters - kPaneCharacters - 1) + 1 || text.length;
    // A piece with no line end begins the oldest line, which goes.
    if (cut === 0 && oldest.kelLines === 0) cut = text.length;
    if (cut === 0) break;
    const dropped = cut >= text.length ? oldest.kelLines : newlines(text.slice(0, cut));
    hiddenLines += dropped;
    paneLines -= dropped;
    paneCharacters -= cut;
    if (cut >= text.length) {
      consolePane.removeChild(oldest);
    } else {
      oldest.textContent = text.slice(cut);
      oldest.kelLines -= dropped;
    }
  }
}
function clearPane() {
  while ($('trimmed').nextSibling !== typeIn) consolePane.removeChild($('trimmed').nextSibling);
  paneLines = 0;
  paneCharacters = 0;
}
function clearConsole() {
  clearPane();
  hiddenLines = 0;
  $('trimmed').hidden = true;
  whole = [];
  wholeBytes = 0;
  shownAny = false;
  $('download').disabled = true;
}

// Standard error as the terminal shows it, the trace's lines in their own
// colour ("  12 | строка", "       x = 5", indented as the line is).
let errorTail = '';
function showError(text) {
  const lines = (errorTail + text).split(/(?<=\n)/);
  errorTail = lines.at(-1).endsWith('\n') ? '' : lines.at(-1);
  for (const line of lines) {
    if (line.startsWith('Подсказка: ') && line.endsWith('\n')) {
      addHint(line.slice('Подсказка: '.length, -1));
      continue;
    }
    const trace = /^ *\d+ \| /.test(line) || /^ {7}/.test(line);
    show(line, trace ? 'trace' : 'stderr');
  }
}

// Hints go beside the console, not into it; those that follow the error
// line (null until it has come) go under the line the error names as well.
let hintsAfterError = null;
function addHint(text) {
  $('hints').hidden = false;
  $('hint-list').appendChild(Object.assign(document.createElement('li'), { textContent: text }));
  hintsAfterError?.push(text);
}
function clearHints() {
  $('hints').hidden = true;
  $('hint-list').replaceChildren();
  hintsAfterError = null;
}

$('download').addEventListener('click', () => {
  const blob = new Blob(whole, { type: 'text/plain;charset=utf-8' });
  const link = Object.assign(document.createElement('a'), {
    href: URL.createObjectURL(blob), download: `${fileName.replace(/\.kel$/i, '')}-вывод.txt`,
  });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// --- The worker and a run ----------------------------------------------------

let worker = null;
let channel = null;
let stopFlag = null; // the word of the module's memory that Stop sets
let outputRing = null; // the console's output in the module's memory
let running = false;
let debugging = false; // the run is the debugger's, paused or going on
let debugGoing = false; // it goes on (a step, or on to a breakpoint)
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
let decoders = [new TextDecoder(), new TextDecoder()];
// Of more bytes than the pane could show, only the last lines are decoded
// (a fast writer gives megabytes at a time): the pane empties, and the lines
// before go uncounted into the trim line's number.
function tailOf(stream, bytes) {
  if (bytes.length <= 4 * kPaneCharacters) return bytes;
  let start = bytes.indexOf(10, bytes.length - 4 * kPaneCharacters) + 1;
  if (start === 0) start = bytes.length - 4 * kPaneCharacters;
  while (start < bytes.length && (bytes[start] & 0xc0) === 0x80) ++start;
  let lines = 0;
  for (let i = 0; i < start; ++i) lines += bytes[i] === 10 ? 1 : 0;
  hiddenLines += paneLines + lines;
  clearPane();
  decoders[stream] = new TextDecoder();
  return bytes.subarray(start);
}
function drain() {
  const pieces = takeOutput(outputRing);
  let taken = 0;
  for (const [stream, bytes] of pieces ?? []) {
    taken += bytes.length;
    keep(bytes);
    const text = decoders[stream].decode(tailOf(stream, bytes), { stream: true });
    if (stream) {
      showError(text);
    } else {
      show(text);
      if (text.includes('Ошибка в строке ')) hintsAfterError = [];
    }
  }
  if (running && taken >= outputRing.bytes.length / 4) soon.port2.postMessage(0);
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
    // The hints about the error come before the report, through the ring.
    drain();
    reportedLine = data.line;
    editor.dispatch({ effects: [errorLine.mark.of(data.line), lineHints.of({ line: data.line, texts: hintsAfterError ?? [] })] });
    if (data.line > 0) scrollToLine(data.line);
  } else if (data.type === 'failure') {
    drain();
    keep(new TextEncoder().encode(data.text));
    showError(data.text);
  } else if (data.type === 'timeLimit') {
    // --time-limit: what the tick does natively, the page's timer does here.
    const run = runNumber;
    setTimeout(() => {
      if (!running || run !== runNumber) return;
      Atomics.store(stopFlag.words, data.reached >> 2, 2); // Limit::Time of interp/platform/diagnostics.h
      stop();
    }, data.ms);
  } else if (data.type === 'paused') {
    drain();
    debugGoing = false;
    showPaused(data.state);
    setRunning(true);
  } else if (data.type === 'end') {
    drain();
    for (const [stream, decoder] of decoders.entries()) {
      const rest = decoder.decode();
      if (stream) showError(rest);
      else show(rest);
    }
    clearInterval(poll);
    running = false;
    debugging = false;
    debugGoing = false;
    typedLines = [];
    delete document.body.dataset.waiting;
    delete document.body.dataset.paused;
    editor.dispatch({ effects: currentLine.mark.of(0) });
    $('debug-line').textContent = 'программа завершена';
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
      typeIn.focus();
    }
  } else if (data.type === 'opened') {
    opened?.(data.text);
    opened = null;
  }
}

function scrollToLine(line) {
  const at = editor.state.doc.line(Math.min(line, editor.state.doc.lines)).from;
  editor.dispatch({ effects: EditorView.scrollIntoView(at, { y: 'center' }) });
}

function setRunning(on) {
  document.body.classList.toggle('running', on);
  $('run').disabled = on;
  $('stop').disabled = !on;
  $('open').disabled = on;
  $('examples').disabled = on;
  $('recent').disabled = on;
  $('step').disabled = on && (!debugging || debugGoing);
  $('continue').disabled = on && (!debugging || debugGoing);
  $('pause').disabled = !(debugging && debugGoing);
  typeIn.disabled = !on;
  if (on && !debugging) typeIn.focus();
}

// The words of the options field, as a shell splits a simple command line.
const optionWords = () => $('options').value.trim().split(/\s+/).filter(Boolean);

let runNumber = 0;
// A run of the editor's program; debug: the debugger's, paused before its
// first line ({ lines: 0 }) or going on at once to a breakpoint.
async function run(debug = null) {
  if (running) return;
  await coreReady;
  running = true;
  debugging = debug !== null;
  debugGoing = debugging;
  runNumber += 1;
  reportedLine = 0;
  clearConsole();
  decoders = [new TextDecoder(), new TextDecoder()];
  errorTail = '';
  previousStores = null;
  editor.dispatch({ effects: [errorLine.mark.of(0), currentLine.mark.of(0), lineHints.of({ line: 0, texts: [] })] });
  clearHints();
  Atomics.store(channel.words, INPUT_STATE, INPUT_NONE);
  typedLines = [];
  const seedText = $('seed').value.trim();
  const options = [...(/^\d+$/.test(seedText) ? ['--seed', seedText] : []), ...optionWords()];
  setRunning(true);
  statusLine.textContent = debugging ? 'Отладка…' : 'Программа работает…';
  delete document.body.dataset.status;
  poll = setInterval(drain, 15);
  worker.postMessage({
    type: 'run', program: new TextEncoder().encode(programText()),
    halt: $('edition').value === 'kel-halt', options, debug,
  });
}

// Stop, as Ctrl-C at a terminal: the run notices it before its next line,
// or at once while it waits for input. (The time limit ends a run the same
// way, with its reason set.) A paused run goes on to notice it.
function stop() {
  if (!running || !stopFlag) return;
  Atomics.or(stopFlag.words, stopFlag.index, 1); // kInterruptDue of interp/platform/process.h
  Atomics.store(channel.words, INPUT_STATE, INPUT_STOP);
  Atomics.notify(channel.words, INPUT_STATE);
  if (debugging && !debugGoing) goOn(1);
}

// --- The debugger ---------------------------------------------------------

function goOn(lines) {
  debugGoing = true;
  delete document.body.dataset.paused;
  setRunning(true);
  statusLine.textContent = lines === 1 ? 'Шаг…' : 'Выполняется до точки остановки…';
  worker.postMessage({ type: 'resume', lines, breakpoints: breakpointLines() });
}
function step() {
  if (!running) run({ lines: 0, breakpoints: [] });
  else if (debugging && !debugGoing) goOn(1);
}
function continueRun() {
  if (!running) run({ lines: Infinity, breakpoints: breakpointLines() });
  else if (debugging && !debugGoing) goOn(Infinity);
}
function pause() {
  if (debugging && debugGoing) worker.postMessage({ type: 'pause' });
}

const blockNames = { 1: 'если', 2: 'цикл от', 3: 'цикл', 4: 'пока' };
let previousStores = null;
// The paused run: the line about to run marked, every variable and array
// (the values changed since the last pause marked), the open blocks.
function showPaused(state) {
  document.body.dataset.paused = String(state.line);
  document.body.dataset.pauses = String(Number(document.body.dataset.pauses ?? 0) + 1);
  const inProgram = state.line >= 1 && state.line <= editor.state.doc.lines;
  editor.dispatch({ effects: currentLine.mark.of(inProgram ? state.line : 0) });
  if (inProgram) scrollToLine(state.line);
  $('debug-line').textContent = `перед строкой ${state.line}`;
  statusLine.textContent = `Пауза перед строкой ${state.line}. Шаг — выполнить её, Дальше — до точки остановки.`;
  const values = new Map();
  const rows = [];
  const changed = (key, value) => previousStores !== null && previousStores.get(key) !== value;
  const quoted = (string, value) => (string ? `"${value}"` : value);
  for (const v of state.variables) {
    const name = v.string ? `${v.name}$` : v.name;
    const value = quoted(v.string, v.value);
    values.set(name, value);
    const row = document.createElement('tr');
    row.className = changed(name, value) ? 'changed' : '';
    row.dataset.name = name;
    row.append(Object.assign(document.createElement('td'), { textContent: name }),
      Object.assign(document.createElement('td'), { textContent: value }));
    rows.push(row);
  }
  for (const a of state.arrays) {
    const name = a.string ? `${a.name}$` : a.name;
    const row = document.createElement('tr');
    row.dataset.name = name;
    const cell = document.createElement('td');
    cell.colSpan = 2;
    const details = document.createElement('details');
    details.open = openArrays.has(name);
    details.addEventListener('toggle', () => { if (details.open) openArrays.add(name); else openArrays.delete(name); });
    const list = document.createElement('ol');
    let anyChanged = false;
    a.elements.forEach((element, i) => {
      const key = `${name}(${a.low + i})`;
      const value = quoted(a.string, element);
      values.set(key, value);
      const item = Object.assign(document.createElement('li'), { textContent: `${key} = ${value}` });
      item.dataset.name = key;
      if (changed(key, value)) {
        item.className = 'changed';
        anyChanged = true;
      }
      list.append(item);
    });
    details.append(Object.assign(document.createElement('summary'), { textContent: `${name}(${a.low}..${a.high})` }), list);
    cell.append(details);
    row.className = anyChanged ? 'changed' : '';
    row.append(cell);
    rows.push(row);
  }
  $('variables').tBodies[0].replaceChildren(...rows);
  $('blocks').replaceChildren(...state.blocks.map((b) => {
    const text = b.line >= 1 && b.line <= editor.state.doc.lines ? editor.state.doc.line(b.line).text.trim() : '';
    return Object.assign(document.createElement('li'), {
      textContent: `${blockNames[b.kind] ?? '?'} — строка ${b.line}${text ? `: ${text}` : ''}`,
    });
  }));
  previousStores = values;
  $('debugger').hidden = false;
  performance.mark('kel-paused');
}
const openArrays = new Set();

$('step').addEventListener('click', step);
$('continue').addEventListener('click', continueRun);
$('pause').addEventListener('click', pause);

typeIn.addEventListener('input', () => { typeIn.style.width = `${Math.max(2, typeIn.value.length + 1)}ch`; });
typeIn.addEventListener('keydown', (e) => {
  if (!running) return;
  if (e.key === 'Enter') {
    e.preventDefault();
    const line = typeIn.value;
    typeIn.value = '';
    typeIn.style.width = '';
    keep(new TextEncoder().encode(line + '\n'));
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

// --- Files, examples, links ---------------------------------------------------

// The core reads the file (the encoding and line ends as kel takes them);
// resolves with the text the editor shows.
let opened = null;
async function fileTextOf(bytes, name) {
  await coreReady;
  return new Promise((resolve) => {
    opened = resolve;
    worker.postMessage({ type: 'open', bytes, name });
  });
}

$('open').addEventListener('click', () => $('file').click());
$('file').addEventListener('change', async () => {
  const file = $('file').files[0];
  $('file').value = '';
  if (!file || !(await askToReplace(`файл «${file.name}»`))) return;
  saveNow();
  const text = await fileTextOf(new Uint8Array(await file.arrayBuffer()), file.name);
  setProgram(text, file.name, `file:${file.name}`);
  $('examples').value = '';
});
$('save').addEventListener('click', () => {
  const blob = new Blob([programText()], { type: 'text/plain;charset=utf-8' });
  const link = Object.assign(document.createElement('a'), {
    href: URL.createObjectURL(blob), download: /\.kel$/i.test(fileName) ? fileName : `${fileName}.kel`,
  });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// An example as its file says, or as the student left it.
async function loadExample(name, response = fetch(`examples/${name}.kel`)) {
  const key = `example:${name}`;
  const kept = saved.text(key);
  const text = kept ?? await fileTextOf(new Uint8Array(await (await response).arrayBuffer()), `${name}.kel`);
  setProgram(text, `${name}.kel`, key);
  $('examples').value = name;
}
let shownExample = '';
// The menu names the example it shows; opened, it lists each with the whole
// first sentence of its description.
const exampleTitles = new Map();
function exampleLabels(whole) {
  for (const option of $('examples').options) {
    const title = exampleTitles.get(option.value);
    if (title) option.text = whole ? `${option.value} — ${title}` : option.value;
  }
}
for (const event of ['mousedown', 'focus', 'keydown']) $('examples').addEventListener(event, () => exampleLabels(true));
for (const event of ['change', 'blur']) $('examples').addEventListener(event, () => exampleLabels(false));
$('examples').addEventListener('change', async () => {
  const name = $('examples').value;
  if (!name) return;
  if (!(await askToReplace(`пример «${name}»`))) {
    $('examples').value = shownExample;
    return;
  }
  saveNow();
  await loadExample(name);
  shownExample = name;
});
$('recent').addEventListener('change', async () => {
  const key = $('recent').value;
  const entry = saved.recent().find((r) => r.key === key);
  if (!entry || key === documentKey) return;
  if (!(await askToReplace(`«${entry.name}»`))) {
    showRecent();
    return;
  }
  saveNow();
  setProgram(saved.text(key) ?? '', entry.name, key);
  shownExample = key.startsWith('example:') ? key.slice('example:'.length) : '';
  $('examples').value = shownExample;
});

$('share').addEventListener('click', async () => {
  const url = new URL(location.href);
  url.search = '';
  url.hash = await share.fragment({
    text: programText(), edition: $('edition').value, seed: $('seed').value.trim(), options: $('options').value.trim(),
  });
  $('sharebar').hidden = false;
  $('share-url').value = url.href;
  $('share-url').select();
  try {
    await navigator.clipboard.writeText(url.href);
    $('share-note').textContent = 'скопирована';
  } catch {
    $('share-note').textContent = 'скопируйте её (Ctrl+C)';
  }
});

$('run').addEventListener('click', () => run());
$('stop').addEventListener('click', stop);
document.addEventListener('keydown', (e) => {
  if (e.key === 'F9' || (e.key === 'Enter' && e.ctrlKey)) {
    e.preventDefault();
    run();
  } else if (e.key === 'F10') {
    e.preventDefault();
    step();
  } else if (e.key === 'F8') {
    e.preventDefault();
    continueRun();
  }
});

async function start() {
  const { params, shared, example: wanted, exampleFile } = window.kelStart;
  const examples = await (await window.kelStart.examples).json();
  for (const { name, title } of examples) {
    exampleTitles.set(name, title);
    $('examples').append(Object.assign(new Option(name, name), { title }));
  }
  try {
    await coreReady;
  } catch {
    statusLine.textContent = location.protocol === 'file:'
      ? 'Браузер не даёт странице, открытой как файл, запустить kel: откройте её через веб-сервер (http://localhost или https).'
      : 'Браузер не дал странице общую память (SharedArrayBuffer): он не пустил её служебный обработчик '
        + '(service worker), например в приватном окне. Откройте страницу в обычном окне.';
    $('run').disabled = true;
    $('step').disabled = true;
    $('continue').disabled = true;
    return;
  }
  // The page is ready once its first program is shown: a program typed
  // or set before that would be replaced by it.
  try {
    if (/^\d+$/.test(params.get('seed') ?? '')) $('seed').value = params.get('seed');
    if (params.has('options')) $('options').value = params.get('options');
    const last = saved.last();
    if (shared) {
      // A shared program: shown as it came, kept only once it is edited, under
      // a key of its own (what the student keeps is left as it is).
      const link = await share.read(shared);
      $('edition').value = link.edition === 'kel-halt' ? 'kel-halt' : 'kel';
      $('seed').value = /^\d+$/.test(link.seed) ? link.seed : '';
      $('options').value = link.options;
      const key = `link:${share.key(location.hash)}`;
      setProgram(saved.text(key) ?? link.text, 'ссылка.kel', key, { keep: false, opened: link.text });
    } else if (!params.has('example') && last && saved.text(last.key) !== null) {
      setProgram(saved.text(last.key), last.name, last.key);
      shownExample = last.key.startsWith('example:') ? last.key.slice('example:'.length) : '';
      $('examples').value = shownExample;
    } else {
      const known = examples.some((e) => e.name === wanted);
      const example = known ? wanted : 'hello';
      await loadExample(example, known ? exampleFile : undefined);
      shownExample = example;
    }
    showRecent();
    statusLine.textContent = 'Готово.';
  } finally {
    document.body.dataset.ready = '1';
  }
  if (params.has('run')) run();
}
setRunning(false);
start();
