#!/usr/bin/env bash
# Shows that Schannel trusts the authority in SSL_CERT_FILE, and only for the names it has signed.
# The server runs beside Wine, because the stand-in service speaks no TLS.
# Usage: tls_test.sh <emulator> <quorvex.exe>
set -euo pipefail
quorvex=("$@")

work=$(mktemp -d)
trap 'kill $(jobs -p); rm -rf "$work"' EXIT
cd "$work"

# certify <name> <subject> [<openssl option>...]
certify() {
  openssl req -x509 -newkey rsa:2048 -noenc -days 1 -keyout "$1.key" -out "$1.pem" -subj "/CN=$2" \
    "${@:3}" 2>/dev/null
}
certify äuthority "Test authority"
certify stranger "Another authority"
certify server localhost -CA äuthority.pem -CAkey äuthority.key \
  -addext basicConstraints=CA:FALSE -addext subjectAltName=DNS:localhost

# The server answers a request with the file of that name.
mkdir -p v1/envelopes
printf 'HTTP/1.0 200 OK\r\nContent-Length: 16\r\n\r\n{"id":"arrived"}' >v1/envelopes/answer
mkfifo log
openssl s_server -accept 127.0.0.1:0 -cert server.pem -key server.key -HTTP </dev/null >log 2>/dev/null &
exec <log
port=$(sed -n '/^ACCEPT/{s/.*://p;q}')

# expect <text in the result> <host> <file of authorities>
expect() {
  local result
  result=$(SSL_CERT_FILE=$3 QUORVEX_API_BASE=https://$2:$port QUORVEX_KEY=key_test_1 \
    "${quorvex[@]}" envelopes get answer --json </dev/null) || true
  [[ $result == *"$1"* ]] && return
  echo "Expected $1 from $2 with $3, but got: $result"
  return 1
}
expect arrived localhost äuthority.pem
expect '"failed"' localhost stranger.pem
expect '"failed"' 127.0.0.1 äuthority.pem
