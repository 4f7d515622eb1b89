# Shared by scripts/run and scripts/test. Sourced, not run.

JOV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Every Debian package the build, the program and the tests need.
JOV_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsqlite3-dev libpq-dev
  libbackward-cpp-dev libdw-dev
  libcurl4-openssl-dev qtkeychain-qt6-dev python3-aiosmtpd openssl
  libarchive-dev
  libgtest-dev libbenchmark-dev
  postgresql
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra
  libgsf-1-dev python3-xlrd libreoffice-calc-nogui
  fonts-liberation poppler-utils
  qpdf
  libzip-dev
  libdeflate-dev
)

jov_install_packages() {
  local missing=()
  local p
  for p in "${JOV_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jov_build() { # <build dir> [cmake options...]
  local dir=$1
  shift
  cmake -S "$JOV_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Starts a private PostgreSQL server: jov_start_postgres <data dir> <port> <user> <password>.
# Sets JOV_PG_STOP to the command that stops it.
jov_start_postgres() {
  local dir=$1 port=$2 user=$3 password=$4
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    run=(runuser -u postgres --)
  fi
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    local pwfile
    pwfile=$(mktemp)
    printf '%s\n' "$password" > "$pwfile"
    chmod 644 "$pwfile"
    "${run[@]}" "$bin/initdb" -D "$dir/data" -U "$user" --pwfile="$pwfile" \
      --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >/dev/null
    rm -f "$pwfile"
  fi
  "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  JOV_PG_STOP="${run[*]} $bin/pg_ctl -D $dir/data -m fast stop"
}

# A loopback port nobody listens on.
jov_free_port() {
  local p
  for p in $(seq "${1:-55432}" 65000); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}
