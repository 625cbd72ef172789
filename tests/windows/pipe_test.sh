#!/usr/bin/env bash
# Shows that the tool server ends a message with a bare line feed, and itself with its input, even
# when that is a pipe from outside Wine, which ends in another way than Windows' own.
# Usage: pipe_test.sh <emulator> <quorvex-toolserver.exe>
set -euo pipefail

export QUORVEX_KEY=key_test_usTESTtestTESTtestTESTtestTEST0001
echo '{"jsonrpc":"2.0","id":1,"method":"ping"}' | "$@" |
  cmp - <(echo '{"jsonrpc":"2.0","id":1,"result":{}}')
