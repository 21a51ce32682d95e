#!/bin/sh
# The companion works on the user's program folder unless another is named.
set -eu
folder=${ZUNEL_HOME:-"$HOME/Zunel"}
case " $* " in
  *" --program-folder"*) exec /usr/lib/zunel/zunel-cli "$@" ;;
esac
if [ -d "$folder" ]; then
  exec /usr/lib/zunel/zunel-cli --program-folder "$folder" "$@"
fi
exec /usr/lib/zunel/zunel-cli "$@"
