#!/usr/bin/env bash
# Runs the client binary in both entry scenes over the sample content and checks
# what it prints: client_e2e.sh <client binary> <content folder> [<content server> <site folder>]
# With the content server, the network sample also runs against it on loopback.
set -euo pipefail
client=$1
content=$2
server_bin=${3:-}
site=${4:-}
data=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$data"
}
trap cleanup EXIT

expect() {  # expect <output file> <text>
  if ! grep -qF -- "$2" "$1"; then
    echo "missing from the output: $2"
    cat "$1"
    exit 1
  fi
}

"$client" --help >"$data/help.txt"
for option in --scene --content --data --realtime --frames --frame-time --screen; do expect "$data/help.txt" "$option"; done

"$client" --content "$content" --data "$data/client" >"$data/client.txt" 2>&1
expect "$data/client.txt" "[lua] GameMain.Start"
expect "$data/client.txt" "[lua] resources text "
expect "$data/client.txt" " bytes 10"
expect "$data/client.txt" "[lua] resources exist true false"
expect "$data/client.txt" "[lua] resources found empty false"
expect "$data/client.txt" "[lua] resources found true"
expect "$data/client.txt" "[lua] resources instantiated SampleMarker(Clone) children 1"
expect "$data/client.txt" "[lua] manifest copied to the persistent root true"
expect "$data/client.txt" "[lua] manifest reloaded, 360 bytes"
cmp "$content/Android/manifest.bin" "$data/client/Android/manifest.bin"
expect "$data/client.txt" "InitIsOver....done"
expect "$data/client.txt" "[lua] ui loader id 0 view SampleMarker"
expect "$data/client.txt" "[lua] language en: Start / Settings, font DejaVuSans"
expect "$data/client.txt" "[lua] language zh: 开始 / 设置, font DejaVuSans"
# The UI: the sample panel on its layer, its texts by key in both languages
# and its tree dump.
expect "$data/client.txt" "[lua] UI: panel SamplePanel bound 12 widgets on layer Main"
expect "$data/client.txt" "[lua] UI: the two Ok buttons share one field, the later wins: true"
expect "$data/client.txt" "[lua] UI: en texts Sample Battle / Settings"
expect "$data/client.txt" "[lua] UI: zh texts 示例战斗 / 设置"
expect "$data/client.txt" "[lua] UI: dump of SamplePanel written"
# The start-up UI: the bars driven by the scripts, the root canvas's
# components and a strip built through the line polygon.
expect "$data/client.txt" "[lua] UI: start bar 1, progress bar 1, resource check 100% after"
expect "$data/client.txt" "[lua] UI: version v1.0.0, layer Top bound, UI camera stacked"
expect "$data/client.txt" "[lua] UI: strip 3 points, 6 vertices"
# The lists: only the window's item objects, the table's cells near row 50,000.
expect "$data/client.txt" "[lua] UI: list 10000 rows, 12 item objects, 0 made after warm-up"
expect "$data/client.txt" "[lua] UI: table 100000 rows, 10 cells, closest row 49999"
expect "$data/client.txt" "[lua] UI: selector rests on item 7"
# The widgets panel pressed, long-pressed and dragged through the pointer.
expect "$data/client.txt" "[lua] UI: SimpleButton pressed 1.1, released 1"
expect "$data/client.txt" "[lua] UI: counter 250 -> 150/200"
expect "$data/client.txt" "[lua] UI: long press on the list item seen"
expect "$data/client.txt" "[lua] UI: drag at 20 degrees scrolled the list"
expect "$data/client.txt" "[lua] UI: the draggable button stayed in its box (moved 170, 80), clicks 0"
expect "$data/client.txt" "[lua] UI: label \"A label far t...\""
# The client widgets: notices, typing, long press, heroes, the APNG and the model slot.
expect "$data/client.txt" "[lua] UI: long press, no click"
# The rich text link, clicked through the pointer on its second line.
expect "$data/client.txt" "[lua] UI: rich text link clicked: shop"
expect "$data/client.txt" "[lua] UI: hero dropped on HeroB"
expect "$data/client.txt" "[lua] UI: notices 3 shown, finished once"
expect "$data/client.txt" "[lua] UI: typed \"Ready, <color=#ffcc00>commander</color>!\""
expect "$data/client.txt" "[lua] UI: apng 4 frames, looped"
expect "$data/client.txt" "[lua] UI: model fitted, first one destroyed"
expect "$data/client/ui_dump.txt" "SamplePanel"
expect "$data/client/ui_dump.txt" "Hint [inactive]"
# The panel was made once the font was held, so its texts took it.
expect "$data/client/ui_dump.txt" "text=\"示例战斗\" font=DejaVuSans"
expect "$data/client.txt" "[lua] file sample: saved 1088 bytes, copying 4 times"
expect "$data/client.txt" "[lua] file sample: copies finished 4, error false, calcCRCByFile equals calcCRC true"
expect "$data/client.txt" "[lua] ran 60 frames"
copies=$(find "$data/client/FileSample/copies" -name 'copy*.bin' -size 1088c | wc -l)
if [ "$copies" -ne 4 ]; then
  echo "the file sample left $copies copies of 1088 bytes below the persistent folder, not 4"
  exit 1
fi
expect "$data/client.txt" "client: the scripts quit after"
expect "$data/client.txt" "[lua] no sample server"
# The platform services' stand-ins: analytics with its first start, A/B
# variants and boot tracks, a script exception with the traceback function,
# and a rewarded video shown through the ad network stand-in.
for text in "TGA: Init" "TGA: Track (first_open)" "TGA: Track (log_in)" "++++++++++++++++++++++++++++" \
    "Lua __G__TRACKBACK__:" "[lua] ad event Loaded" "[lua] ad event Shown" "[lua] ad event Rewarded" \
    "[lua] ad event Closed"; do
  expect "$data/client.txt" "$text"
done
if [ "$(grep -c "ABTest Version: " "$data/client.txt")" -ne 2 ]; then
  echo "the analytics sample did not show its variant twice"
  exit 1
fi
if ! grep -q '"event":"log_in".*"installed_days"' "$data/client/sdk/analytics.jsonl"; then
  echo "the analytics record holds no log_in event with its common properties"
  exit 1
fi
# A second start on the same folder is no first start.
"$client" --content "$content" --data "$data/client" >"$data/again.txt" 2>&1
expect "$data/again.txt" "TGA: Init"
if grep -qF "TGA: Track (first_open)" "$data/again.txt"; then
  echo "the second start tracked first_open again"
  exit 1
fi
# The network services that need no server, before the 60 frames are over.
before_frames() {  # before_frames <output file> <text>
  expect "$1" "$2"
  local at end
  at=$(grep -nF -- "$2" "$1" | head -n 1 | cut -d: -f1)
  end=$(grep -nF -- "[lua] ran 60 frames" "$1" | head -n 1 | cut -d: -f1)
  if (( at > end )); then
    echo "\"$2\" came after the 60 frames"
    cat "$1"
    exit 1
  fi
}
if ! grep -qE '\[lua\] guid [0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$' "$data/client.txt"; then
  echo "no version 4 GUID in the output"
  cat "$data/client.txt"
  exit 1
fi
for line in "[lua] account Inited|false" "[lua] account LoginEvent|true" \
            "isHttpError:False isNetworkError:True Code:0" "[lua] account post failed" \
            "AverageSpeed:0.9765625KB/S Count:1" "[lua] download speed 0.9765625 KB/s"; do
  before_frames "$data/client.txt" "$line"
done

if [[ -n $server_bin ]]; then
  # The sample against the content server, the client started from another
  # working directory: nothing it reads may depend on it.
  "$server_bin" --root "$site" >"$data/server-origin.txt" 2>&1 &
  server_pid=$!
  origin=""
  for _ in $(seq 200); do
    line=$(head -n 1 "$data/server-origin.txt")
    if [[ $line == origin\ * ]]; then origin=${line#origin }; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ -z $origin ]]; then
    echo "the sample content server did not start"
    cat "$data/server-origin.txt"
    exit 1
  fi
  mkdir -p "$data/elsewhere"
  (cd "$data/elsewhere" && CLIENT_SAMPLE_SERVER=$origin "$client" --content "$content" --data "$data/http") \
    >"$data/http.txt" 2>&1
  # The content update from a fresh data folder: stages, the notice handed
  # over, the downloaded scripts, the soft restart and the quit.
  "$client" --content "$content" --data "$data/update" --scene UpdateEntry \
    --update-config-url "$origin/update/{Application.platform}" >"$data/update.txt" 2>&1
  # A second update run from the same site: the same caches and log lines
  # (the times of day, the frames spent waiting on the network and the
  # analytics' A/B variant, drawn per install, aside).
  "$client" --content "$content" --data "$data/update2" --scene UpdateEntry \
    --update-config-url "$origin/update/{Application.platform}" >"$data/update2.txt" 2>&1
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  for line in "[lua] http hello.json 57 bytes" "[lua] file 1048576 of 1048576 bytes" "[lua] file again: done" \
              "[lua] echoed 11" "[lua] picture 64x64, again from the cache" "[lua] ping true" \
              "[lua] ping reached true hello.json" "client: the scripts quit after"; do
    expect "$data/http.txt" "$line"
  done
  if grep -qF "no sample server" "$data/http.txt"; then
    echo "the client did not see the sample server"; exit 1
  fi
  for line in "ProgressEvent emBegin" "ProgressEvent emDownloadFiles" "ProgressEvent emFinish" \
              "[lua] notice: sample content 2" "[lua] sample content 2 restarts softly" \
              "[lua] sample content 2 after a soft restart" "client: the scripts quit after"; do
    expect "$data/update.txt" "$line"
  done
  if [[ $(grep -cF "ProgressEvent emFinish" "$data/update.txt") -ne 1 ]]; then
    echo "the update finished more than once"; cat "$data/update.txt"; exit 1
  fi
  diff -r "$data/update/ContentCache" "$data/update2/ContentCache"
  diff -r "$data/update/CatalogCache" "$data/update2/CatalogCache"
  steady() { sed -E -e 's/^\[[0-9-]+ [0-9:]+\] //' -e '/scripts quit after|ab_versions|ABTest Version/d' "$1"; }
  if ! diff <(steady "$data/update.txt") <(steady "$data/update2.txt"); then
    echo "two update runs from one site logged differently"; exit 1
  fi
  # Both boots, before and after the soft restart, log the same boot and
  # script lines (the analytics object is a kept one the restart destroys).
  steady "$data/update.txt" >"$data/update-steady.txt"
  boot() { sed -n "/$1/,/$2/p" "$data/update-steady.txt" | grep -E '^\[Game\]|^\[lua\] (notice|updated)|lua to'; }
  if ! diff <(boot "ProgressEvent emFinish" "restarts softly") <(boot "restarts softly" "after a soft restart"); then
    echo "the boot after the soft restart differs from the first"; exit 1
  fi
fi


"$client" --scene Preload4Server --content "$content" --data "$data/server" >"$data/server.txt" 2>&1
expect "$data/server.txt" "BattleServer Preload InitGame Finish"
expect "$data/server.txt" "[lua] BattleServer.Main started"
expect "$data/server.txt" "[lua] agent 2position:float2(-3f, -1f),rotation:rotation2(0,1),camp:1,hp:180"
expect "$data/server.txt" "[lua] camp 1 has 3 agents, camp 2 has 3"
expect "$data/server.txt" "BattleStart= seed=7"
expect "$data/server.txt" "BattleOver= True seed=7 ticks=90"
expect "$data/server.txt" "BattleOver= True seed=11 ticks=90"
expect "$data/server.txt" "[lua] level started: limit 10.0 s, two camps"
expect "$data/server.txt" "[lua] level enemyTeamDeadEvent 0 at tick 30"
expect "$data/server.txt" "[lua] level gameOverEvent true"
expect "$data/server.txt" "[lua] level result isWin=true players=2 enemies=0"
expect "$data/server.txt" "[lua] level agent hero makeDamage:0,getDamage:0,makeTreatment0,"
expect "$data/server.txt" "[lua] buff demo started: AttackUp for 3 s, twice"
expect "$data/server.txt" "[lua] buff demo AddBuff AttackUp at tick 0, copies 1"
expect "$data/server.txt" "[lua] buff demo second 0 Attack 45.0"
expect "$data/server.txt" "[lua] buff demo AddBuff AttackUp at tick 30, copies 2"
expect "$data/server.txt" "[lua] buff demo second 2 Attack 60.0"
expect "$data/server.txt" "[lua] buff demo RemoveBuff AttackUp at tick 90, copies 1"
expect "$data/server.txt" "[lua] buff demo second 4 Attack 45.0"
expect "$data/server.txt" "[lua] buff demo RemoveBuff AttackUp at tick 120, copies 0"
expect "$data/server.txt" "[lua] buff demo second 5 Attack 30.0"
expect "$data/server.txt" "[lua] buff demo second 0 MP 35.0 rage 1"
expect "$data/server.txt" "[lua] buff demo second 5 MP 20.0 rage 2"
expect "$data/server.txt" "[lua] spawn demo 1 started: cap 4"
expect "$data/server.txt" "[lua] spawn demo 1 arrival camp 1 at (4.00, 0.00) tick 0"
expect "$data/server.txt" "[lua] spawn demo 1 arrival camp 1 at (-4.00, 0.00) tick 31"
expect "$data/server.txt" "[lua] spawn demo 1 arrival camp 2 at (0.00, 3.00) tick 45"
expect "$data/server.txt" "[lua] spawn demo 1 arrival camp 1 at (0.00, 3.00) tick 47"
expect "$data/server.txt" "[lua] spawn demo 1 group 2 all dead after 2 agents at tick 150"
expect "$data/server.txt" "[lua] spawn demo 1 over: 7 arrivals"
expect "$data/server.txt" "[lua] spawn demo 2 over: 7 arrivals"
expect "$data/server.txt" "[lua] combat demo snapshot attack 20.0 hitRate 0.5 damageType 3"
expect "$data/server.txt" "[lua] combat demo carried attack 20.0 hitRate 0.5 damageType 3"
expect "$data/server.txt" "[lua] combat demo addition fixedValue 5.0 valid true"
expect "$data/server.txt" "[lua] combat demo taken back valid false"
expect "$data/server.txt" "[lua] creation demo fell at tick 30"
expect "$data/server.txt" "[lua] creation demo agent ends at (2.13, 0.00)"
expect "$data/server.txt" "[lua] death duel: the archer died at tick 75"
expect "$data/server.txt" "[lua] death duel over at tick 122: the archer is gone"
expect "$data/server.txt" "[lua] death duel battle log: OnDie 75: 3 3position:float2(1f, 0f)"
expect "$data/server.txt" "[lua] authored battles in scene AuthoredField"
expect "$data/server.txt" "[lua] authored pve result: pve isWin=true players=1 enemies=0 over at tick 784"
expect "$data/server.txt" "BattleOver= True authored pve pve isWin=true"
expect "$data/server.txt" "[lua] authored pve replay: same result true, same battle log true"
expect "$data/server.txt" "[lua] authored camps result: camps winner=3 gone 2 1 over at tick 580"
expect "$data/server.txt" "BattleOver= True authored camps camps winner=3"
expect "$data/server.txt" "[lua] authored camps replay: same result true, same battle log true"
expect "$data/server.txt" "[lua] authored summon result: summon isWin=false players=0 enemies=2 summoned=2 over at tick 629"
expect "$data/server.txt" "[lua] authored summon replay: same result true, same battle log true"
expect "$data/server.txt" "client: the scripts quit after"

"$client" --scene GameClient --content "$content" --data "$data/gameclient" >"$data/gameclient.txt" 2>&1
expect "$data/gameclient.txt" "GameClient Awake"
expect "$data/gameclient.txt" "[lua] GameMain.Start"
expect "$data/gameclient.txt" "client: the scripts quit after"
# The presented PVE battle's sample hero merges its skin while it fights.
expect "$data/gameclient.txt" "[lua] presented pve hero ChangeSkinFinishEvent state 2"
expect "$data/gameclient.txt" "[lua] authored pve replay: same result true, same battle log true (132 draws)"

"$client" --scene PreviewGame --content "$content" --data "$data/preview" >"$data/preview.txt" 2>&1
expect "$data/preview.txt" "[lua] PreviewGame.Main started"
expect "$data/preview.txt" "[lua] preview scene PreviewStage loaded, loading false"
expect "$data/preview.txt" "[lua] preview npc PreviewHero camp 0 hp 400 learned Quake"
expect "$data/preview.txt" "[lua] preview npc PreviewDummy camp 1 hp 150 learned nothing"
expect "$data/preview.txt" "[lua] preview npc PreviewHero released its ultimate Quake by itself at tick"
expect "$data/preview.txt" "InitIsOver....done"
expect "$data/preview.txt" "[lua] body demo_hero_1: gender 0"
expect "$data/preview.txt" "[lua] body demo_hero_1: merging the core skin"
expect "$data/preview.txt" "[SkinMerge] new texture size"
expect "$data/preview.txt" "[lua] body demo_hero_1: core skin merged"
expect "$data/preview.txt" "[lua] formation Scout picked up"
expect "$data/preview.txt" "[lua] formation Scout at -7.00 -1.00"
expect "$data/preview.txt" "[lua] formation Recruit dropped on slot 1"
expect "$data/preview.txt" "[lua] formation Recruit at 3.00 2.00"
expect "$data/preview.txt" "[lua] formation background tapped"
expect "$data/preview.txt" "client: the scripts quit after"
[[ -s "$data/preview/cache/skincache/demo_hero_1.ar" ]] || { echo "the preview left no skin cache file"; exit 1; }
# A second preview finds the hero's skin in the cache and merges nothing.
"$client" --scene PreviewGame --content "$content" --data "$data/preview" >"$data/preview2.txt" 2>&1
expect "$data/preview2.txt" "[lua] body demo_hero_1: skin cache hit, nothing merged"
if grep -qF "[lua] body demo_hero_1: merging the core skin" "$data/preview2.txt"; then
  echo "the second preview merged again"; exit 1
fi

# The same battles in a second process come out the same, draw for draw.
"$client" --scene Preload4Server --content "$content" --data "$data/server2" >"$data/server2.txt" 2>&1
results() {
  grep -E "BattleStart=|BattleOver=|\[lua\] battle over|\[lua\] agent|\[lua\] level|\[lua\] buff demo|\[lua\] spawn demo|\[lua\] authored|\[lua\] creation demo" "$1" |
    grep -v "battle log /" | sed 's/^.*>//'
}
if ! diff <(results "$data/server.txt") <(results "$data/server2.txt"); then
  echo "two runs of the same battles differ"; exit 1
fi
[[ -n "$(results "$data/server.txt")" ]] || { echo "no battle results to compare"; exit 1; }

# A frame limit before the boot ends, and content without scripts, fail clearly.
if "$client" --content "$content" --data "$data/short" --frames 2 >"$data/short.txt" 2>&1; then
  echo "a boot cut short must not succeed"; exit 1
fi
expect "$data/short.txt" "client: the boot did not finish within 2 frames"
# A 4:3 tablet standing upright gets the screen fix at once; a 16:9 screen does not.
"$client" --content "$content" --data "$data/tablet" --frames 2 --screen 1536x2048 >"$data/tablet.txt" 2>&1 || true
expect "$data/tablet.txt" "UI: the screen 1536x2048 is fixed: the root scaler matches 1"
if grep -qF "UI: the screen" "$data/client.txt"; then
  echo "a 16:9 screen must not be fixed"; exit 1
fi
for bad in "--screen 0x100" "--screen 100" "--screen 100x" "--screen x100" "--screen 99999x10"; do
  # shellcheck disable=SC2086
  if "$client" $bad >"$data/bad.txt" 2>&1; then
    echo "$bad must be refused"; exit 1
  fi
  expect "$data/bad.txt" "--screen takes WIDTHxHEIGHT"
done
mkdir -p "$data/empty"
echo '{"assets": []}' >"$data/empty/catalog.json"
for bad in "--frame-time 0" "--frame-time 1.5" "--frame-time x" "--frame-time 0.02 --realtime"; do
  # shellcheck disable=SC2086
  if "$client" $bad >"$data/bad.txt" 2>&1; then
    echo "$bad must be refused"; exit 1
  fi
  expect "$data/bad.txt" "--frame-time"
done
if "$client" --content "$data/empty" --data "$data/none" >"$data/empty.txt" 2>&1; then
  echo "a boot without scripts must not succeed"; exit 1
fi
expect "$data/empty.txt" "client: the boot failed: the scripts could not be loaded"
# A copy of the content in which the settings file $2 (below the content folder)
# holds the text on stdin.
broken() {  # broken <name> <file>
  rm -rf "${data:?}/$1"
  cp -r "$content" "$data/$1"
  mkdir -p "$(dirname "$data/$1/$2")"
  cat >"$data/$1/$2"
}
# The boot over that copy fails with the message, with and without a frame limit;
# the timeout stands for a client that never exits.
boot_fails() {  # boot_fails <name> <message>
  for limit in "" "--frames 200"; do
    local rc=0
    # shellcheck disable=SC2086
    timeout 60 "$client" --content "$data/$1" --data "$data/$1-data" $limit >"$data/$1.txt" 2>&1 || rc=$?
    if [[ $rc -ne 1 ]]; then
      echo "the boot over $1 ${limit:-without a frame limit} exited $rc, not 1"
      cat "$data/$1.txt"
      exit 1
    fi
    expect "$data/$1.txt" "client: the boot failed: $2"
  done
}
settings=Assets/Config/DefaultConfig.json

echo '[{"tag": "Game", ' | broken logcfg-malformed Config/logcfg.json
boot_fails logcfg-malformed "LogInitStep: Config/logcfg.json: not valid JSON"
echo '[{"tag": 5}]' | broken logcfg-ill-typed Config/logcfg.json
boot_fails logcfg-ill-typed 'LogInitStep: Config/logcfg.json[0]: member "tag" has the wrong type'
echo '[{"tag": "Game", "targets": [{"type": 9}]}]' | broken logcfg-target Config/logcfg.json
boot_fails logcfg-target "LogInitStep: not fount type:9 target."
sed 's/"LogLevel": 127/"LogLevel": 2.5/' "$content/$settings" | broken log-level $settings
boot_fails log-level "LogInitStep: the default setting LogLevel is a JSON number, not a 32-bit integer or text"

head -c 60 "$content/$settings" | broken settings-truncated $settings
boot_fails settings-truncated "the default setting Orientation cannot be read: $settings: "
echo '[1, 2]' | broken settings-array $settings
boot_fails settings-array "the default setting Orientation runs through a JSON array, not an object"
sed 's/"TimerManager": 5/"TimerManager": 2.5/' "$content/$settings" | broken settings-number $settings
boot_fails settings-number "the default setting PreloadProcess/TimerManager is a JSON number, not a 32-bit integer or text"
sed 's/"LuaManager": 35/"LuaManager": {}/' "$content/$settings" | broken settings-object $settings
boot_fails settings-object "the default setting PreloadProcess/LuaManager is a JSON object, not a 32-bit integer or text"
echo "client end to end: both modes passed"
