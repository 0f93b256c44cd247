#!/usr/bin/env bash
# Builds a small shared Qt for 64-bit Windows (MinGW-w64, posix threads) from
# Debian's own qt6-base source package, of the same version as the installed
# host tools (moc, rcc, uic), which the cross build runs. Core, Gui, Widgets
# and Test; the windows, offscreen and minimal platforms; the windowsvista
# style. Nothing is downloaded but Debian's source package, through apt with a
# sources list and state folder of this script's own.
#
# Installs into ~/.cache/varnsight/qt-<version>-mingw-w64-<hash of its build
# recipe> (VARNSIGHT_CACHE overrides ~/.cache/varnsight), prints that folder
# on its last line, and does nothing but print it when it is complete.
#
#   tools/build-qt-windows.sh
#   JOBS=2 NICE=15 tools/build-qt-windows.sh     the defaults
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script="$root/tools/build-qt-windows.sh"

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
  echo "qt6-base-dev-tools is not installed (tools/install-deps.sh)" >&2
  exit 1
}
qt_version=${host_version%%+*}
# Keyed by what decides the build: the lines between the two "recipe" marks.
hash=$(sed -n '/^# recipe: begin/,/^# recipe: end/p' "$script" | sha256sum | cut -c1-12)
cache=${VARNSIGHT_CACHE:-$HOME/.cache/varnsight}
prefix="$cache/qt-$qt_version-mingw-w64-$hash"
if [ -e "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=${JOBS:-2}
niceness=${NICE:-15}
# A folder of its own per script, so that two versions of it never share one.
work="$prefix.work"
mkdir -p "$work"
start=$SECONDS

# apt's view of the machine's Debian archives, as source archives, kept apart
# from the machine's own lists.
apt_dir="$work/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
sources="$apt_dir/sources.list"
: >"$sources"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*debian[^[:space:]]*\)/deb-src \1\2/p' \
    "$file" >>"$sources"
done
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  # deb822 stanzas of Debian's archives, their type turned to deb-src.
  awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
    sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >"$apt_dir/$(basename "$file")"
done
apt_options=(
  -o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts="$apt_dir"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root
)
grep -q . "$sources" "$apt_dir"/*.sources 2>/dev/null || {
  echo "no Debian archive among the machine's apt sources" >&2
  exit 1
}
apt-get "${apt_options[@]}" update -qq

# The source package itself: the .dsc comes through the signed index; each
# file it names is checked against its SHA-256 sum before anything unpacks.
fetch="$work/fetch"
rm -rf "$fetch"
mkdir -p "$fetch"
(cd "$fetch" && apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$host_version")
dsc=$(ls "$fetch"/*.dsc)
awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $1 "  " $3 }' "$dsc" \
  >"$fetch/SHA256SUMS"
[ "$(wc -l <"$fetch/SHA256SUMS")" -ge 2 ] || { echo "no checksums in $dsc" >&2; exit 1; }
(cd "$fetch" && sha256sum --quiet -c SHA256SUMS)

# recipe: begin
# Debian's patches are applied as the package applies them (its fixes).
src="$work/src"
rm -rf "$src"
dpkg-source --no-check -x "$dsc" "$src" >/dev/null

build="$work/build"
rm -rf "$build" "$prefix"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$work"
fi
# No network, SQL, D-Bus, XML, OpenGL, Vulkan or printing, nor the widgets,
# dialogs and text formats the window does not use (graphics view, MDI,
# calendar, colour and font dialogs, wizards, undo, Markdown, ODF, movies,
# session management, tray icons); Qt's own copies of zlib, PCRE2, libpng,
# HarfBuzz, FreeType and double-conversion. Debian's tarball lacks the wintab
# headers (no tablet events); with Direct2D off, DirectWrite 3 must be off too.
cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF \
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_testlib=ON -DFEATURE_zstd=OFF \
  -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_tabletevent=OFF \
  -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF -DFEATURE_colordialog=OFF \
  -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF \
  -DFEATURE_keysequenceedit=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF -DFEATURE_undogroup=OFF \
  -DFEATURE_undoview=OFF -DFEATURE_syntaxhighlighter=OFF -DFEATURE_textodfwriter=OFF \
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_movie=OFF \
  -DFEATURE_sessionmanager=OFF -DFEATURE_systemtrayicon=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  >"$work/configure.log" 2>&1 || {
  tail -40 "$work/configure.log" >&2
  exit 1
}
echo "building Qt $qt_version for MinGW-w64 in $build (log: $work/build.log)" >&2
nice -n "$niceness" cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log" >&2
  exit 1
}
cmake --install "$build" >/dev/null
# recipe: end

# The MinGW runtime DLLs the Qt DLLs load, beside them.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$found" ] || { echo "no $dll for MinGW-w64" >&2; exit 1; }
  cp "$found" "$prefix/bin/"
done
# Qt's licence texts travel with the DLLs.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/*.txt "$prefix/licenses/" 2>/dev/null || true
cp "$src/debian/copyright" "$prefix/licenses/debian-copyright.txt"

# The CPU time of everything this script started: the build's cost on a quiet
# machine. (In a pipe or $(...), times would speak for a subshell.)
times >"$work/times"
cpu=$(tail -1 "$work/times")
echo "Qt $qt_version for MinGW-w64 built in $((SECONDS - start)) s (CPU time of the build: $cpu)" >"$prefix/.complete"
cat "$prefix/.complete" >&2
rm -rf "$work"
echo "$prefix"
