#!/usr/bin/env bash
# The frame's services (archives, texts, settings, system and the frame's state) stand below every
# other subsystem and below the program's spine: they may include only the frame's services, the
# platform layer and the standard library.
set -euo pipefail
root=${1:?source folder}
cd "$root"
bad=$(grep -nE '^#include "' frame/archives/* frame/texts/* frame/settings/* frame/system/* frame/clock/* \
        frame/*.h frame/*.cpp \
      | grep -vE '#include "(frame/(archives|texts|settings|system|clock)/|frame/[a-z_]+\.h"|platform/)' || true)
if [ -n "$bad" ]; then
  echo "frame services include code above them:"; echo "$bad"; exit 1
fi
echo "frame services include only the frame's services and the platform layer"
