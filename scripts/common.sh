# What the scripts beside this file share. Sourcing it changes to the project's root.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Installs those of the named Debian packages that are missing.
install_packages() {
  local package missing=() as_root=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null) == installed* ]] ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  echo "Installing the missing packages: ${missing[*]}"
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
}

is_debian_12() {
  grep -qx VERSION_CODENAME=bookworm /etc/os-release
}

install_build_packages() {
  # Debian 12's default Boost is too old to have Boost.URL.
  local boost=libboost-url-dev
  ! is_debian_12 || boost=libboost-url1.81-dev
  install_packages g++ cmake ninja-build ccache pkg-config git ca-certificates \
    "$boost" libcurl4-openssl-dev libfmt-dev libre2-dev libsecret-1-dev libssl-dev \
    libutf8proc-dev libwslay-dev libyaml-dev zlib1g-dev \
    libgtest-dev libgmock-dev nlohmann-json3-dev
}

# Installs the official MCP client for its test, unless it is there as the lock file pins it.
install_mcp_client() {
  local client=tests/mcp/client
  command -v node >/dev/null && command -v npm >/dev/null || install_packages nodejs npm
  [[ $client/node_modules/.package-lock.json -nt $client/package-lock.json ]] ||
    (cd "$client" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
}

# build <preset> [<target>...]
build() {
  local preset=$1
  shift
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build "build/$preset" --parallel "$(nproc)" --target "${@:-all}"
}
