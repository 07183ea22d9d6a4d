#!/usr/bin/env bash
# zyrak identify end to end on the simulated bench: a project of three models
# built, edited and stored in .zrk files, a peak-table calibration, and both
# classifications of a sample. Usage: cli_identify.sh PATH/TO/zyrak
set -euo pipefail
zyrak="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# spectrum NAME BASELINE "centre:height ..." -> NAME.csv, 300 points, x = 500 + 0.5 i
spectrum() {
  awk -v base="$2" -v peaks="$3" 'BEGIN {
    n = split(peaks, p, " ");
    print "x,value";
    for (i = 0; i < 300; i++) {
      v = base + 0.05 * i;
      for (k = 1; k <= n; k++) { split(p[k], q, ":"); v += q[2] * exp(-0.5 * ((i - q[1]) / 3) ^ 2); }
      printf "%.4f,%.6f\n", 500 + 0.5 * i, v;
    }
  }' > "$1.csv"
}
spectrum quartz 100 "60:800 150:300 220:500"
spectrum calcite 100 "80:600 170:600"
spectrum gypsum 100 "100:900"
spectrum sample 130 "60:800 150:300 220:500"

fail() { echo "FAIL: $*"; exit 1; }

"$zyrak" identify project new lib.zrk Minerals quartz.csv calcite.csv
"$zyrak" identify project add lib.zrk gypsum.csv --tag 3
[[ $(stat -c %s lib.zrk) == $((180 + 3 * (112 + 300 * 8))) ]] || fail "project file size"
"$zyrak" identify project add lib.zrk gypsum.csv && fail "a duplicate name was added"
"$zyrak" identify project rename lib.zrk gypsum anhydrite
"$zyrak" identify project delete lib.zrk calcite
"$zyrak" identify project save lib.zrk copy.zrk
list="$("$zyrak" identify project load copy.zrk)"
echo "$list"
grep -q "project 'Minerals' (copy.zrk): 2 models" <<<"$list" || fail "list header"
grep -q "anhydrite .* tag 3" <<<"$list" || fail "renamed model"
grep -q calcite <<<"$list" && fail "deleted model still listed"
"$zyrak" identify project add lib.zrk calcite.csv

out="$("$zyrak" --sim identify classify sample.csv --project lib.zrk --method 8)"
echo "$out"
grep -q "^best: quartz " <<<"$out" || fail "best model"
[[ $(grep -c '^  ' <<<"$out") == 3 ]] || fail "a score per model"

"$zyrak" identify calibrate quartz.csv quartz.csv
[[ $(stat -c %s ModelCal.zrk) == 6016 ]] || fail "ModelCal.zrk size"
"$zyrak" identify classify sample.csv --calibration | tee out.txt
grep -q "^match" out.txt || fail "sample should match"
"$zyrak" identify classify gypsum.csv --calibration | tee out.txt
grep -q "^no match (score -100" out.txt || fail "gypsum should not match"
printf 'ZRID library v4703\n' > bad.zrk
"$zyrak" identify project list bad.zrk && fail "a file that is not a project loaded"
echo "cli identify: all passed"
