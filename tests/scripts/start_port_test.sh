#!/usr/bin/env bash
# The start script on a taken port stops with the reason; with port 0 its controller takes a free
# one and names it. Arguments: the source folder and the build folder.
set -uo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
holder=""
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" OXR_START_UNTIL=controller OXR_BUILD_DIR="$build_dir"
# A controller of "another user" holds a free port.
exec {from_holder}< <(exec "$build_dir/virtual-controller" --port 0)
holder=$!
read -r -u "$from_holder" line
taken="${line#port }"
[ -n "$taken" ] || { echo "the holding controller did not start: $line"; exit 1; }

if OXR_CONTROLLER_PORT="$taken" "$source_dir/scripts/start" >"$work/out" 2>"$work/err"; then
  echo "the start script carried on on the taken port $taken:"; cat "$work/out" "$work/err"; exit 1
fi
grep -q "cannot listen on 127.0.0.1:$taken" "$work/err" || { echo "no reason given:"; cat "$work/err"; exit 1; }
grep -q "Address already in use" "$work/err" || { echo "the controller's reason is missing:"; cat "$work/err"; exit 1; }

OXR_CONTROLLER_PORT=0 "$source_dir/scripts/start" >"$work/out" 2>"$work/err" || {
  echo "the start script failed on a free port:"; cat "$work/out" "$work/err"; exit 1; }
grep -Eq "listens on 127\.0\.0\.1:[1-9][0-9]*\.$" "$work/out" || { echo "no port named:"; cat "$work/out"; exit 1; }
echo "ok"
