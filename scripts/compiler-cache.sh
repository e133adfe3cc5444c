# Sourced by the scripts that build: when ccache is there, every compiler call goes through it,
# with its cache outside the source tree (so that a fresh clone on the same machine, and the
# next CI run, reuse what an earlier build compiled). Paths are kept relative to the tree, so
# clones in other folders hit the same entries. TUNEWISE_CCACHE_DIR chooses another folder;
# TUNEWISE_CCACHE=0 builds without it.
if [ "${TUNEWISE_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${TUNEWISE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tunewise/ccache}"
  export CCACHE_BASEDIR
  CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  # The builds carry debug information, whose compile folder ccache would otherwise hash: a
  # clone in another folder could then reuse nothing.
  export CCACHE_NOHASHDIR=1
  # Read by CMake when a build folder is first configured.
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
