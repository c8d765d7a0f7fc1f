#!/usr/bin/env bash
# check-briefs.sh XML-DIR: Doxygen's XML output of the reference. Lists every
# public member of a class, and every function, variable, type and macro of a
# header, whose page shows no one-line summary, and fails if there is any.
# Doxygen itself counts a member documented when a comment over a group of
# members (///@{) covers it, and the member tables then show it bare.
set -euo pipefail
xml=$1
# Classes nested privately (a container's nodes) have no page of their own.
private=$(sed -n 's/.*<innerclass refid="\([^"]*\)" prot="private".*/\1/p' "$xml"/*.xml | sort -u | tr '\n' ' ')
missing=$(awk -v private=" $private" '
  /<compounddef / {
    compound = ""; id = $0; sub(/.*id="/, "", id); sub(/".*/, "", id)
    skip = ($0 ~ /kind="(page|dir)"/) || index(private, " " id " ") > 0
  }
  /<compoundname>/ && compound == "" {
    compound = $0; sub(/.*<compoundname>/, "", compound); sub(/<\/compoundname>.*/, "", compound)
  }
  /<memberdef / {
    inmember = !skip && $0 ~ /prot="public"/ && $0 !~ /kind="friend"/
    name = ""; state = 0; next
  }
  # The values of an enum come before its own description, each with one.
  /<enumvalue / { invalue = 1 }
  /<\/enumvalue>/ { invalue = 0; next }
  invalue { next }
  inmember && /<name>/ && name == "" {
    name = $0; sub(/.*<name>/, "", name); sub(/<\/name>.*/, "", name)
  }
  inmember && /<argsstring>/ && args == "" {
    args = $0; sub(/.*<argsstring>/, "", args); sub(/<\/argsstring>.*/, "", args)
  }
  inmember && /<briefdescription>/ { state = 1; text = ""; if ($0 ~ /<\/briefdescription>/) state = 2 }
  inmember && state == 1 && !/<briefdescription>/ {
    if ($0 ~ /<\/briefdescription>/) state = 2; else text = text $0
  }
  inmember && state == 2 {
    gsub(/<[^>]*>|[[:space:]]/, "", text)
    if (text == "") printf "%s: %s%s\n", compound, name, args
    inmember = 0; state = 0; args = ""
  }
' "$xml"/*.xml | sed 's/&amp;/\&/g; s/&lt;/</g; s/&gt;/>/g' | sort -u)
if [ -n "$missing" ]; then
  echo "$missing"
  echo "docs: $(wc -l <<<"$missing") public member(s) above have no one-line summary (a /// line of their own)" >&2
  exit 1
fi
