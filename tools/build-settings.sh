# Settings and helpers shared by the scripts in tools/ (sourced, not run).

# The usage of the script that sources this file: its heading comment (from its second line to
# the first line that is not a comment), without the comment marks.
# The script's own path, taken when this file is sourced: the script may change its folder later.
script_file="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
script_usage() {
  awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$script_file"
}

# An argument the script does not take: its usage on stderr, and exit status 2, before the
# script has done anything.
refuse_argument() {
  echo "$(basename "$0"): unknown argument: $1" >&2
  script_usage >&2
  exit 2
}

# "--help" or "-h" as the only argument: the usage on stdout, exit status 0.
answer_help() {
  if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
    script_usage
    exit 0
  fi
}

# For a script that takes no arguments: answers --help, refuses anything else.
take_no_arguments() {
  answer_help "$@"
  if [ $# -gt 0 ]; then refuse_argument "$1"; fi
}

# The compiler cache lets builds share what they compile alike (the benchmarks' own build, the
# examples' and the one that pip's installation test makes, whose library compiles as the
# optimised build's do), and later runs reuse it.
use_compiler_cache() {
  if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    # Without these the cache refuses every source compiled with a precompiled header (the
    # sanitizer build's): it cannot see the header's macros, and the header is always new.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  fi
}

# The optimised configuration of every target (library, tests, benchmarks, examples) in
# build/optimised, with warnings as errors; one definition, so that no script reconfigures it
# another way and makes the next one rebuild everything. Each script builds the targets it needs.
optimised_build=build/optimised
configure_optimised_build() {
  cmake -S . -B "$optimised_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORIUM_BUILD_TESTS=ON \
    -DVELORIUM_BUILD_BENCH=ON -DVELORIUM_BUILD_EXAMPLES=ON -DVELORIUM_WARNINGS_AS_ERRORS=ON >/dev/null
}
