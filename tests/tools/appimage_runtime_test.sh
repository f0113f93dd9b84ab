#!/usr/bin/env bash
# The AppImage runtime over a small AppDir: each way of starting it runs
# AppRun with APPIMAGE, APPDIR and ARGV0 set and every argument passed,
# from a tree holding the AppDir's files (a symbolic link included); the
# temporary copy of extract-and-run is removed afterwards; a damaged image
# fails with a message rather than a crash.
#   appimage_runtime_test.sh RUNTIME
set -uo pipefail
runtime="$(realpath "$1")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p AppDir/usr/bin tmp
cat > AppDir/AppRun <<'APPRUN'
#!/bin/sh
echo "appdir=$APPDIR"
echo "appimage=$APPIMAGE"
echo "argv0=$ARGV0"
echo "args=$*"
echo "file=$(cat "$APPDIR/usr/bin/data")"
echo "link=$(readlink "$APPDIR/usr/bin/alias")"
APPRUN
chmod +x AppDir/AppRun
echo "payload" > AppDir/usr/bin/data
ln -s data AppDir/usr/bin/alias
mksquashfs AppDir fs.img -comp gzip -root-owned -noappend -quiet > /dev/null || exit 1
cat "$runtime" fs.img > test.AppImage
chmod +x test.AppImage
export TMPDIR="$work/tmp"
fail=0

expect() {  # expect WHAT OUTPUT LINE...
  local what="$1" out="$2"
  shift 2
  for line in "$@"; do
    grep -qxF -- "$line" <<< "$out" || { echo "$what: no line \"$line\" in:"; echo "$out"; fail=1; }
  done
}

common=("appimage=$work/test.AppImage" "argv0=./test.AppImage" "file=payload" "link=data")
out=$(./test.AppImage one "two words" 2>&1)
expect "mounted (or extracted without FUSE)" "$out" "args=one two words" "${common[@]}"
out=$(./test.AppImage --appimage-extract-and-run three 2>&1)
expect "--appimage-extract-and-run" "$out" "args=three" "${common[@]}"
out=$(APPIMAGE_EXTRACT_AND_RUN=1 ./test.AppImage four 2>&1)
expect "APPIMAGE_EXTRACT_AND_RUN=1" "$out" "args=four" "${common[@]}"
grep -q '^appdir=.*appimage_extracted_' <<< "$out" || { echo "extract-and-run did not run from a copy: $out"; fail=1; }
[ -z "$(ls tmp)" ] || { echo "left behind in TMPDIR: $(ls tmp)"; fail=1; }

./test.AppImage --appimage-extract > /dev/null 2>&1
[ "$(cat squashfs-root/usr/bin/data 2>/dev/null)" = payload ] && [ "$(readlink squashfs-root/usr/bin/alias)" = data ] &&
  [ -x squashfs-root/AppRun ] || { echo "--appimage-extract did not unpack the tree"; fail=1; }
[ "$(./test.AppImage --appimage-offset)" = "$(stat -c %s "$runtime")" ] || { echo "wrong offset"; fail=1; }

# A runtime with a file system cut off after its first bytes.
head -c $(( $(stat -c %s "$runtime") + 300 )) test.AppImage > cut.AppImage
chmod +x cut.AppImage
out=$(APPIMAGE_EXTRACT_AND_RUN=1 ./cut.AppImage 2>&1)
status=$?
if [ $status -eq 0 ] || [ $status -ge 128 ]; then echo "a damaged image ended with $status: $out"; fail=1; fi
exit $fail
