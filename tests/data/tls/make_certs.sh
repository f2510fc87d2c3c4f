#!/usr/bin/env bash
# Makes the test CA and the server certificates that the SMTP tests trust
# through SSL_CERT_FILE. Run once; the results are committed.
#   ca.pem                      the test CA
#   server.pem / server.key     for localhost and 127.0.0.1
#   wronghost.pem / wronghost.key  for a name no test connects to
set -euo pipefail
cd "$(dirname "$0")"
days=36500
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

openssl ecparam -name prime256v1 -genkey -noout -out "$tmp/ca.key"
openssl req -x509 -new -key "$tmp/ca.key" -sha256 -days "$days" -subj "/CN=Tarvolo Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -out ca.pem

make_server() { # name subject-alt-names
    openssl ecparam -name prime256v1 -genkey -noout -out "$1.key"
    openssl req -new -key "$1.key" -subj "/CN=$1" -out "$tmp/$1.csr"
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
        "$2" > "$tmp/$1.ext"
    openssl x509 -req -in "$tmp/$1.csr" -CA ca.pem -CAkey "$tmp/ca.key" -CAcreateserial -CAserial "$tmp/ca.srl" \
        -sha256 -days "$days" -extfile "$tmp/$1.ext" -out "$1.pem"
}
make_server server "DNS:localhost,IP:127.0.0.1"
make_server wronghost "DNS:wrong.example.invalid"
# The CA key is thrown away: nothing else can ever be signed by this CA.
