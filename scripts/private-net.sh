# Sourced by the scripts that open sockets or start programs that might: in_private_net runs
# its command in a network namespace of its own with only loopback up, so that nothing it does
# can reach a real interface. Where no namespace can be made it says so and runs the command
# as it is (the tests use loopback only).
in_private_net() {
  if unshare -n true 2>/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
  else
    echo "note: cannot create a private network namespace; loopback only" >&2
    "$@"
  fi
}
