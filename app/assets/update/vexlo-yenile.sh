#!/bin/sh
# Swaps the application bundle for its new version once the running application has ended,
# puts the old one back when that fails, and starts the application again.
#
#   sh vexlo-yenile-<pid>.sh PID TARGET STAGED OLD RELAUNCH LOG
#
#   PID       the running application's process id; nothing is touched while it lives
#   TARGET    the running bundle, where the new one goes
#   STAGED    the verified new bundle next to it
#   OLD       where the running bundle is moved aside during the swap
#   RELAUNCH  the command that starts the bundle at TARGET
#   LOG       the file all output is appended to
#
# The wait checks every 0.2 seconds, at most VEXLO_SWAP_WAIT_CHECKS times (600 unless set).

pid=$1
target=$2
staged=$3
old=$4
relaunch=$5
log=$6

exec >>"$log" 2>&1

echo "$(date) yeniləmə: $staged -> $target"

limit=${VEXLO_SWAP_WAIT_CHECKS:-600}
case $limit in
    '' | *[!0-9]*) limit=600 ;;
esac

checks=0
while kill -0 "$pid" 2>/dev/null; do
    checks=$((checks + 1))
    if [ "$checks" -gt "$limit" ]; then
        echo "tətbiq 2 dəqiqədə bağlanmadı — toxunulmadı"
        rm -rf -- "$staged"
        exit 1
    fi
    sleep 0.2
done

# A leftover of an earlier swap would swallow the bundle instead of taking its place.
rm -rf -- "$old"

if mv -- "$target" "$old"; then
    if mv -- "$staged" "$target"; then
        rm -rf -- "$old"
        echo "hazırdır"
    else
        echo "yenisi yerləşmədi — köhnə geri qoyulur"
        mv -- "$old" "$target"
        rm -rf -- "$staged"
    fi
else
    echo "köhnə tətbiq yerindən tərpənmədi — yeniləmə atıldı"
    rm -rf -- "$staged"
fi

"$relaunch" "$target"
rm -f -- "$0"
exit 0
