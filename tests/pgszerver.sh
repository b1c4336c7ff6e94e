#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: `pgszerver.sh start DIR` runs initdb in DIR (UTF-8, trust on
# the Unix socket only, no TCP port) and starts the server with its socket in DIR; `pgszerver.sh stop DIR`
# stops it and removes DIR; `pgszerver.sh leall DIR` stops it and keeps DIR, `pgszerver.sh indul DIR` starts
# it again (a test of an outage). Under root the cluster belongs to the `postgres` system user (initdb refuses
# root). The tests connect with postgresql:///postgres?host=DIR&user=<that user>.
# Without PostgreSQL installed `start` only says so (the tests then skip their server rows), unless
# TK_PG_KELL=1 asks for the server: then it fails.
set -euo pipefail
muvelet=${1:-}
mappa=${2:-}
if [ -z "$muvelet" ] || [ -z "$mappa" ]; then
    echo "használat: $0 start|stop|leall|indul MAPPA" >&2
    exit 2
fi
bin=""
for v in 15 16 17 14 13; do
    if [ -x "/usr/lib/postgresql/$v/bin/pg_ctl" ]; then
        bin="/usr/lib/postgresql/$v/bin"
        break
    fi
done
if [ "$(id -u)" = 0 ]; then
    futtat=(runuser -u postgres --)
else
    futtat=()
fi

indit() {
    "${futtat[@]}" "$bin/pg_ctl" -D "$mappa/adat" -l "$mappa/szerver.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$mappa' -c fsync=off -c max_connections=40" \
        start >/dev/null || { cat "$mappa/szerver.log" >&2; exit 1; }
}

case "$muvelet" in
start)
    if [ -z "$bin" ]; then
        echo "Nincs telepítve PostgreSQL-kiszolgáló: a kiszolgálós tesztsorok kimaradnak." >&2
        [ "${TK_PG_KELL:-0}" = 1 ] && exit 1
        exit 0
    fi
    if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
        echo "A postgres rendszerfelhasználó hiányzik." >&2
        exit 1
    fi
    # A cluster left over by an interrupted run goes first.
    if [ -d "$mappa/adat" ]; then
        "${futtat[@]}" "$bin/pg_ctl" -D "$mappa/adat" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$mappa"
    fi
    mkdir -p "$mappa"
    chmod 700 "$mappa"
    [ "$(id -u)" = 0 ] && chown postgres: "$mappa"
    "${futtat[@]}" "$bin/initdb" -D "$mappa/adat" -E UTF8 --locale=C.UTF-8 --auth=trust -U postgres \
        >"$mappa/initdb.log" 2>&1 || { cat "$mappa/initdb.log" >&2; exit 1; }
    # One role must give a password (the tests of a wrong or missing one); everyone else is trusted.
    hba="$mappa/adat/pg_hba.conf"
    { echo "local all tk_jelszavas scram-sha-256"; grep -v '^#' "$hba" | grep -v '^$'; } >"$hba.uj"
    mv "$hba.uj" "$hba"
    [ "$(id -u)" = 0 ] && chown postgres: "$hba"
    indit
    echo "PostgreSQL fut: postgresql:///postgres?host=$mappa&user=postgres"
    ;;
leall)
    "${futtat[@]}" "$bin/pg_ctl" -D "$mappa/adat" -m fast -w stop >/dev/null
    ;;
indul)
    indit
    ;;
stop)
    if [ -n "$bin" ] && [ -d "$mappa/adat" ]; then
        "${futtat[@]}" "$bin/pg_ctl" -D "$mappa/adat" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$mappa"
    ;;
*)
    echo "ismeretlen művelet: $muvelet" >&2
    exit 2
    ;;
esac
