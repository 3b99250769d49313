# Sourced by the start-up scripts: until_event TEXT FILE COMMAND... runs the game command in the
# background until its events FILE holds TEXT (10 s at the most), then stops it.
until_event() {
    local text=$1 file=$2
    shift 2
    "$@" &
    local pid=$! w
    for ((w = 0; w < 200; w++)); do
        grep -q "$text" "$file" 2>/dev/null && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
