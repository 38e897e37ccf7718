#!/usr/bin/env bash
# Writes openssl_vectors.txt: ciphertexts made by the openssl command line, so the tests
# check our ciphers against an independent implementation. Run from this folder.
set -euo pipefail
out=openssl_vectors.txt
aes256=$(printf '%s' 'k3Y9-Test.Key.For.AES256/32bytes' | xxd -p -c 64)
aes128=$(printf '%s' 'AES128 test key!' | xxd -p -c 64)
des=$(printf '%s' '31415926' | xxd -p -c 64)
iv=0102030405060708
plains=('' 'fifteen bytes..' 'sixteen bytes...' 'seventeen bytes..' '{"OnlineTimeLog":[],"name":"猎人"}')
{
    echo "# cipher|key hex|iv hex|plaintext|Base64 of openssl enc output (PKCS#7)"
    for p in "${plains[@]}"; do
        echo "aes-256-ecb|$aes256||$p|$(printf '%s' "$p" | openssl enc -aes-256-ecb -K "$aes256" -base64 -A)"
        echo "aes-128-ecb|$aes128||$p|$(printf '%s' "$p" | openssl enc -aes-128-ecb -K "$aes128" -base64 -A)"
        echo "des-cbc|$des|$iv|$p|$(printf '%s' "$p" | openssl enc -des-cbc -provider legacy -provider default \
            -K "$des" -iv "$iv" -base64 -A)"
    done
} >"$out"
