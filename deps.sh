#!/bin/sh
# Installs the Debian packages the game and its tests need, when any is missing.
set -e
PACKAGES="cmake g++ make pkg-config libsdl2-dev libx11-dev libmpg123-dev libvorbis-dev libogg-dev libmp3lame-dev
libpng-dev libjpeg-dev zlib1g-dev libxxhash-dev libfontconfig-dev libfreetype-dev fonts-ipafont-gothic fonts-ipafont-mincho
libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openbox twm jwm"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
