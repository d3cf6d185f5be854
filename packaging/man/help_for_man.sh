#!/bin/sh
# What help2man reads of a program, in the form it understands: it takes the synopsis from the lines
# "Usage: PROGRAM ..." and "  or: PROGRAM ..." and the page's name from the first word of the version. The programs
# print "usage:" with further forms indented below it, and a version without their name (quillon-cli) or with a
# capital (quillon). help2man runs indented lines together into one paragraph unless each has two spaces between
# its name and its description: a list entry without a description (quillon-cli's "rf-addresses") or without that gap
# ("md5 FILE | md5 --text STRING ...") would swallow the entries below it, so every entry of a list becomes a
# paragraph of its own (an empty line before it). The words are the program's own.
#   help_for_man.sh PROGRAM --help | --version
set -e
program=$1
option=$2
case "$option" in
  --help)
    text=$("$program" --help)
    printf '%s\n' "$text" | sed -e '1s/^usage: /Usage: /' -e '2,/^$/s/^       \([^ ]\)/  or: \1/' |
      awk '/^  [^ -]/ && previous ~ /^ / { print "" } { print; previous = $0 }'
    ;;
  --version)
    text=$("$program" --version)
    printf '%s %s\n' "$(basename "$program")" "$(printf '%s\n' "$text" | awk '{ print $NF; exit }')"
    ;;
  *)
    echo "usage: $0 PROGRAM --help | --version" >&2
    exit 2
    ;;
esac
