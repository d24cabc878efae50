#!/bin/sh
# The command line for the machine's zone, as `make run` runs it without ARGS: the offset now,
# in hours to add to the local time for universal time (the sign opposite to date +%z, and a
# +0530 zone is -5.5), the longitude of the zone's standard meridian at 15 degrees an hour,
# positive toward the west, and output method 0. The standard offset is the lesser of
# January's and July's, since summer time adds to it. An instant in date -d's forms may stand
# in for now.
now=${1:-now}
year=$(date -d "$now" +%Y) || exit 1
{
  date -d "$now" +%z
  date -d "$year-01-01 12:00" +%z
  date -d "$year-07-01 12:00" +%z
} | awk '{ h = substr($1, 2, 2) + substr($1, 4, 2) / 60; z[NR] = substr($1, 1, 1) == "-" ? -h : h }
         END { std = z[2] < z[3] ? z[2] : z[3]; print 0 - z[1], 0 - 15 * std, 0 }'
