# Shared by ./play and ./test: install what is missing, then build.
# Sourced, not run.

CLUTCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Debian packages the native build and its tests need.
CLUTCH_NATIVE_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libsqlite3-dev libfmt-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
)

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

# Configures (once) and builds one CMake preset; extra arguments are targets.
clutch_build() {
    local preset="$1"; shift
    local dir="$CLUTCH_ROOT/build/$preset"
    if [ ! -f "$dir/build.ninja" ]; then
        clutch_log "configuring $preset"
        cmake --preset "$preset" -S "$CLUTCH_ROOT" >/dev/null || return 1
    fi
    clutch_log "building $preset"
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$dir" "${targets[@]}" || return 1
}
