#!/bin/sh
# The session bus of a display test logs each service it starts; on standard
# error those lines would bury a failing test's own report in CTest's output.
exec dbus-daemon --syslog-only "$@"
