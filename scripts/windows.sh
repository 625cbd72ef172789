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
  { wineserver --persistent && wine wineboot; } </dev/null &>/dev/null
}

stop_wine() {
  wineserver --kill || true
  wineserver --wait
}
