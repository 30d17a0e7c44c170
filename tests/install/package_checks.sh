#!/bin/sh
# The installed layout and the package: the install rules staged with DESTDIR hold
# every file a desktop expects, the menu entry and the AppStream metadata validate,
# and CPack's .deb passes lintian without errors and depends on what the program
# links. Usage: package_checks.sh BUILD_DIR
set -eu
build=$1
app=io.github.quillmark.Quillmark
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
status=0
for f in usr/bin/quillmark usr/share/applications/$app.desktop \
         usr/share/metainfo/$app.metainfo.xml usr/share/icons/hicolor/scalable/apps/$app.svg \
         usr/share/man/man1/quillmark.1.gz usr/share/doc/quillmark/copyright \
         usr/share/doc/quillmark/changelog.gz; do
  [ -s "$stage/$f" ] || { echo "missing: /$f"; status=1; }
done
for n in 16 22 24 32 48 64 128 256; do
  png=$stage/usr/share/icons/hicolor/${n}x$n/apps/$app.png
  file "$png" | grep -q "PNG image data, $n x $n," || { echo "not a ${n}px PNG: $png"; status=1; }
done
[ -x "$stage/usr/bin/quillmark" ] || { echo "the program is not executable"; status=1; }
grep -qx "Exec=quillmark" "$stage/usr/share/applications/$app.desktop" || { echo "Exec is not the installed command"; status=1; }
grep -qx "Icon=$app" "$stage/usr/share/applications/$app.desktop" || { echo "Icon is not the installed icon"; status=1; }

echo "== desktop-file-validate"
desktop-file-validate "$stage/usr/share/applications/$app.desktop"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$app.metainfo.xml"

echo "== cpack"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/quillmark_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx "./usr/bin/quillmark" || { echo "the .deb lacks the program"; status=1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6svg6 libfontconfig1 qt6-qpa-plugins; do
  echo "$depends" | grep -q "$lib" || { echo "Depends lacks $lib"; status=1; }
done
echo "== lintian"
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || { echo "lintian found errors"; status=1; }
exit $status
