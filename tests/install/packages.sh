#!/usr/bin/env bash
# The two Debian packages of a build (`cpack -G DEB`): what Debian's checks ask of them, then both
# unpacked into a throwaway root, where the installed server starts, answers, serves its console
# and is backed up with its own script, and the installed game starts headless on the system's
# fonts. Runs lintian as well when it is installed.
#   packages.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?a build folder}" && pwd)
work=$(mktemp -d /tmp/sorano-packages-XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "packages: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
game=$(ls "$work"/out/soranotama_*.deb)
server=$(ls "$work"/out/sorano-server_*.deb)

field() { dpkg-deb -f "$1" "$2"; }
has() { grep -qx -- "$2" "$1" || fail "$(basename "$1" .list) lacks $2"; }
dpkg-deb -c "$game" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' >"$work/game.list"
dpkg-deb -c "$server" | awk '{print $6 ($7 ? " " $7 " " $8 : "")}' >"$work/server.list"

# The game: a game's place and papers, and the fonts of the packages it depends on, never copies.
[ "$(field "$game" Section)" = games ] || fail "the game's section is not games"
for dep in fonts-mplus fonts-dejavu-core fonts-ipafont-gothic; do
  field "$game" Depends | grep -q "$dep" || fail "the game does not depend on $dep"
done
for f in ./usr/games/sorano ./usr/share/man/man6/sorano.6.gz ./usr/share/doc/soranotama/copyright \
  ./usr/share/doc/soranotama/changelog.gz ./usr/share/applications/soranotama.desktop \
  ./usr/share/sorano/assets/sorano.db ./usr/share/sorano/assets/Layout/play.json; do
  has "$work/game.list" "$f"
done
if grep -E '\.(otf|ttf)$' "$work/game.list" | grep -v ' -> '; then
  fail "the game carries its own copies of fonts"
fi
grep -q '^./usr/share/sorano/assets/Font/Mplus1-Bold.otf -> ../../../fonts/opentype/mplus/' "$work/game.list" ||
  fail "the game's M+ font is not a link into fonts-mplus"

# The server: its program, units, settings (a conffile) and the maintainer scripts of its user.
[ "$(field "$server" Package)" = sorano-server ] || fail "no sorano-server package"
field "$server" Depends | grep -q adduser || fail "the server does not depend on adduser"
for f in ./usr/sbin/sorano-server ./usr/share/man/man8/sorano-server.8.gz ./usr/share/doc/sorano-server/copyright \
  ./usr/share/doc/sorano-server/changelog.gz ./lib/systemd/system/sorano-server.service \
  ./lib/systemd/system/sorano-server@.service ./etc/sorano-server/sorano-server.conf \
  ./usr/share/sorano-server/console/index.html ./usr/share/sorano-server/nginx/sorano.conf.in \
  ./usr/share/sorano-server/backup.sh; do
  has "$work/server.list" "$f"
done
mkdir -p "$work/control"
dpkg-deb -e "$server" "$work/control"
grep -qx /etc/sorano-server/sorano-server.conf "$work/control/conffiles" || fail "the settings are no conffile"
grep -q 'adduser --system' "$work/control/postinst" || fail "postinst makes no system user"
grep -q 'deb-systemd-helper purge' "$work/control/postrm" || fail "postrm leaves the unit's state on purge"

# Both unpacked into one throwaway root; /usr/share/fonts there is the system's.
root="$work/root"
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$server" "$root"
for b in "$root/usr/games/sorano" "$root/usr/sbin/sorano-server"; do
  if readelf -S "$b" | grep -qE '\.symtab|\.debug_info'; then
    fail "$b is not stripped"
  fi
done
grep -q '^User=sorano-server' "$root/lib/systemd/system/sorano-server.service" || fail "the unit runs as root"
grep -q '^ExecStart=/usr/sbin/sorano-server' "$root/lib/systemd/system/sorano-server.service" ||
  fail "the unit does not start the packaged program"

# The installed server, on its packaged console, with a SQLite file of this test.
mkdir -p "$work/data"
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/data/operator.key"
"$root/usr/sbin/sorano-server" --port 0 --port-file "$work/data/port" --storage "sqlite:$work/data/game.db" \
  --console-dir "$root/usr/share/sorano-server/console" --operator-key-file "$work/data/operator.key" \
  2>"$work/data/server.log" &
server_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/data/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/data/server.log" >&2; fail "the installed server exited"; }
  sleep 0.05
done
port=$(cat "$work/data/port")
get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  cat <&3
  exec 3<&-
}
health=$(get /v1/health)
[[ "$health" == *'"ok"'* ]] || fail "the installed server does not answer its health check"
console=$(get /console/)
[[ "$console" == "HTTP/1.1 200 "* ]] || fail "the installed server does not serve its packaged console"
bash "$root/usr/share/sorano-server/backup.sh" backup "sqlite:$work/data/game.db" "$work/data/game.backup" >/dev/null ||
  fail "the packaged backup script failed"
kill -TERM "$server_pid"
wait "$server_pid" || fail "the installed server did not stop cleanly on SIGTERM"
server_pid=""

"$root/usr/games/sorano" --version | grep -q ソラノタマ || fail "the installed game does not start"
mkdir -p "$root/usr/share/fonts"
rmdir "$root/usr/share/fonts"
ln -s /usr/share/fonts "$root/usr/share/fonts"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/games/sorano" --headless --frames 60 --seed 1 \
  --data-dir "$work/game-data" >"$work/game.log" 2>&1 || { cat "$work/game.log" >&2; fail "the installed game failed"; }
grep -q "$root/usr/share/sorano/assets" "$work/game-data/sorano.log" || fail "the installed game did not use its assets"

if command -v lintian >/dev/null; then
  lintian_rc=0
  lintian --fail-on error,warning "$game" "$server" >"$work/lintian.log" 2>&1 || lintian_rc=$?
  grep -v '^running with root privileges' "$work/lintian.log" || true
  [ "$lintian_rc" -eq 0 ] || fail "lintian reports errors or warnings"
fi
echo "packages: $(basename "$game") and $(basename "$server") hold what Debian asks; the installed server and game start"
