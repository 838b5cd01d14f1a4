# Shared by the end-to-end scripts that drive the real binary in tmux.
# Set `socket` before use; every script gets its own tmux server.

tm() { LC_ALL=C.UTF-8 tmux -u -L "$socket" -f /dev/null "$@"; }

# wait_file PATH SECONDS: until the file exists and is not empty.
wait_file() {
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# row N of the pane e2e, without trailing blanks
row() { tm capture-pane -p -t e2e | sed -n "${1}p" | sed 's/ *$//'; }

# wait_row N PATTERN SECONDS: until row N matches the extended regex
wait_row() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    if row "$1" | grep -Eq -- "$2"; then return 0; fi
    sleep 0.1
  done
  return 1
}
