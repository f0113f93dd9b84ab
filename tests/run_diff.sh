#!/usr/bin/env bash
# run_diff.sh ZR_RUN JAVA CLASSDIR MAIN [ARGS...]: runs one program (with
# ARGS) on this VM and on the JDK over the same class files; their outputs
# and exit statuses must agree (the runner keeps the VM's own log lines on
# standard error). ZR_RUN_OPTS, if set, goes to zr_run before its operands;
# ZR_JAVA_OPTS, if set, to the JDK before its own.
set -u
zr_run=$1 java=$2 dir=$3 main=$4
shift 4
ours=$(mktemp) theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT

"$zr_run" ${ZR_RUN_OPTS:-} "$dir" "$main" "$@" > "$ours" 2>/dev/null
ours_rc=$?
"$java" ${ZR_JAVA_OPTS:-} -Xshare:auto -cp "$dir" "$main" "$@" > "$theirs" 2>/dev/null
theirs_rc=$?

if ! diff -u --label "java $main" --label "zr_run $main" "$theirs" "$ours"; then
  echo "output differs"
  exit 1
fi
if [ "$ours_rc" -ne "$theirs_rc" ]; then
  echo "exit status differs: java $theirs_rc, zr_run $ours_rc"
  exit 1
fi
echo "$(wc -l < "$ours") lines agree"
