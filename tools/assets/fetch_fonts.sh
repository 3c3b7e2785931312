#!/usr/bin/env bash
# Fetches the bundled fonts from the npm registry into assets/fonts/, each family in its own folder
# beside its licence. Only the packed archives are downloaded (npm pack): no node_modules, no code.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dest="$root/assets/fonts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unpack() { # package@version -> folder holding the package's files
    local archive
    archive="$(cd "$work" && npm pack --silent "$1")"
    mkdir -p "$work/${archive%.tgz}"
    tar xzf "$work/$archive" -C "$work/${archive%.tgz}"
    echo "$work/${archive%.tgz}/package"
}

# family folder, package, licence file in the package, font files in the package
take() {
    local folder="$1" package="$2" licence="$3"
    shift 3
    local src
    src="$(unpack "$package")"
    rm -rf "${dest:?}/$folder"
    mkdir -p "$dest/$folder"
    cp "$src/$licence" "$dest/$folder/$(basename "$licence")"
    for f in "$@"; do cp "$src/$f" "$dest/$folder/"; done
    echo "$folder: $package" >>"$work/sources"
}

take fontawesome @fortawesome/fontawesome-free@6.7.2 LICENSE.txt \
    webfonts/fa-solid-900.ttf webfonts/fa-regular-400.ttf
take montserrat @expo-google-fonts/montserrat@0.4.2 LICENSE_FONT \
    400Regular/Montserrat_400Regular.ttf 500Medium/Montserrat_500Medium.ttf \
    600SemiBold/Montserrat_600SemiBold.ttf 700Bold/Montserrat_700Bold.ttf
take cairo @expo-google-fonts/cairo@0.4.2 LICENSE_FONT \
    400Regular/Cairo_400Regular.ttf 700Bold/Cairo_700Bold.ttf
take nunito-sans @expo-google-fonts/nunito-sans@0.4.2 LICENSE_FONT \
    400Regular/NunitoSans_400Regular.ttf 500Medium/NunitoSans_500Medium.ttf \
    600SemiBold/NunitoSans_600SemiBold.ttf 700Bold/NunitoSans_700Bold.ttf
cp "$work/sources" "$dest/SOURCES.txt"
