// kel-check's CSV as a spreadsheet opens it: a class with Cyrillic names
// checked with --csv (a byte order mark, ";", decimal commas) and with
// --csv=plain, each read back by SheetJS, the library behind many
// spreadsheet imports; the cells must be the names and verdicts as written.
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";
import XLSX from "xlsx";

const kelCheck = process.argv[2];
const top = mkdtempSync(join(tmpdir(), "kel-spreadsheet-"));
try {
  const tests = join(top, "сумма");
  mkdirSync(tests);
  writeFileSync(join(tests, "тест1.in"), "2\n3\n");
  writeFileSync(join(tests, "тест1.out"), "Сумма: 5\n");
  writeFileSync(join(tests, "тест2.in"), "2\n2\n");
  writeFileSync(join(tests, "тест2.out"), "Сумма: 4\n");
  const group = join(top, "класс");
  const students = {
    "Иванов": 'запрос(a)\nзапрос(b)\nвывод("Сумма: ",a+b)\n',
    "Петрова; Анна": 'запрос(a)\nзапрос(b)\nвывод("Сумма: ",a*b)\n',
  };
  for (const [name, program] of Object.entries(students)) {
    mkdirSync(join(group, name), { recursive: true });
    writeFileSync(join(group, name, "сумма.kel"), program);
  }

  const run = (format) => {
    try {
      return execFileSync(kelCheck, [format, "--tests", tests, group], { env: { ...process.env, LC_ALL: "C.UTF-8" } });
    } catch (e) {
      assert.equal(e.status, 1, String(e.stderr));  // one student is wrong
      return e.stdout;
    }
  };
  // The spreadsheet form is opened from its bytes, as a double click does
  // (the byte order mark is what makes them UTF-8); the plain form, which
  // has none, as a script reads it, from UTF-8 text.
  const rowsOf = (bytes, format) => {
    const book = format === "--csv" ? XLSX.read(bytes, { type: "buffer", raw: true })
                                    : XLSX.read(bytes.toString("utf8"), { type: "string", raw: true });
    const sheet = book.Sheets[book.SheetNames[0]];
    return XLSX.utils.sheet_to_json(sheet, { header: 1, raw: false, defval: "" });
  };

  for (const format of ["--csv", "--csv=plain"]) {
    const bytes = run(format);
    assert.equal(bytes.subarray(0, 3).toString("hex") === "efbbbf", format === "--csv", format);
    const rows = rowsOf(bytes, format);
    assert.equal(rows.length, 3, `${format}: ${JSON.stringify(rows)}`);
    const wrong = 'неверно: строка 1: ожидалось "Сумма: 5", получено "Сумма: 6"';
    if (format === "--csv") {
      assert.deepEqual(rows[0], ["программа", "тест1", "тест1, с", "тест2", "тест2, с", "верно", "всего", "баллы", "из", "%"]);
      assert.deepEqual([rows[1][0], rows[1][1], rows[1][3], rows[1][5], rows[1][6]], ["Иванов", "верно", "верно", "2", "2"]);
      assert.deepEqual([rows[2][0], rows[2][1], rows[2][3], rows[2][9]], ["Петрова; Анна", wrong, "верно", "50"]);
      // A time is a number in the spreadsheet's own form, with a decimal comma.
      assert.match(String(rows[1][2]), /^\d+,\d\d$/);
    } else {
      assert.deepEqual(rows[0], ["программа", "тест1", "тест2", "верно", "всего"]);
      assert.deepEqual(rows[1], ["Иванов", "верно", "верно", "2", "2"]);
      assert.deepEqual(rows[2], ["Петрова; Анна", wrong, "верно", "1", "2"]);
    }
  }
  console.log("kel-check's CSV reads back with its Cyrillic names and verdicts intact, in both forms");
} finally {
  rmSync(top, { recursive: true, force: true });
}
