#!/usr/bin/env bash
# A private Dovecot for the IMAP tests: its own configuration, users, state,
# log and mail under one folder, listening on 127.0.0.1 only.
#
#   dovecot_instance.sh start DIR PORT TLS-PORT USER PASSWORD-FILE TLS-DIR [OPTION...]
#   dovecot_instance.sh stop DIR
#
# start: IMAP with STARTTLS on 127.0.0.1:PORT and IMAP over TLS on
# 127.0.0.1:TLS-PORT (the test CA's server certificate); one user from a
# passwd-file, its mail a Maildir in DIR/mail/USER/Maildir, stored with
# CRLF line ends as sent. The password is read from a file so that it never
# shows in a process list. Options:
#   special-use=NAME:FLAG   the folder NAME exists and is marked FLAG (\Sent, \Drafts)
#   folder=NAME             the folder NAME exists, with no special use
#   full                    a quota that no message fits in: every APPEND is refused
# Every process runs as the user who starts it; root hands the instance to
# the dovecot user instead, since its login processes refuse to run as root.
set -euo pipefail
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"

fail() { echo "dovecot_instance: $*" >&2; exit 1; }

cmd=${1:-}
dir=${2:-}
[[ -n "$cmd" && -n "$dir" ]] || fail "usage: $0 start|stop DIR ..."

if [[ "$cmd" == stop ]]; then
    [[ -f "$dir/run/master.pid" ]] || exit 0
    # Not waited for: every instance has ports of its own, and the master
    # takes its processes down with it.
    kill "$(cat "$dir/run/master.pid")" 2>/dev/null || true
    exit 0
fi
[[ "$cmd" == start ]] || fail "unknown command $cmd"

port=$3
tls_port=$4
user=$5
password_file=$6
tls_dir=$7
shift 7

[[ -x /usr/sbin/dovecot ]] || fail "dovecot is not installed"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd -P)
owner=$(id -un)
if [[ $(id -u) -eq 0 ]]; then
    owner=dovecot
    id "$owner" >/dev/null 2>&1 || fail "there is no dovecot user"
    chmod 0755 "$dir"
    setpriv --reuid="$owner" --regid="$owner" --clear-groups test -x "$dir" ||
        fail "the dovecot user cannot reach $dir"
fi
group=$(id -gn "$owner")

mkdir -p "$dir/run" "$dir/mail" "$dir/tls"
install -m 0644 "$tls_dir/server.pem" "$dir/tls/server.pem"
install -m 0600 "$tls_dir/server.key" "$dir/tls/server.key"
printf '%s:{PLAIN}%s\n' "$user" "$(cat "$password_file")" >"$dir/users"
chmod 0600 "$dir/users"

mailboxes=""
full=no
for option in "$@"; do
    case "$option" in
    special-use=*)
        use=${option#special-use=}
        mailboxes+="  mailbox \"${use%:*}\" {
    auto = create
    special_use = ${use##*:}
  }
"
        ;;
    folder=*)
        mailboxes+="  mailbox \"${option#folder=}\" {
    auto = create
  }
"
        ;;
    full) full=yes ;;
    *) fail "unknown option $option" ;;
    esac
done

quota=""
if [[ $full == yes ]]; then
    quota="mail_plugins = \$mail_plugins quota
plugin {
  quota = maildir:User quota
  quota_rule = *:storage=1B
}"
fi

cat >"$dir/dovecot.conf" <<CONF
base_dir = $dir/run
state_dir = $dir/run/state
instance_name = tarvolo-test-$$
protocols = imap
listen = 127.0.0.1
log_path = $dir/run/dovecot.log
default_internal_user = $owner
default_internal_group = $group
default_login_user = $owner
first_valid_uid = 0
auth_mechanisms = plain login
disable_plaintext_auth = yes
ssl = yes
ssl_cert = <$dir/tls/server.pem
ssl_key = <$dir/tls/server.key
ssl_min_protocol = TLSv1.2
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/users
}
userdb {
  driver = static
  args = uid=$owner gid=$group home=$dir/mail/%u
}
mail_location = maildir:~/Maildir
mail_save_crlf = yes
namespace inbox {
  inbox = yes
  separator = .
$mailboxes}
$quota
service imap-login {
  chroot =
  inet_listener imap {
    address = 127.0.0.1
    port = $port
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = $tls_port
    ssl = yes
  }
}
service anvil {
  chroot =
}
service stats {
  unix_listener stats-writer {
    mode = 0666
  }
}
CONF

chown -R "$owner:$group" "$dir/run" "$dir/mail" "$dir/tls" "$dir/users" "$dir/dovecot.conf"
if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid="$owner" --regid="$owner" --clear-groups /usr/sbin/dovecot -c "$dir/dovecot.conf"
else
    /usr/sbin/dovecot -c "$dir/dovecot.conf"
fi
# Ready once both listeners take connections.
for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$tls_port") 2>/dev/null; then
        exit 0
    fi
    sleep 0.05
done
fail "dovecot did not listen on 127.0.0.1:$port: $(tail -5 "$dir/run/dovecot.log" 2>/dev/null)"
