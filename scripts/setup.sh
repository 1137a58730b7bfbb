#!/usr/bin/env bash
# Installs what scripts/test.sh needs besides cargo on Debian or Ubuntu, when it is missing:
# CMake, a C++ compiler, GoogleTest, Google Benchmark and clang. Runs apt-get directly as
# root and through sudo otherwise; when it cannot, it stops and names the command to run.
set -euo pipefail

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v c++ >/dev/null || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v clang++ >/dev/null || need+=(clang)
[ ${#need[@]} -eq 0 ] && exit 0

install="apt-get update && apt-get install -y ${need[*]}"
cannot() {
  echo "setup: the tests need ${need[*]}: $1" >&2
  exit 1
}
command -v apt-get >/dev/null ||
  cannot "there is no apt-get here, install them with the system's package manager"
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env)
  command="$install"
elif command -v sudo >/dev/null; then
  as_root=(sudo env)
  command="sudo sh -c '$install'"
else
  cannot "install them as root with: su -c '$install'"
fi

echo "== setup: installing ${need[*]}"
if ! { "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
       "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"; } >/dev/null; then
  cannot "installing them failed (messages above); install them with: $command"
fi
