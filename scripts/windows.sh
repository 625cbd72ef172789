# What it takes to check and run the Windows programs on Linux. To be sourced after common.sh.

# Fails when a program needs a library that is not part of Windows. Running it would not tell,
# because Wine has some of those, such as zlib1.dll.
check_imports() {
  local own='advapi32|bcrypt|crypt32|kernel32|msvcrt|shell32|ws2_32' program imports
  for program in "$@"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\tDLL Name: //p')
    if grep -ivxE "($own)\.dll" <<<"$imports" >&2; then
      echo "$program imports the above, but may only import Windows' own libraries." >&2
      return 1
    fi
  done
}

# Starts a Wine of this build's own, which is stopped when the script ends.
start_wine() {
  install_packages wine wine64 wine64-preloader openssl
  # Debian's wine runs /usr/lib/wine/wine64 for a 64-bit program, which starts again through this
  # preloader, and without it goes on as it is. Then nothing reserves the address of Windows' shared
  # user data before the C library may put its heap there, and about one start in several thousand
  # fails.
  local preloader=/usr/lib/wine/wine64-preloader
  if [[ ! -x $preloader ]]; then
    echo "Wine would start the programs without its preloader, $preloader, and then" \
      "about one start in several thousand would fail." \
      "Debian's package wine64-preloader brings it." >&2
    return 1
  fi
  export WINEPREFIX=$PWD/build/wine
  # Only Wine's errors, less two that every program using Schannel gives. A program that Wine fails
  # to start ends at once with a status of its own, and without them it would not say why.
  export WINEDEBUG=-all,err+all,err-ntlm,err-winediag
  # No installers of .NET and a browser, and no entries in the user's menus.
  export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
  # Wine takes the encoding of file names and arguments from the locale.
  export LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY

  mkdir -p "$WINEPREFIX"
  stop_wine # one that a killed run has left
  trap stop_wine EXIT
  # Otherwise the first test would start Wine's services, and they would hold its streams open.
  # Wine's programs raise their soft limit of open files to the hard one, but a server started on
  # its own keeps the shell's, while it holds a descriptor for every thread, socket and open file of
  # all the programs at once: a login's 1,024 would not last.
  (ulimit -Sn "$(ulimit -Hn)" && wineserver --persistent && wine wineboot) </dev/null &>/dev/null
}

# How many of the Windows tests may run at once, at most $1, within the hard limit of open files.
# Fails, saying why, where not even one would fit.
wine_tests_at_once() {
  local most=$1 hard tests
  hard=$(ulimit -Hn)
  # Wine's server needs 200 descriptors for its own services, 100 for each test that runs, and 500
  # more for each of the two that fill the listener with 256 deliveries; each was seen to take less.
  local own=200 each=100 listener=500
  if ((hard >= own + 2 * (each + listener))); then
    tests=$(((hard - own - 2 * listener) / each))
  elif ((hard >= own + each + listener)); then
    tests=1
  else
    echo "The Windows tests need $((own + each + listener)) open files for Wine, but this shell" \
      "may open only $hard (ulimit -Hn). Raise that hard limit (\"nofile\" in" \
      "/etc/security/limits.conf), log in again, and run them again." >&2
    return 1
  fi
  if ((tests < most)); then
    echo "With at most $hard open files (ulimit -Hn), the Windows tests run $tests at a time," \
      "not $most." >&2
  else
    tests=$most
  fi
  echo "$tests"
}

stop_wine() {
  wineserver --kill || true
  wineserver --wait
}
