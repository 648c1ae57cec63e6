# Shared by ./play and ./test: install what is missing, then build.
# Sourced, not run.

CLUTCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Debian packages the native build and its tests need.
CLUTCH_NATIVE_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libsqlite3-dev libfmt-dev nlohmann-json3-dev libvorbis-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-openssl-dev libssl-dev ca-certificates libcpp-httplib-dev
)

# The fuzz preset's compiler and libFuzzer's runtime.
CLUTCH_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

clutch_log() { printf '==> %s\n' "$*" >&2; }

# Installs, with apt-get, only the packages that are not installed yet.
# Works as root, or as a user who may use sudo.
clutch_install() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing and there is no sudo to install them: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    clutch_log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # A fresh machine may have no package lists yet; try the install first.
    if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/clutch-apt.log 2>&1; then
        "${sudo[@]}" apt-get update -q >>/tmp/clutch-apt.log 2>&1 || true
        if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/clutch-apt.log 2>&1; then
            tail -n 20 /tmp/clutch-apt.log >&2
            echo "apt-get could not install: ${missing[*]} (full log: /tmp/clutch-apt.log)" >&2
            return 1
        fi
    fi
}

# Configures and builds one CMake preset; extra arguments are targets. The
# preset is applied each time (a few seconds), so a build folder made before
# the preset changed (another compiler, a new option) follows it.
clutch_build() {
    local preset="$1"; shift
    local dir="$CLUTCH_ROOT/build/$preset"
    [ -f "$dir/build.ninja" ] || clutch_log "configuring $preset"
    mkdir -p "$CLUTCH_ROOT/build"
    local log="$CLUTCH_ROOT/build/configure-$preset.log"
    cmake --preset "$preset" -S "$CLUTCH_ROOT" >"$log" 2>&1 || { tail -n 30 "$log" >&2; return 1; }
    # A new compiler wipes the cache, and the preset's other values with it:
    # a second pass sets them again.
    if grep -q 'require your cache to be deleted' "$log"; then
        cmake --preset "$preset" -S "$CLUTCH_ROOT" >"$log" 2>&1 || { tail -n 30 "$log" >&2; return 1; }
    fi
    clutch_log "building $preset"
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    # CLUTCH_BUILD_JOBS caps the jobs (ninja's default: every core and two).
    cmake --build "$dir" ${CLUTCH_BUILD_JOBS:+-j "$CLUTCH_BUILD_JOBS"} "${targets[@]}" || return 1
}

# What the browser build, its tests and its figures need besides the native
# packages (fmt and nlohmann_json headers come from those).
CLUTCH_WEB_PACKAGES=(
    emscripten python3 cmake ninja-build libfmt-dev nlohmann-json3-dev
    fonts-inter fonts-bebas-neue fonttools woff2 python3-brotli esbuild
)
# Tools that may also come from outside Debian's packages (a newer node
# brings its own npm): each is installed only when its command is missing.
CLUTCH_WEB_COMMANDS=(node:nodejs npm:npm chromium:chromium)

clutch_install_commands() {
    local missing=() pair
    for pair in "$@"; do
        command -v "${pair%%:*}" >/dev/null 2>&1 || missing+=("${pair#*:}")
    done
    [ ${#missing[@]} -eq 0 ] || clutch_install "${missing[@]}"
}

clutch_install_web() {
    clutch_install "${CLUTCH_WEB_PACKAGES[@]}" && clutch_install_commands "${CLUTCH_WEB_COMMANDS[@]}"
}

# Builds the page into build/web/www (Debian's emcc wants NODE_PATH). The
# page renders its sounds itself, from the synth compiled into the module.
clutch_build_web() {
    export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
    clutch_build web
}

# The browser tests' node modules, from the lock file, when they changed.
clutch_web_test_deps() {
    local dir="$CLUTCH_ROOT/web/tests"
    if [ ! -d "$dir/node_modules/playwright-core" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        clutch_log "installing the browser tests' node modules"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >&2) || return 1
    fi
}
