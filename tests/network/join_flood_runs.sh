#!/bin/bash
# A real joiner against a waiting room's host under the two joins floods an
# outsider can send, all real processes over UDP on 127.0.0.1:
#   churn  - netprobe seats players and takes them out again from 16 ports
#            for CHURN_MS (60 s unless given), each seat under a key of its
#            own, spread over ADDRESSES addresses (16 unless given:
#            127.0.0.16 to .31, 4 sockets each; 1: 16 ports of 127.0.0.1),
#            while MEMBERS thn3 members (1 unless given, at most 6) wait in
#            the room (none of the host's sends may be dropped, nor may a
#            member leave or be put out); then a thn3 joiner joins through
#            its lobby start.
#   flood  - netprobe sends 1,000 forged joins a second from 256 ports of
#            127.0.0.2 (each join with a cookie of the host's); 2 s in, a
#            thn3 joiner joins through its lobby start.
#   crowd  - netprobe sends RATE forged joins a second (1,000 unless given)
#            from ADDRESSES addresses (64 unless given: 127.0.1.1 and up;
#            256 sockets in all, at least one an address), each join with a
#            cookie of the host's for its key, for FLOOD_MS (25 s unless
#            given), to a host's waiting room; from 2 s in, thn3 joiners join
#            through their lobby start one after another while 22 s of the
#            flood are left (at least one), each leaving once in the room.
#   silent - netprobe takes seats from 64 sockets of 16 addresses (127.0.0.16
#            to .31) for SILENT_MS (30 s unless given), joining again every
#            250 ms each under a key of its own and never saying a word
#            after; from 5 s in, thn3 joiners join through their lobby start
#            one after another while 10 s of it are left (at least one),
#            each leaving once in the room: each must be seated within its
#            wait.
#   stream - RUNS runs (1 unless given), each with a host of its own: netprobe
#            sends RATE joins a second (100 unless given) for FLOOD_MS (25 s
#            unless given), each from a new address of 127.1.0.0 and up (or
#            from ADDRESSES addresses in turn, 0: each new), each with a
#            cookie of the host's for its key and a forged tag; 2 s in, a thn3
#            joiner joins through its lobby start. At least MIN_IN joiners
#            (all unless given) must be seated within their wait.
#   rotate - netprobe takes seats from SOCKETS sockets (16 unless given) for
#            ROTATE_MS (30 s unless given), each from a new address: it joins,
#            hears "full" and asks again, once seated says nothing until the
#            host frees its seat, then joins from the next new address; a
#            thn3 member (from 127.0.0.1) waits in the room; from 5 s in, thn3
#            joiners from 127.0.0.1 (the member's address) join one after
#            another while 20 s of it are left (at least one), each leaving
#            once in the room: each must be seated within its wait.
#   streams - stream ten runs at 100 joins a second (every joiner in), then
#            ten at 1,000 a second (eight in at least), each from new
#            addresses for 25 s.
#   mute   - netprobe seats SOCKETS players (6 unless given) from 127.0.0.2
#            in a waiting room, each sending keep-alives and confirming
#            nothing for MUTE_MS (30 s unless given): every one must be put
#            out, and the line counts what the host sent them again.
#   crowds - crowd twice: 5,000 joins a second from 64 addresses, then
#            1,000 a second from 255, each for FLOOD_MS (90 s unless given).
# The lobby start makes one list and one join of 20 s: the joiner's status
# is 0 only when it is seated within them. Prints one line a run (with the
# joiner's own join time and the flood's rate achieved) and ends with status
# 1 when a joiner was kept out.
#
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER [churn|flood|both] [CHURN_MS] [ADDRESSES] [MEMBERS]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER crowd [RATE] [ADDRESSES] [FLOOD_MS]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER crowds [FLOOD_MS]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER silent [SILENT_MS]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER stream [RATE] [ADDRESSES] [FLOOD_MS] [RUNS] [MIN_IN]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER streams
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER rotate [SOCKETS] [ROTATE_MS]
#   join_flood_runs.sh THN3 NETPROBE GAME_FOLDER mute [SOCKETS] [MUTE_MS]
set -u
thn3=$(realpath "$1") probe=$(realpath "$2") game=$(realpath "$3") which=${4:-both} churnMs=${5:-60000}
churnAddresses=${6:-16} churnMembers=${7:-1}
work=$(mktemp -d "${TMPDIR:-/tmp}/thn3-joinflood-XXXXXX")
# Below the system's ephemeral ports (32768 and up), which another test's
# joiner may hold, and apart from the launcher tests' 20000-31199.
port=$((12000 + ($$ % 1000) * 2))
at=127.0.0.1:$port
failed=0 status=0 took=0 lastPid=0
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    if [ "$failed" = 0 ]; then rm -rf "$work"; else echo "the runs' folders stay in $work"; fi
}
trap cleanup EXIT

# A game folder of its own, a headless thn3 in it with SCRIPT and LOBBY.
game() {  # NAME SCRIPT LOBBY
    local dir=$work/$1
    cp -r "$game" "$dir"
    printf '%b' "$2" > "$dir/script.txt"
    (cd "$dir" && exec env THN3_PLATFORM=headless THN3_SCRIPT=script.txt THN3_SEED=5 THN3_LOBBY="$3" \
        "$thn3" > out.txt 2>&1) &
    lastPid=$!
    pids+=($lastPid)
}
waitFor() {  # FILE TEXT SECONDS
    for ((i = 0; i < $3 * 10; ++i)); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
# Why a joiner's lobby start ended without a seat, as it said.
why() {  # OUT_FILE
    grep -o "the host did not answer[^\"]*\|the host was busy[^\"]*\|no open session[^\"]*\|the session at [^ ]* is full[^\"]*\|the host turned the join away" \
        "$1" | head -1
}
# The joiner's run: its status and the milliseconds its run took.
joiner() {  # NAME SCRIPT
    local start=$(date +%s%N)
    game "$1" "$2" "role=join;address=$at;player=Bob"
    wait "$lastPid"
    status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
}

# Real joiners one after another (at least one) while more than LEFT_MS of a
# run of RUN_MS begun at START (date +%s%N) are left, each leaving once in the
# room; a joiner kept out fails the run. Sets n (how many) and joins (the
# time each took to join).
joinersDuring() {  # NAME START RUN_MS LEFT_MS
    local name=$1 start=$2 runMs=$3 leftMs=$4
    n=0 joins=""
    while (( n == 0 || ($(date +%s%N) - start) / 1000000 <= runMs - leftMs )); do
        n=$((n + 1))
        joiner ${name}_Bob$n "screen 1105 30000\nwait 500\n"
        local out=$work/${name}_Bob$n/out.txt
        local why=$(why "$out")
        local joined=$(sed -n 's/.*lobby: joined .* in \([0-9]*\) ms.*/\1/p' "$out" | head -1)
        joins="$joins${joins:+, }${joined:-out} ms"
        [ "$status" = 0 ] && [ -n "$joined" ] || { failed=1; echo "$name: joiner $n: status $status${why:+ ($why)}"; }
    done
}

churnRun() {
    local host
    game churn_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
    host=$lastPid
    waitFor "$work/churn_Ann/out.txt" "lobby: hosting" 60 || { echo "churn: the host never listened"; failed=1; return; }
    # Members in the waiting room all through the churn, which then end
    # their runs by themselves: what the host sends them is never dropped
    # for the churn's seats, and their waiting rooms are still up at the end.
    local members=() names=(Cid Dan Eve Fay Gil Hal) m
    for ((m = 0; m < churnMembers; ++m)); do
        game churn_${names[m]} "screen 1105 30000\nwait $((churnMs + 5000))\nscreen 1105 1000\n" \
            "role=join;address=$at;player=${names[m]}"
        members+=($lastPid)
        waitFor "$work/churn_${names[m]}/out.txt" "lobby: joined" 30
    done
    sleep 3
    local cpids=() i
    for ((i = 0; i < churnAddresses; ++i)); do
        "$probe" churn "$at" $((churnAddresses == 1 ? 16 : 4)) "$churnMs" \
            --bind "127.0.0.$((churnAddresses == 1 ? 1 : 16 + i))" > "$work/churn_$i.txt" 2>&1 &
        cpids+=($!)
        pids+=($!)
    done
    wait "${cpids[@]}"
    local cycles=$(cat "$work"/churn_*.txt | sed -n 's/churn over: \([0-9]*\) seat.*/\1/p' | paste -sd+ | bc)
    local unseated=$(cat "$work"/churn_*.txt | sed -n 's/.*cycles, \([0-9]*\) joins.*/\1/p' | paste -sd+ | bc)
    joiner churn_Bob "screen 1105 30000\nwait 500\n"
    local why=$(why "$work/churn_Bob/out.txt")
    local joinerStatus=$status stayed=yes memberStatus=
    for m in "${members[@]}"; do
        wait "$m"
        local st=$?
        memberStatus="$memberStatus${memberStatus:+ }$st"
        [ "$st" = 0 ] || stayed=no  # its waiting room still on top at the end
    done
    # A send dropped for want of room (to anyone), or a member (players 2
    # and up, seated before the churn) put out for a full store.
    local dropped=$(grep -c "unconfirmed sends; one to player\|player [2-$((churnMembers + 1))] has not confirmed a send" \
        "$work/churn_Ann/out.txt")
    echo "churn: $cycles seat-and-leave cycles and $unseated joins without a seat from $churnAddresses address(es) in $churnMs ms; the joiner after it: status $joinerStatus in ${took} ms${why:+ ($why)}; the $churnMembers member(s) stayed in the room: $stayed (status $memberStatus), the host's sends dropped: $dropped"
    [ "$joinerStatus" = 0 ] && [ "$stayed" = yes ] && [ "$dropped" = 0 ] || failed=1
    kill -9 "$host" 2>/dev/null
    wait "$host" 2>/dev/null
}

# A joiner 2 s into a join flood: FLOOD_ARGS go to netprobe join-flood.
floodRun() {  # NAME FLOOD_ARGS...
    local name=$1 host fpid
    shift
    game ${name}_Ann "screen 8 120000\nwait 30000\n" "role=host;address=$at;player=Ann;session=Evening;players=2;start=2"
    host=$lastPid
    waitFor "$work/${name}_Ann/out.txt" "lobby: hosting" 60 || { echo "$name: the host never listened"; failed=1; return; }
    "$probe" join-flood "$at" "$@" > "$work/$name.txt" 2>&1 &
    fpid=$!
    pids+=($fpid)
    waitFor "$work/$name.txt" "flooding joins" 30
    sleep 2
    joiner ${name}_Bob "screen 8 60000\nwait 500\n"
    local why=$(why "$work/${name}_Bob/out.txt")
    local joined=$(sed -n 's/.*lobby: joined .* in \([0-9]*\) ms.*/\1/p' "$work/${name}_Bob/out.txt" | head -1)
    grep -q "network session with 2 player(s)" "$work/${name}_Bob/out.txt" || status=${status/#0/9}
    wait "$fpid"
    echo "$name: $(grep 'forged joins sent' "$work/$name.txt"); the joiner during it: status $status, ${joined:+joined in $joined ms, }its run ${took} ms${why:+ ($why)}"
    [ "$status" = 0 ] || failed=1
    kill -9 "$host" 2>/dev/null
    wait "$host" 2>/dev/null
}

flood() { floodRun flood 1000 20000 --ports 256 --bind 127.0.0.2; }
crowdRun() {  # RATE ADDRESSES FLOOD_MS
    local rate=$1 addresses=$2 floodMs=$3 host fpid n=0 joins=""
    local perAddress=$((256 / addresses))
    game crowd_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
    host=$lastPid
    waitFor "$work/crowd_Ann/out.txt" "lobby: hosting" 60 || { echo "crowd: the host never listened"; failed=1; return; }
    "$probe" join-flood "$at" "$rate" "$floodMs" --addresses "$addresses" --ports $((perAddress > 0 ? perAddress : 1)) \
        --bind 127.0.1.1 > "$work/crowd.txt" 2>&1 &
    fpid=$!
    pids+=($fpid)
    waitFor "$work/crowd.txt" "flooding joins" 30
    local start=$(date +%s%N)
    sleep 2
    joinersDuring crowd "$start" "$floodMs" 22000
    wait "$fpid"
    echo "crowd: $(grep 'forged joins sent' "$work/crowd.txt"); $n joiner(s) during it, joined in: $joins"
    kill -9 "$host" 2>/dev/null
    wait "$host" 2>/dev/null
}

silentRun() {  # SILENT_MS
    local silentMs=$1 host n=0 joins="" spids=() i
    game silent_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
    host=$lastPid
    waitFor "$work/silent_Ann/out.txt" "lobby: hosting" 60 || { echo "silent: the host never listened"; failed=1; return; }
    for ((i = 0; i < 16; ++i)); do
        "$probe" silent "$at" 4 "$silentMs" --bind "127.0.0.$((16 + i))" > "$work/silent_$i.txt" 2>&1 &
        spids+=($!)
        pids+=($!)
    done
    local start=$(date +%s%N)
    sleep 5
    joinersDuring silent "$start" "$silentMs" 10000
    wait "${spids[@]}"
    local accepts=$(cat "$work"/silent_[0-9]*.txt | sed -n 's/silent over: \([0-9]*\) accepts.*/\1/p' | paste -sd+ | bc)
    local full=$(cat "$work"/silent_[0-9]*.txt | sed -n 's/.*accepts, \([0-9]*\) full.*/\1/p' | paste -sd+ | bc)
    echo "silent: $accepts seats taken and $full \"full\" answers to silent joins from 64 sockets of 16 addresses in $silentMs ms; $n joiner(s) during it, joined in: $joins"
    kill -9 "$host" 2>/dev/null
    wait "$host" 2>/dev/null
}

streamRuns() {  # RATE ADDRESSES FLOOD_MS RUNS MIN_IN
    local rate=$1 addresses=$2 floodMs=$3 runs=$4 minIn=$5 host fpid r in=0 joins=""
    for ((r = 1; r <= runs; ++r)); do
        game stream${rate}_${r}_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
        host=$lastPid
        waitFor "$work/stream${rate}_${r}_Ann/out.txt" "lobby: hosting" 60 || { echo "stream: the host never listened"; failed=1; return; }
        "$probe" join-stream "$at" "$rate" "$floodMs" --addresses "$addresses" > "$work/stream${rate}_$r.txt" 2>&1 &
        fpid=$!
        pids+=($fpid)
        waitFor "$work/stream${rate}_$r.txt" "streaming joins" 30
        sleep 2
        joiner stream${rate}_${r}_Bob "screen 1105 30000\nwait 500\n"
        local out=$work/stream${rate}_${r}_Bob/out.txt
        local why=$(why "$out")
        local joined=$(sed -n 's/.*lobby: joined .* in \([0-9]*\) ms.*/\1/p' "$out" | head -1)
        if [ "$status" = 0 ] && [ -n "$joined" ]; then
            in=$((in + 1))
            joins="$joins${joins:+, }$joined ms"
        else
            joins="$joins${joins:+, }out${why:+ ($why)}"
        fi
        wait "$fpid"
        echo "stream: run $r: $(grep 'stream joins sent' "$work/stream${rate}_$r.txt")"
        kill -9 "$host" 2>/dev/null
        wait "$host" 2>/dev/null
    done
    echo "stream: $in of $runs joiner(s) in at $rate joins a second from $([ "$addresses" = 0 ] && echo "new addresses" || echo "$addresses addresses in turn"); joined in: $joins"
    [ "$in" -ge "$minIn" ] || failed=1
}

rotateRun() {  # SOCKETS ROTATE_MS
    local sockets=$1 rotateMs=$2 host rpid member n=0 joins=""
    game rotate_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
    host=$lastPid
    waitFor "$work/rotate_Ann/out.txt" "lobby: hosting" 60 || { echo "rotate: the host never listened"; failed=1; return; }
    game rotate_Cid "screen 1105 30000\nwait $((rotateMs + 10000))\n" "role=join;address=$at;player=Cid"
    member=$lastPid
    waitFor "$work/rotate_Cid/out.txt" "lobby: joined" 30 || { echo "rotate: the member never joined"; failed=1; }
    "$probe" rotate "$at" "$sockets" "$rotateMs" > "$work/rotate.txt" 2>&1 &
    rpid=$!
    pids+=($rpid)
    waitFor "$work/rotate.txt" "rotating seats" 30
    local start=$(date +%s%N)
    sleep 5
    joinersDuring rotate "$start" "$rotateMs" 20000
    wait "$rpid"
    echo "rotate: $(grep 'rotate over' "$work/rotate.txt"); a member from 127.0.0.1 in the room; $n joiner(s) from 127.0.0.1 during it, joined in: $joins"
    kill -9 "$host" "$member" 2>/dev/null
    wait "$host" "$member" 2>/dev/null
}

muteRun() {  # SOCKETS MUTE_MS
    local sockets=$1 muteMs=$2 host
    game mute_Ann "screen 1105 300000\nwait 300000\n" "role=host;address=$at;player=Ann;session=Evening;players=8"
    host=$lastPid
    waitFor "$work/mute_Ann/out.txt" "lobby: hosting" 60 || { echo "mute: the host never listened"; failed=1; return; }
    "$probe" mute "$at" "$sockets" "$muteMs" > "$work/mute.txt" 2>&1
    local line=$(grep 'mute over' "$work/mute.txt")
    echo "mute: $line"
    local seated=$(echo "$line" | sed -n 's/.*over: \([0-9]*\) seated.*/\1/p') out=$(echo "$line" | sed -n 's/.*, \([0-9]*\) put out.*/\1/p')
    [ -n "$seated" ] && [ "$seated" -gt 0 ] && [ "$out" = "$seated" ] || failed=1
    kill -9 "$host" 2>/dev/null
    wait "$host" 2>/dev/null
}

case $which in
    churn) churnRun ;;
    silent) silentRun "${5:-30000}" ;;
    flood) flood ;;
    crowd) crowdRun "${5:-1000}" "${6:-64}" "${7:-25000}" ;;
    stream) streamRuns "${5:-100}" "${6:-0}" "${7:-25000}" "${8:-1}" "${9:-${8:-1}}" ;;
    rotate) rotateRun "${5:-16}" "${6:-30000}" ;;
    streams) streamRuns 100 0 25000 10 10; streamRuns 1000 0 25000 10 8 ;;
    mute) muteRun "${5:-6}" "${6:-30000}" ;;
    crowds) crowdRun 5000 64 "${5:-90000}"; port=$((port + 1)); at=127.0.0.1:$port; crowdRun 1000 255 "${5:-90000}" ;;
    *) churnRun; port=$((port + 1)); at=127.0.0.1:$port; flood ;;
esac
exit $failed
