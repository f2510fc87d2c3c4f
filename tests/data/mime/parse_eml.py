"""Parses an .eml file with Python's email package (policy default, strict)
and prints its structure as JSON for the tests to compare."""
import base64
import email
import email.header
import email.policy
import json
import sys

policy = email.policy.default.clone(raise_on_defect=True)
with open(sys.argv[1], 'rb') as f:
    raw = f.read()
msg = email.message_from_bytes(raw, policy=policy)

defects = []
parts = []


def walk(part, path):
    defects.extend('%s: %s: %s' % (path, type(d).__name__, d) for d in part.defects)
    for name, value in part.items():
        defects.extend('%s %s: %s: %s' % (path, name, type(d).__name__, d) for d in getattr(value, 'defects', ()))
    entry = {
        'path': path,
        'type': part.get_content_type(),
        'params': {k: str(v) for k, v in part['content-type'].params.items()} if part['content-type'] else {},
        'cte': part.get('content-transfer-encoding', ''),
        'cid': part.get('content-id', ''),
        'disposition': part.get_content_disposition() or '',
        'filename': part.get_filename() or '',
    }
    if part.is_multipart():
        parts.append(entry)
        for i, child in enumerate(part.iter_parts()):
            walk(child, path + '.' + str(i))
    else:
        entry['payload'] = base64.b64encode(part.get_payload(decode=True)).decode('ascii')
        parts.append(entry)


walk(msg, '0')
headers = {}
for name, value in msg.items():
    headers.setdefault(name, []).append(str(value))
out = {'defects': defects, 'headers': headers, 'parts': parts}
for field in ('from', 'to', 'reply-to'):
    if msg[field] is not None:
        out[field] = [{'name': a.display_name, 'address': a.addr_spec} for a in msg[field].addresses]
# The RFC 2047 decoder of the legacy API, which (unlike the phrase parser
# above) drops the blanks between adjacent encoded-words as the RFC says.
legacy = email.message_from_bytes(raw, policy=email.policy.compat32)
if legacy['From'] is not None:
    out['from-legacy'] = str(email.header.make_header(email.header.decode_header(legacy['From'])))
print(json.dumps(out))
