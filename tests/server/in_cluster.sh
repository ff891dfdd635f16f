#!/bin/sh
# Runs a command in a throwaway PostgreSQL cluster on a port of its own: a
# cluster made meanwhile would take the first free port from 5432, the one
# a test's cluster gives up while it stops it.
#   tests/server/in_cluster.sh PG_VIRTUALENV COMMAND...
virtualenv=${1:?usage: in_cluster.sh PG_VIRTUALENV COMMAND...}
shift
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])') || exit 1
exec "$virtualenv" -o "port=$port" -t "$@"
