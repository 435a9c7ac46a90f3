#!/usr/bin/env bash
# Runs a compile through ccache (the first argument) with the paths that
# follow -Xclang made relative to the build folder, where every compile
# runs. CMake hands clang its precompiled header as
# `-Xclang -include -Xclang <absolute path>`; ccache makes the paths of the
# options it knows relative to its base folder, but passes what follows
# -Xclang as it stands, so the precompiled header, and through its bytes
# every object that uses it, would be keyed on the folder of the build. With
# the relative path, a build of the same tree in another folder gets the
# same precompiled header from the cache, and with it the test objects.
args=()
after_xclang=false
for arg in "$@"; do
  if $after_xclang && [[ "$arg" == "$PWD"/* ]]; then
    arg=${arg#"$PWD"/}
  fi
  after_xclang=false
  [[ "$arg" == -Xclang ]] && after_xclang=true
  args+=("$arg")
done
exec "${args[@]}"
