#!/usr/bin/env bash
# Builds varnsight-cli.exe for 64-bit Windows and packs it, with a short
# README.txt, into build/varnsight-cli-<version>-windows-x64.zip. The C and
# C++ runtimes, winpthread and zlib are linked in: the .exe needs no DLL.
#
#   tools/package-windows.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The build tools/test-windows.sh tests, so the packed program is the tested one.
build="$root/build/windows"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target varnsight-cli

# The version as CMake's project() states it.
version=$(sed -n 's/^#define VARNSIGHT_VERSION "\(.*\)"$/\1/p' "$build/generated/VarnsightVersion.h")
[ -n "$version" ] || { echo "no version in $build/generated/VarnsightVersion.h" >&2; exit 1; }
name="varnsight-cli-$version-windows-x64"

# Nothing but system DLLs may be needed.
x86_64-w64-mingw32-strip -o "$build/varnsight-cli.exe" "$build/cli/varnsight-cli.exe"
needed=$(x86_64-w64-mingw32-objdump -p "$build/varnsight-cli.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
for dll in $needed; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | ws2_32.dll | api-ms-win-*) ;;
    *) echo "varnsight-cli.exe needs $dll, which Windows does not have" >&2; exit 1 ;;
  esac
done

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage"
cp "$build/varnsight-cli.exe" "$stage/"
sed 's/$/\r/' >"$stage/README.txt" <<TEXT
varnsight-cli $version for Windows (64-bit)

Checks folders of StarCraft: Brood War replays for one suspicious pattern of
play, from the command line. Nothing to install: unpack the folder anywhere.

In cmd or PowerShell, in this folder:

  varnsight-cli scan "C:\\Users\\you\\Documents\\StarCraft\\Maps\\Replays"
  varnsight-cli scan --format json FOLDER > results.json
  varnsight-cli scan --format csv FOLDER > results.csv
  varnsight-cli dump FOLDER\\*.rep
  varnsight-cli help scan

scan checks every file whose name ends in "rep" below the folders and prints
one row per player: how many of their games look suspicious, graded green,
yellow or red. The thresholds come from Config.ini in the current folder
(section [Main]: MinimumGameTime in minutes, LowSuspicious, MedSuspicious);
without one the defaults are used.

File and folder names may use any language; output is UTF-8.
TEXT
(cd "$build/package" && rm -f "$root/build/$name.zip" && zip -q -r -X "$root/build/$name.zip" "$name")
echo "$root/build/$name.zip"
