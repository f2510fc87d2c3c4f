#!/usr/bin/python3
"""Building personalised messages: ours (bench_message_build) against Python's
email package doing the same job (csv rows, merged subject and body, HTML
with two inline pictures, multipart/alternative + related).

    bench/message_build.py --build BUILD [--count 2000]
"""
import argparse
import csv
import json
import os
import random
import subprocess
import sys
import tempfile
import time
from email.message import EmailMessage
from email.policy import SMTP
from email.utils import formatdate, make_msgid


def make_inputs(folder, count):
    rnd = random.Random(7)
    png = b'\x89PNG\r\n\x1a\n' + bytes(rnd.getrandbits(8) for _ in range(20 * 1024 - 8))
    jpg = b'\xff\xd8\xff\xe0' + bytes(rnd.getrandbits(8) for _ in range(28 * 1024 - 4))
    with open(os.path.join(folder, 'logo.png'), 'wb') as f:
        f.write(png)
    with open(os.path.join(folder, 'photo.jpg'), 'wb') as f:
        f.write(jpg)
    paragraph = ('<p>Dear [%COL_2%], this season we have prepared an offer for our customers in [%COL_3%]. '
                 'Prices are valid until the end of the month.</p>\n')
    html = ('<html><head><meta charset="utf-8"><title>Offer</title></head><body>\n'
            '<img src="logo.png" alt="Logo">\n' + paragraph * 45 +
            '<img src="photo.jpg" alt="Photo">\n<p>Kind regards, The Shop</p>\n</body></html>\n')
    with open(os.path.join(folder, 'offer.html'), 'w', encoding='utf-8') as f:
        f.write(html)
    cities = ['Berlin', 'K\u00f6ln', 'M\u00fcnchen', 'Hamburg', 'Wien']
    with open(os.path.join(folder, 'list.csv'), 'w', encoding='utf-8', newline='') as f:
        w = csv.writer(f)
        for i in range(count):
            w.writerow(['customer%d@example.com' % i, 'Customer %d' % i, cities[i % len(cities)]])
    return png, jpg, html


def python_build(folder, png, jpg, html):
    start = time.perf_counter()
    cpu_start = time.process_time()
    n = 0
    total = 0
    with open(os.path.join(folder, 'list.csv'), encoding='utf-8', newline='') as f:
        for row in csv.reader(f):
            def merge(text):
                for i, value in enumerate(row, 1):
                    text = text.replace('[%%COL_%d%%]' % i, value.strip())
                return text
            body = merge(html).replace('"logo.png"', '"cid:img1"').replace('"photo.jpg"', '"cid:img2"')
            msg = EmailMessage(policy=SMTP)
            msg['From'] = 'The Shop <news@shop.example>'
            msg['To'] = row[0]
            msg['Reply-To'] = 'service@shop.example'
            msg['Subject'] = merge('Your offer, [%COL_2%] from [%COL_3%]')
            msg['Date'] = formatdate(localtime=True)
            msg['Message-ID'] = make_msgid(domain='shop.example')
            msg.set_content('An HTML viewer is required to see this message')
            msg.add_alternative(body, subtype='html')
            related = msg.get_payload()[1]
            related.add_related(png, 'image', 'png', cid='<img1>', filename='logo.png', disposition='inline')
            related.add_related(jpg, 'image', 'jpeg', cid='<img2>', filename='photo.jpg', disposition='inline')
            total += len(msg.as_bytes())
            n += 1
    return n, time.perf_counter() - start, time.process_time() - cpu_start, total // max(n, 1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', required=True)
    ap.add_argument('--count', type=int, default=2000)
    ap.add_argument('--repeat', type=int, default=3)
    args = ap.parse_args()
    program = os.path.join(args.build, 'bench', 'bench_message_build')
    with tempfile.TemporaryDirectory() as folder:
        png, jpg, html = make_inputs(folder, args.count)
        env = dict(os.environ, TMPDIR=folder)
        ours = None
        for _ in range(args.repeat):
            out = subprocess.run([program, os.path.join(folder, 'offer.html'), os.path.join(folder, 'list.csv'), '1',
                                  os.path.join(folder, 'last.eml')], env=env, check=True, capture_output=True)
            result = json.loads(out.stdout)
            if ours is None or result['seconds'] < ours['seconds']:
                ours = result
        best = None
        for _ in range(args.repeat):
            result = python_build(folder, png, jpg, html)
            if best is None or result[1] < best[1]:
                best = result
        n, seconds, cpu_seconds, size = best
        # The machine may be shared: CPU time is the fairer figure.
        print('ours:   %d messages of %d bytes in %.3f s (%.3f s CPU) = %.0f messages/s (%.0f per CPU second)'
              % (ours['messages'], ours['average_bytes'], ours['seconds'], ours['cpu_seconds'],
                 ours['per_second'], ours['messages'] / ours['cpu_seconds']))
        print('python: %d messages of %d bytes in %.3f s (%.3f s CPU) = %.0f messages/s (%.0f per CPU second)'
              % (n, size, seconds, cpu_seconds, n / seconds, n / cpu_seconds))
        print('ratio ours/python: %.1fx wall, %.1fx CPU'
              % (ours['per_second'] / (n / seconds), (ours['messages'] / ours['cpu_seconds']) / (n / cpu_seconds)))


if __name__ == '__main__':
    sys.exit(main())
