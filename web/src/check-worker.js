// The worker of the Проверка tab: kel-check's module (kel-check.js), the
// dropped files put into its own files, kel-check run on them. A child's
// time limit is raised by the page's timer, as for a run of the editor.
import { fileOf, putFiles, runCheck } from './check-core.js';

let module = null;

const kelHost = {
  armTimeLimit: (ms, reached) => postMessage({
    type: 'timeLimit', ms, reached, child: Atomics.load(new Uint32Array(module.wasmMemory.buffer), module._kel_check_child_count() >> 2),
  }),
  report: () => {},
  read: () => null,
  waitOutput: () => {},
};

onmessage = async ({ data: message }) => {
  try {
    if (message.type === 'start') {
      importScripts(message.core);
      // eslint-disable-next-line no-undef
      module = await createKelCheck({ kelHost, locateFile: (name) => new URL(name, message.core).href });
      postMessage({
        type: 'ready', memory: module.wasmMemory.buffer, flag: module._kel_interrupt_flag(),
        childCount: module._kel_check_child_count(),
      });
    } else if (message.type === 'check') {
      putFiles(module, '/check', message.files);
      module.FS.chdir('/check');
      const report = message.report ? ['--report', 'отчёт.html'] : [];
      const result = runCheck(module, [...message.options, ...report, '--tests', message.tests, ...message.programs]);
      if (message.report) result.report = fileOf(module, '/check/отчёт.html');
      postMessage({ type: 'checked', ...result });
    }
  } catch (error) {
    postMessage({ type: 'checked', status: 2, out: '', err: `kel-check: ${error && error.message ? error.message : error}\n` });
  }
};
