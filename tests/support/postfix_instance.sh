#!/usr/bin/env bash
# A private Postfix instance for the end-to-end tests: its own configuration,
# queue, data, log and Maildir under one folder, listening on 127.0.0.1 only.
#
#   postfix_instance.sh start DIR PORT USER PASSWORD-FILE TLS-DIR DOMAIN
#   postfix_instance.sh stop DIR
#
# start: submission on 127.0.0.1:PORT with STARTTLS required before AUTH,
# AUTH (Cyrus SASL, sasldb2 file) required before mail; every accepted mail
# for DOMAIN lands in DIR/mail/Maildir; the log is DIR/maillog. The password
# is read from a file so that it never shows in a process list.
# Must run as root: Postfix starts as root and drops to the postfix user.
set -euo pipefail
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"

fail() { echo "postfix_instance: $*" >&2; exit 1; }

cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || fail "usage: $0 start|stop DIR ..."

if [[ "$cmd" == stop ]]; then
    [[ -f "$dir/main.cf" ]] || exit 0
    # Quietly done when the instance never came up.
    /usr/sbin/postfix -c "$dir" status >/dev/null 2>&1 || exit 0
    exec /usr/sbin/postfix -c "$dir" stop
fi
[[ "$cmd" == start ]] || fail "unknown command $cmd"

port=$3
user=$4
password_file=$5
tls_dir=$6
domain=$7
# Optional: two more listeners without TLS or login for clients on
# 127.0.0.1, the second without PIPELINING; recipients listed in
# DIR/recipient_access (texthash) are refused or deferred as it says.
plain_port=${8:-}
plain_port_serial=${9:-}

[[ $(id -u) -eq 0 ]] || fail "must run as root"
[[ -x /usr/sbin/postfix ]] || fail "postfix is not installed"
command -v saslpasswd2 >/dev/null || fail "saslpasswd2 (sasl2-bin) is not installed"
id postfix >/dev/null 2>&1 || fail "there is no postfix user"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd -P)
uid=$(id -u postfix)
gid=$(id -g postfix)

# The daemons run as the postfix user: it must reach the folder.
chmod 0755 "$dir"
if ! setpriv --reuid="$uid" --regid="$gid" --clear-groups test -x "$dir"; then
    fail "the postfix user cannot reach $dir"
fi

mkdir -p "$dir/queue" "$dir/data" "$dir/sasl" "$dir/tls" "$dir/mail"
chown postfix:postfix "$dir/data" "$dir/mail"
chmod 0700 "$dir/data" "$dir/mail"

install -m 0644 "$tls_dir/server.pem" "$dir/tls/server.pem"
install -m 0600 "$tls_dir/server.key" "$dir/tls/server.key"

# smtpd opens the user database as the postfix user.
saslpasswd2 -f "$dir/sasl/sasldb2" -p -c -u "$domain" "${user%@*}" <"$password_file"
chown root:postfix "$dir/sasl/sasldb2"
chmod 0640 "$dir/sasl/sasldb2"
cat >"$dir/sasl/smtpd.conf" <<EOF
pwcheck_method: auxprop
auxprop_plugin: sasldb
sasldb_path: $dir/sasl/sasldb2
mech_list: PLAIN LOGIN
EOF

cat >"$dir/main.cf" <<EOF
compatibility_level = 3.6
queue_directory = $dir/queue
data_directory = $dir/data
mail_owner = postfix
setgid_group = postdrop
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
myhostname = localhost
mydomain = localdomain
myorigin = localhost
mydestination =
mynetworks = 127.0.0.1/32
relay_domains =
relayhost =
alias_maps =
alias_database =
local_recipient_maps =
biff = no
append_dot_mydomain = no
smtp_dns_support_level = disabled
smtpd_banner = \$myhostname ESMTP Tarvolo test Postfix

maillog_file = $dir/maillog
maillog_file_prefixes = $dir

virtual_mailbox_domains = $domain
virtual_mailbox_base = $dir/mail
virtual_mailbox_maps = static:Maildir/
virtual_uid_maps = static:$uid
virtual_gid_maps = static:$gid
virtual_minimum_uid = 1

smtpd_tls_cert_file = $dir/tls/server.pem
smtpd_tls_key_file = $dir/tls/server.key
smtpd_tls_loglevel = 1
smtpd_tls_auth_only = yes
smtpd_sasl_type = cyrus
smtpd_sasl_path = smtpd
cyrus_sasl_config_path = $dir/sasl
smtpd_sasl_security_options = noanonymous
smtpd_sasl_authenticated_header = no
EOF

# Only the submission service listens; every daemon runs outside a chroot so
# that it sees the folders above.
cat >"$dir/master.cf" <<EOF
127.0.0.1:$port inet n - n - - smtpd
  -o smtpd_tls_security_level=encrypt
  -o smtpd_sasl_auth_enable=yes
  -o smtpd_client_restrictions=permit_sasl_authenticated,reject
  -o smtpd_relay_restrictions=permit_sasl_authenticated,reject
EOF
if [[ -n "$plain_port" ]]; then
    touch "$dir/recipient_access"
    chmod 0644 "$dir/recipient_access"
    for p in "$plain_port" "$plain_port_serial"; do
        cat >>"$dir/master.cf" <<EOF
127.0.0.1:$p inet n - n - - smtpd
  -o smtpd_tls_security_level=none
  -o smtpd_sasl_auth_enable=no
  -o smtpd_client_restrictions=permit_mynetworks,reject
  -o smtpd_relay_restrictions=permit_mynetworks,reject
  -o smtpd_recipient_restrictions=check_recipient_access,texthash:$dir/recipient_access
EOF
        if [[ "$p" == "$plain_port_serial" ]]; then
            echo "  -o smtpd_discard_ehlo_keywords=pipelining" >>"$dir/master.cf"
        fi
    done
fi
cat >>"$dir/master.cf" <<EOF
pickup    unix  n       -       n       60      1       pickup
cleanup   unix  n       -       n       -       0       cleanup
qmgr      unix  n       -       n       300     1       qmgr
tlsmgr    unix  -       -       n       1000?   1       tlsmgr
rewrite   unix  -       -       n       -       -       trivial-rewrite
bounce    unix  -       -       n       -       0       bounce
defer     unix  -       -       n       -       0       bounce
trace     unix  -       -       n       -       0       bounce
verify    unix  -       -       n       -       1       verify
flush     unix  n       -       n       1000?   0       flush
proxymap  unix  -       -       n       -       -       proxymap
smtp      unix  -       -       n       -       -       smtp
relay     unix  -       -       n       -       -       smtp
showq     unix  n       -       n       -       -       showq
error     unix  -       -       n       -       -       error
retry     unix  -       -       n       -       -       error
discard   unix  -       -       n       -       -       discard
local     unix  -       n       n       -       -       local
virtual   unix  -       n       n       -       -       virtual
anvil     unix  -       -       n       -       1       anvil
scache    unix  -       -       n       -       1       scache
postlog   unix-dgram n  -       n       -       1       postlogd
EOF

# Postfix waits before reading a configuration changed within the last
# second or two; an older time stamp spares that wait.
touch -d '-1 minute' "$dir/main.cf" "$dir/master.cf"

# The queue folders as Postfix's own installer makes them. Making them here
# lets start skip its integrity scan (the quick-start mark), which takes
# seconds and finds nothing in a folder made a moment ago.
for q in active bounce corrupt defer deferred flush hold incoming private saved trace; do
    install -d -o postfix -g root -m 0700 "$dir/queue/$q"
done
install -d -o postfix -g postdrop -m 0730 "$dir/queue/maildrop"
install -d -o postfix -g postdrop -m 0710 "$dir/queue/public"
install -d -o root -g root -m 0755 "$dir/queue/pid"
touch "$dir/queue/quick-start"

/usr/sbin/postfix -c "$dir" start
