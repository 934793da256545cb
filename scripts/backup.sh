#!/usr/bin/env bash
# Backs sorano-server's storage up while the server runs, and puts a backup back.
#
#   backup.sh backup STORAGE FILE     an online copy of STORAGE into FILE (a new file)
#   backup.sh restore FILE STORAGE    replaces what STORAGE holds with the backup in FILE;
#                                     stop every server process on STORAGE first and start
#                                     them again after (they keep boards in memory)
#
# STORAGE is written as the server's own setting: sqlite:PATH or postgres:CONNINFO. SQLite is
# copied with its backup interface (a consistent copy, writers wait only for each step);
# PostgreSQL with pg_dump's custom format and pg_restore. PostgreSQL's password comes the way
# libpq takes it (PGPASSWORD or PGPASSFILE, or ~/.pgpass), never on the command line.
set -euo pipefail
action=${1:-}
case "$action" in
backup)
  storage=${2:?a storage: sqlite:PATH or postgres:CONNINFO}
  file=${3:?a backup file}
  ;;
restore)
  file=${2:?a backup file}
  storage=${3:?a storage: sqlite:PATH or postgres:CONNINFO}
  ;;
*)
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
  ;;
esac

need() {
  command -v "$1" >/dev/null || { echo "backup.sh: $1 is not installed (Debian package $2)" >&2; exit 1; }
}

case "$file" in
*"'"* | *$'\n'*) echo "backup.sh: name a backup file without quotes or line breaks" >&2; exit 2 ;;
esac
if [ "$action" = backup ] && [ -e "$file" ]; then
  echo "backup.sh: $file exists already; name a new file" >&2
  exit 1
fi
if [ "$action" = restore ] && [ ! -s "$file" ]; then
  echo "backup.sh: no backup in $file" >&2
  exit 1
fi

case "$storage" in
sqlite:*)
  need sqlite3 sqlite3
  db=${storage#sqlite:}
  if [ "$action" = backup ]; then
    [ -f "$db" ] || { echo "backup.sh: no database at $db" >&2; exit 1; }
    # The copy is written beside its final name and moved there whole.
    sqlite3 "$db" ".timeout 10000" ".backup '$file.part'"
    mv "$file.part" "$file"
  else
    check=$(sqlite3 "$file" "PRAGMA integrity_check;")
    if [ "$check" != ok ]; then
      echo "backup.sh: $file is not a sound SQLite database: $check" >&2
      exit 1
    fi
    # Through SQLite itself, so that a write-ahead log beside the database is taken along.
    sqlite3 "$db" ".timeout 10000" ".restore '$file'"
  fi
  ;;
postgres:*)
  need pg_dump postgresql-client
  conninfo=${storage#postgres:}
  if [ "$action" = backup ]; then
    # One snapshot of the whole database, without the roles (the restoring side has its own).
    pg_dump --format=custom --no-owner --no-privileges --file="$file.part" --dbname="$conninfo"
    mv "$file.part" "$file"
  else
    # Everything the backup holds replaces what is there, in one transaction: a restore that
    # fails part way leaves the database as it was.
    pg_restore --clean --if-exists --no-owner --no-privileges --single-transaction --exit-on-error \
      --dbname="$conninfo" "$file"
  fi
  ;;
*)
  echo "backup.sh: the storage is sqlite:PATH or postgres:CONNINFO, not $storage" >&2
  exit 2
  ;;
esac
echo "backup.sh: $action done"
