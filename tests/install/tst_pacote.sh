#!/usr/bin/env bash
# The Debian package as a workstation gets it: built by CPack from the
# install rules, unpacked into a scratch root, its metadata valid, lintian
# without errors, and the installed program answering --version and opening
# the console on a fresh home (a new embedded database).
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

falha() { echo "FAIL: $*" >&2; exit 1; }

versao=$(sed -n 's/^project(Despacho VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ -n "$versao" ] || falha "no project version in CMakeLists.txt"

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) \
    || { cat "$tmp/cpack.log"; falha "cpack"; }
deb=$(ls "$tmp"/out/despacho_*.deb)
echo "package: $(basename "$deb")"
[ "$(basename "$deb")" = "despacho_${versao}_$(dpkg --print-architecture).deb" ] || falha "package name $(basename "$deb")"

# What the package declares: its version, the shared libraries' packages
# found by dpkg-shlibdeps, and the drivers loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falha "version in the package"
for p in libqt6widgets6 libqt6sql6 libsqlite3-0 libqt6sql6-sqlite libqt6sql6-odbc tdsodbc; do
    grep -q "\b$p\b" <<<"$depends" || falha "Depends lacks $p"
done

root=$tmp/root
dpkg -x "$deb" "$root"
for f in usr/bin/despacho \
         usr/share/applications/br.com.despacho.Despacho.desktop \
         usr/share/icons/hicolor/scalable/apps/br.com.despacho.Despacho.svg \
         usr/share/metainfo/br.com.despacho.Despacho.metainfo.xml \
         usr/share/doc/despacho/copyright usr/share/doc/despacho/changelog.gz usr/share/man/man1/despacho.1.gz; do
    [ -e "$root/$f" ] || falha "$f not in the package"
done
grep -q '^Name=Despacho — central de atendimento$' "$root/usr/share/applications/br.com.despacho.Despacho.desktop" \
    || falha "desktop entry name"
grep -q '^Categories=Office;$' "$root/usr/share/applications/br.com.despacho.Despacho.desktop" || falha "category"
desktop-file-validate "$root/usr/share/applications/br.com.despacho.Despacho.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/br.com.despacho.Despacho.metainfo.xml"
grep -q "release version=\"$versao\"" "$root/usr/share/metainfo/br.com.despacho.Despacho.metainfo.xml" \
    || falha "metainfo release version"

lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 || true
cat "$tmp/lintian.log"
if grep -q '^E:' "$tmp/lintian.log"; then falha "lintian reports errors"; fi

# The installed program, on a home of its own.
home=$tmp/home
mkdir -p "$home"
env -i PATH=/usr/bin:/bin HOME="$home" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 \
    "$root/usr/bin/despacho" --version >"$tmp/versao.txt"
[ "$(cat "$tmp/versao.txt")" = "despacho $versao" ] || falha "--version printed '$(cat "$tmp/versao.txt")'"
env -i PATH=/usr/bin:/bin HOME="$home" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 \
    "$root/usr/bin/despacho" --help >"$tmp/ajuda.txt"
grep -q -- '--database <arquivo>' "$tmp/ajuda.txt" || falha "--help lacks --database"
grep -q -- '--config <arquivo>' "$tmp/ajuda.txt" || falha "--help lacks --config"

env -i PATH=/usr/bin:/bin HOME="$home" LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 XDG_RUNTIME_DIR="$tmp" \
    QT_QPA_PLATFORM=offscreen timeout 60 "$root/usr/bin/despacho" --verificar >"$tmp/inicio.txt" 2>"$tmp/inicio.err" \
    || { cat "$tmp/inicio.err"; falha "the installed program did not open the console"; }
cat "$tmp/inicio.txt"
grep -q "^Console aberto\. .*Versão $versao" "$tmp/inicio.txt" || falha "console not shown"
[ -s "$home/.local/share/Despacho/despacho/despacho.db" ] || falha "no embedded database in the fresh home"
echo "1 passed, 0 failed"
