# Sourced by ./check, ./play and the tools, from the repository root: the one way a build folder
# is made and brought up to date.
#
#   cmake_build [--via COMMAND] DIR [-DNAME=VALUE...] [-- BUILD ARGUMENT...]
#
# Configures DIR when it has no build yet, or when one of the options given is not what its
# cache holds (so a folder made before an option was added gets it), then builds it on every
# core with the build arguments given, e.g. --target korvanth. --via runs the configure step
# through a wrapper such as emcmake. Compiles through ccache where it is installed. Returns
# non-zero when either step fails.
cmake_build() {
    local via=()
    if [[ "${1:-}" == --via ]]; then
        via=("$2")
        shift 2
    fi
    local dir="$1"
    shift
    local options=()
    while (($# > 0)) && [[ "$1" != -- ]]; do
        options+=("$1")
        shift
    done
    (($# > 0)) && shift  # the --
    if command -v ccache >/dev/null; then
        compiler_cache
        if ((${#via[@]} > 0)); then
            export EM_COMPILER_WRAPPER=ccache  # em++ is a script: the cache goes round its compiler
        else
            options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        fi
    fi
    if ! cmake_configured "$dir" "${options[@]}"; then
        "${via[@]}" cmake -S . -B "$dir" "${options[@]}" || return 1
    fi
    cmake --build "$dir" -j"$(nproc)" "$@"
}

# ccache's settings for a build of this tree, unless the caller chose otherwise: paths under the
# tree are the same in any clone of it, and an object is taken whatever folder it was built in
# (its debugging information may then name another clone's folder).
compiler_cache() {
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
    export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
}

# The check build (build/check): ./check builds it, tests and benchmarks with warnings as errors;
# tools/record-games builds one target of it. The sanitizer build (build/asan) starts from the
# same options.
check_build_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTH_WERROR=ON -DKORVANTH_BENCH=ON)
check_build_packages=(libgtest-dev libbenchmark-dev)

# True when DIR has a cache that holds every -DNAME=VALUE given (other options are not checked).
cmake_configured() {
    local cache="$1/CMakeCache.txt" option name value
    shift
    [[ -f "$cache" ]] || return 1
    for option in "$@"; do
        [[ "$option" =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || continue
        name="${BASH_REMATCH[1]}"
        value="${BASH_REMATCH[3]}"
        awk -v key="$name" -v want="$value" '
            index($0, key ":") == 1 && substr($0, index($0, "=") + 1) == want { found = 1 }
            END { exit !found }' "$cache" || return 1
    done
}
