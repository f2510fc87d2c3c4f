#!/usr/bin/env bash
# Makes two self-signed server certificates for the same name, as a small
# business's own server has, so that a certificate trusted by its fingerprint
# can be replaced by another one. Run once; the results are committed.
#   selfsigned.pem / selfsigned.key        for mail.example.test and 127.0.0.1
#   selfsigned-new.pem / selfsigned-new.key  the same names, another key
set -euo pipefail
cd "$(dirname "$0")"
for name in selfsigned selfsigned-new; do
    openssl ecparam -name prime256v1 -genkey -noout -out "$name.key"
    openssl req -x509 -new -key "$name.key" -sha256 -days 36500 -subj "/O=Example Shop/CN=mail.example.test" \
        -addext "basicConstraints=critical,CA:FALSE" -addext "keyUsage=critical,digitalSignature" \
        -addext "extendedKeyUsage=serverAuth" -addext "subjectAltName=DNS:mail.example.test,IP:127.0.0.1" \
        -out "$name.pem"
done
