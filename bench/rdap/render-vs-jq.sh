#!/bin/sh
# Writes three large answers (a 64 MiB answer of many entities, one object of 100 000 keys, a
# 64 MiB array of one-digit numbers) and renders each with rdap_render_file, then reads the same
# file with `jq . > /dev/null`, in the same run.
# Usage: bench/rdap/render-vs-jq.sh BUILD_DIR [WORK_DIR]
set -eu
build=$1
work=${2:-$(mktemp -d)}
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
mib = 64 * 1024 * 1024
with open(work + "/keys-100000.json", "w") as out:
    out.write('{"objectClassName":"domain",' +
              ",".join('"k%d":"v%d"' % (i, i) for i in range(100000)) + "}")
with open(work + "/numbers-64mib.json", "w") as out:
    out.write('{"objectClassName":"domain","x":[' + ",".join(["1"] * (mib // 2)) + "]}")
entity = ('{"objectClassName":"entity","handle":"H%d","roles":["technical"],'
          '"vcardArray":["vcard",[["version",{},"text","4.0"],["fn",{},"text","Contact %d"],'
          '["email",{},"text","c%d@example.jp"]]],'
          '"events":[{"eventAction":"last changed","eventDate":"2026-01-01T00:00:00Z"}],'
          '"links":[{"rel":"self","href":"https://rdap.example/entity/H%d","type":"application/rdap+json"}],'
          '"remarks":[{"title":"Note","description":["Line one","Line two"]}]}')
parts, size, i = [], 0, 0
while size < mib - 200:
    part = entity % (i, i, i, i)
    parts.append(part)
    size += len(part) + 1
    i += 1
with open(work + "/answer-64mib.json", "w") as out:
    out.write('{"objectClassName":"domain","ldhName":"example.com","entities":[' +
              ",".join(parts) + "]}")
PY
for name in answer-64mib keys-100000 numbers-64mib; do
    "$build/bench/rdap/rdap_render_file" "$work/$name.json"
    start=$(date +%s%N)
    jq . "$work/$name.json" > /dev/null
    echo "  jq . > /dev/null: $(( ($(date +%s%N) - start) / 1000000 )) ms"
done
