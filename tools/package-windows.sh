#!/usr/bin/env bash
# Builds varnsight.exe (the window) and varnsight-cli.exe for 64-bit Windows
# and packs them two ways:
#   build/varnsight-<version>-windows-x64.zip   unpacked anywhere, it runs
#   build/varnsight-<version>-x64.msi           installs under Program Files
# Both hold the programs, the Qt and MinGW DLLs the window needs (and no
# other), the Qt plugins it loads, Qt's licence texts and a README.txt.
#
#   tools/package-windows.sh
#   MSI_VERSION=0.9.0 MSI_OUTPUT=old.msi ...   an installer that claims another version (tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The build tools/test-windows.sh tests, so the packed programs are the tested ones.
WINDOWS_UI=1 . "$root/tools/windows-build.sh"
cmake --build "$build" --target varnsight varnsight-cli

# The version as CMake's project() states it.
version=$(sed -n 's/^#define VARNSIGHT_VERSION "\(.*\)"$/\1/p' "$build/generated/VarnsightVersion.h")
[ -n "$version" ] || { echo "no version in $build/generated/VarnsightVersion.h" >&2; exit 1; }
name="varnsight-$version-windows-x64"

stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/licenses"
strip=x86_64-w64-mingw32-strip
$strip -o "$stage/varnsight.exe" "$build/ui/varnsight.exe"
$strip -o "$stage/varnsight-cli.exe" "$build/cli/varnsight-cli.exe"
for dll in Qt6Core Qt6Gui Qt6Widgets libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
  $strip -o "$stage/$dll.dll" "$qt_prefix/bin/$dll.dll"
done
# Beside the program, where Qt looks first: the platform and the native style.
$strip -o "$stage/platforms/qwindows.dll" "$qt_prefix/plugins/platforms/qwindows.dll"
$strip -o "$stage/styles/qwindowsvistastyle.dll" "$qt_prefix/plugins/styles/qwindowsvistastyle.dll"
cp "$qt_prefix"/licenses/* "$stage/licenses/"

# Every DLL any file here loads is here or part of Windows.
system_dlls=(advapi32 authz comdlg32 d3d9 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 mpr msvcrt netapi32
  ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32)
system_dlls=" ${system_dlls[*]} "
missing=0
while IFS= read -r -d '' binary; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    lower=$(tr 'A-Z' 'a-z' <<<"${dll%.*}")
    case "$lower" in api-ms-win-*) continue ;; esac
    [[ "$system_dlls" == *" $lower "* ]] && continue
    [ -e "$stage/$dll" ] && continue
    echo "${binary#"$stage/"} needs $dll, which is neither packed nor part of Windows" >&2
    missing=1
  done
done < <(find "$stage" \( -name '*.exe' -o -name '*.dll' \) -print0)
[ "$missing" = 0 ] || exit 1

sed 's/$/\r/' >"$stage/README.txt" <<TEXT
Varnsight $version for Windows (64-bit)

Checks folders of StarCraft: Brood War replays for one suspicious pattern of
play. Nothing to install: unpack the folder anywhere and start varnsight.exe
(the window), or install varnsight-$version-x64.msi, which puts the same
files under Program Files and adds Varnsight to the Start menu.

The window: tick the drives and folders that hold replays in the tree on the
left and press "Start search". The list on the right shows one row per
player: how many of their games look suspicious, green, yellow or red.
Double-click a player for the list of those games; double-click a game to
open it with the program Windows opens replays with. File > "Export
results..." writes the rows as CSV or JSON.

  varnsight.exe "C:\\Users\\you\\Documents\\StarCraft\\Maps\\Replays"

starts with that folder ticked.

The command line, in cmd or PowerShell in this folder:

  varnsight-cli scan "C:\\Users\\you\\Documents\\StarCraft\\Maps\\Replays"
  varnsight-cli scan --format json FOLDER > results.json
  varnsight-cli scan --format csv FOLDER > results.csv
  varnsight-cli dump FOLDER\\*.rep
  varnsight-cli help scan

The thresholds come from Config.ini in the current folder (section [Main]:
MinimumGameTime in minutes, LowSuspicious, MedSuspicious); without one the
defaults are used. File and folder names may use any language.

The window uses Qt $(sed -n 's/^Qt \([0-9.]*\) .*/\1/p' "$qt_prefix/.complete"), built from Debian's qt6-base sources, under the
GNU LGPL version 3; its licence texts are in the licenses folder. The MinGW-w64
runtime DLLs (libstdc++, libgcc, winpthread) come from Debian's MinGW-w64
packages under the GCC Runtime Library Exception and the MIT licence.
TEXT

zip="$root/build/$name.zip"
(cd "$build/package" && rm -f "$zip" && zip -q -r -X "$zip" "$name")
echo "$zip"

# The installer: per machine, under Program Files, a Start-menu shortcut, an
# entry in the installed programs with the icon; a newer version replaces an
# older one. It leaves the .rep file type to the game.
msi_version=${MSI_VERSION:-$version}
[[ "$msi_version" =~ ^[0-9]+\.[0-9]+$ ]] && msi_version="$msi_version.0"
wxs="$build/package/varnsight.wxs"
files="$build/package/files.wxs"
(cd "$build/package" && find "$name" -type f | LC_ALL=C sort |
  wixl-heat --prefix "$name/" --var var.SourceDir --directory-ref INSTALLDIR \
    --component-group ProgramFiles --win64 >"$files")
cat >"$wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="Varnsight" Manufacturer="Orlenfast" Language="1033" Codepage="1252"
           Version="$msi_version" UpgradeCode="6D3C1F52-8B0A-4E61-9A7C-2F4E5B1D9C30">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="Varnsight $version" Manufacturer="Orlenfast" />
    <Media Id="1" Cabinet="varnsight.cab" EmbedCab="yes" />
    <MajorUpgrade DowngradeErrorMessage="A newer version of Varnsight is already installed." />

    <Icon Id="varnsight.ico" SourceFile="varnsight.ico" />
    <Property Id="ARPPRODUCTICON" Value="varnsight.ico" />
    <Property Id="ARPNOMODIFY" Value="1" />
    <Property Id="ARPNOREPAIR" Value="1" />

    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="Varnsight" />
      </Directory>
      <Directory Id="ProgramMenuFolder" />
    </Directory>

    <DirectoryRef Id="ProgramMenuFolder">
      <Component Id="StartMenuShortcut" Guid="9E2B7C41-5D3A-4F08-B6E1-7A4C2D8F1B53" Win64="yes">
        <Shortcut Id="VarnsightShortcut" Name="Varnsight" Description="Check replay folders"
                  Target="[INSTALLDIR]varnsight.exe" WorkingDirectory="INSTALLDIR" Icon="varnsight.ico" />
        <RegistryValue Root="HKLM" Key="Software\\Orlenfast\\Varnsight" Name="StartMenuShortcut"
                       Type="integer" Value="1" KeyPath="yes" />
      </Component>
    </DirectoryRef>

    <Feature Id="Complete" Level="1">
      <ComponentGroupRef Id="ProgramFiles" />
      <ComponentRef Id="StartMenuShortcut" />
    </Feature>
  </Product>
</Wix>
WXS
msi=${MSI_OUTPUT:-$root/build/varnsight-$version-x64.msi}
[[ "$msi" = /* ]] || msi="$PWD/$msi"
rm -f "$msi"
cp "$root/resources/varnsight.ico" "$build/package/"
(cd "$build/package" && wixl -a x64 -D SourceDir="$name" -D Win64=yes -o "$msi" "$wxs" "$files")
echo "$msi"
