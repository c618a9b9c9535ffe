# The stages of a long run (scripts/test, .ci/run), sourced by them: each
# stage writes its whole output to build/logs/NAME.log and shows one summary
# line; "finish" ends the run with the summary of every stage.
#   source scripts/stages.sh
#   stage "release tests" ctest --preset release
#   finish 0
# Needs $top, the top of the sources.
logs=$top/build/logs
mkdir -p "$logs"
summary=()
tests_passed=0
tests_failed=0
# continue_totals: a run of stages after scripts/test (.ci/run) goes on
# counting from the totals scripts/test ended with.
continue_totals() {
  [ -f "$logs/totals" ] && read -r tests_passed tests_failed <"$logs/totals"
  return 0
}

# stage NAME COMMAND...: runs one stage with its output in build/logs/NAME.log
# and records its summary line. The line is the stage's own last summary
# (ctest's "tests passed" line, or a line the command prints beginning with
# "summary: "), else "done". On failure it shows what failed and ends the run.
stage() {
  local name=$1 log="$logs/${1// /-}.log" start=$SECONDS result=0 line
  shift
  echo "== $name (log: build/logs/$(basename "$log")) =="
  "$@" >"$log" 2>&1 || result=$?
  line=$(grep -a -E '^[0-9]+% tests passed|^summary: ' "$log" | tail -1 | sed 's/^summary: //') || true
  count_tests "$log"
  if [ "$result" -eq 0 ]; then
    line="ok: ${line:-done}"
  else
    line="FAILED: ${line:-exit status $result}"
  fi
  line="$name: $line ($((SECONDS - start)) s)"
  summary+=("$line")
  echo "$line"
  if [ "$result" -ne 0 ]; then
    show_failure "$log"
    finish 1
  fi
}

# show_failure LOG: the failing tests' output (ctest's outputOnFailure
# sections and its list of failed tests), or the end of the log.
show_failure() {
  local log=$1
  echo "---- what failed (the whole output is in $log) ----"
  if grep -a -q 'The following tests FAILED' "$log"; then
    # ctest shows a failed test's output after its result line, up to the
    # next test's line; the first 300 lines of those, then ctest's list.
    awk '/^ *Start +[0-9]+:|^ *[0-9]+\/[0-9]+ Test +#|The following tests FAILED/ { showing = 0 }
         /^ *[0-9]+\/[0-9]+ Test +#.*(\*\*\*|Failed|Timeout|Exception)/ { showing = 1 }
         showing' "$log" | head -300
    sed -n '/The following tests FAILED/,$p' "$log"
  else
    tail -60 "$log"
  fi
}

# count_tests LOG: adds the stage's ctest counts ("N tests failed out of M")
# to the totals that finish shows.
count_tests() {
  local counts failed total
  counts=$(grep -a -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1) || true
  [ -n "$counts" ] || return 0
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$counts")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$counts")
  tests_failed=$((tests_failed + failed))
  tests_passed=$((tests_passed + total - failed))
}

finish() {  # finish STATUS: the summary of every stage run, then the end
  echo
  echo "== summary =="
  printf '%s\n' "${summary[@]}"
  if [ $((tests_passed + tests_failed)) -gt 0 ]; then
    echo "tests: $tests_passed passed, $tests_failed failed"
  fi
  echo "$tests_passed $tests_failed" >"$logs/totals"
  if [ "$1" -eq 0 ]; then
    echo "All tests passed."
  else
    echo "The tests failed; the logs are in build/logs/."
  fi
  exit "$1"
}

