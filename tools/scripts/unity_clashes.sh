#!/usr/bin/env bash
# Lists every name clash the unity batches of the ci, asan and web builds
# could meet, not only those of today's batches: each library and program is
# compiled as a single batch (syntax only) in build/unity-check. A file named
# in a "redefinition" or "ambiguous" line goes into CLUTCH_UNITY_ALONE
# (CMakeLists.txt) or the list beside its target, or its name is made its own.
# The web front-end's own files (web/) are not native: its build shows theirs.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
dir="$CLUTCH_ROOT/build/unity-check"
cmake --preset ci -S "$CLUTCH_ROOT" -B "$dir" -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DCLUTCH_PCH=OFF >"$dir.log" 2>&1 ||
    { tail -n 30 "$dir.log" >&2; exit 1; }
python3 - "$dir/compile_commands.json" "${CLUTCH_BUILD_JOBS:-4}" <<'PY'
import json, re, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
units = [e for e in json.load(open(sys.argv[1])) if "/Unity/" in e["file"]]
def check(e):
    cmd = re.sub(r" -o \S+", "", e["command"]) + " -fsyntax-only"
    r = subprocess.run(cmd, shell=True, cwd=e["directory"], capture_output=True, text=True)
    return [l for l in r.stderr.splitlines() if "error:" in l and "defined but not used" not in l]
with ThreadPoolExecutor(int(sys.argv[2])) as pool:
    errors = sorted({l for found in pool.map(check, units) for l in found})
print("\n".join(errors) if errors else f"no clash in {len(units)} whole-target batches")
sys.exit(1 if errors else 0)
PY
