// The Проверка tab (check.html): a folder of tests and the programs (a
// folder, a folder of students' folders, or files), picked or dropped, are
// checked by kel-check inside the page (check-worker.js): the same table as
// `kel-check --tests ТЕСТЫ РАБОТЫ` run beside the two folders, the HTML
// report in a frame that runs no script, the CSV for a spreadsheet. Nothing
// leaves the browser.
const $ = (id) => document.getElementById(id);
const status = $('status');

let worker = null;
let shared = null;  // the module's memory, the flag word, the child count
let tests = null;   // { name, files: [{ path, bytes }] }
let programs = null;
let lastReport = '';
let busy = false;

// The files of a picked folder: their paths inside it begin with its name.
async function picked(input) {
  return Promise.all([...input.files].map(async (file) => ({
    path: file.webkitRelativePath || file.name, bytes: new Uint8Array(await file.arrayBuffer()),
  })));
}

// The files of what was dropped: folders walked through, each path from the
// dropped item's name.
async function dropped(items) {
  const files = [];
  const walk = async (entry, prefix) => {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      files.push({ path: prefix + entry.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await walk(child, `${prefix}${entry.name}/`);
      }
    }
  };
  for (const entry of [...items].map((item) => item.webkitGetAsEntry?.()).filter(Boolean)) await walk(entry, '');
  return files;
}

// What a set of files names on kel-check's command line: the one folder
// they are in, or each program file.
function operandsOf(files) {
  const tops = [...new Set(files.map((f) => f.path.split('/')[0]))];
  return files.every((f) => f.path.includes('/')) ? tops : files.map((f) => f.path);
}

function show(kind, files) {
  const set = { files, operands: operandsOf(files) };
  if (kind === 'tests') tests = set;
  else programs = set;
  $(`${kind}-chosen`).textContent = `${set.operands.join(', ')} (${files.length} файлов)`;
  const clash = tests && programs && programs.operands.some((name) => tests.operands.includes(name));
  status.textContent = clash ? 'У папки тестов и папки программ одно имя: переименуйте одну' : status.textContent;
  $('check').disabled = !(tests && programs && shared) || clash;
}

function words(text) {
  return text.split(/\s+/).filter(Boolean);
}

// One check: the table and the report, or the CSV.
function check({ csv = false } = {}) {
  if (busy) return Promise.resolve(null);
  busy = true;
  status.textContent = 'Проверка…';
  const options = [...words($('check-options').value), ...(csv ? ['--csv'] : [])];
  return new Promise((resolve) => {
    worker.onmessage = ({ data }) => {
      if (data.type === 'timeLimit') {
        // --time-limit of one child: raised by this timer, unless that child
        // has ended meanwhile.
        setTimeout(() => {
          const counts = new Uint32Array(shared.memory);
          if (Atomics.load(counts, shared.childCount >> 2) !== data.child) return;
          const view = new Int32Array(shared.memory);
          Atomics.store(view, data.reached >> 2, 2); // Limit::Time of interp/platform/diagnostics.h
          Atomics.or(view, shared.flag >> 2, 1);     // kInterruptDue of interp/platform/process.h
        }, data.ms);
        return;
      }
      if (data.type !== 'checked') return;
      busy = false;
      status.textContent = data.err ? data.err.trim() : `Готово, код ${data.status}`;
      resolve(data);
    };
    // Both sets side by side, as kel-check is run beside the two folders.
    worker.postMessage({
      type: 'check', files: [...tests.files, ...programs.files], options, report: !csv,
      tests: tests.operands[0], programs: programs.operands,
    });
  });
}

function download(name, bytes, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

$('check').addEventListener('click', async () => {
  const result = await check();
  if (!result) return;
  $('table').textContent = result.out;
  lastReport = result.report ?? '';
  $('report').srcdoc = lastReport;
  $('csv').disabled = false;
  $('report-download').disabled = !lastReport;
});
$('csv').addEventListener('click', async () => {
  const result = await check({ csv: true });
  if (result) download('журнал.csv', result.out, 'text/csv;charset=utf-8');
});
$('report-download').addEventListener('click', () => download('отчёт.html', lastReport, 'text/html;charset=utf-8'));

for (const [kind, input] of [['tests', 'tests'], ['programs', 'programs'], ['programs', 'program-files']]) {
  $(input).addEventListener('change', async () => show(kind, await picked($(input))));
}
for (const kind of ['tests', 'programs']) {
  const zone = $(`${kind}-drop`);
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', async (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    show(kind, await dropped(event.dataTransfer.items));
  });
}

worker = new Worker('check-worker.js');
worker.onmessage = ({ data }) => {
  if (data.type !== 'ready') return;
  shared = data;
  status.textContent = 'Выберите тесты и программы';
  $('check').disabled = !(tests && programs);
};
worker.postMessage({ type: 'start', core: new URL('kel-check.js', location.href).href });
