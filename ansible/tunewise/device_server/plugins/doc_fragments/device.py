# -*- coding: utf-8 -*-
# Copyright 2026 The Tunewise developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    # The options of every module that talks to one device through tunewise-cli.
    DOCUMENTATION = r'''
options:
  address:
    description:
      - IPv4 address of the device, reached over its TCP configuration session.
      - Exactly one of I(address) and I(serial_port) is required.
    type: str
  serial_port:
    description:
      - Serial port of the device, a name C(tunewise-cli ports) lists (C(ttyUSB0)) or a
        device path.
    type: str
  tcp_port:
    description:
      - TCP port of the configuration session. The command line's default (23) when not set.
    type: int
  password:
    description:
      - Device password. It reaches the command line through its environment
        (C(TUNEWISE_PASSWORD)), never its arguments, and is never logged.
      - When neither this nor I(password_file) is set, C(TUNEWISE_PASSWORD) of the host that
        runs the module is used.
    type: str
  password_file:
    description:
      - File on the host that runs the module whose first line is the device password.
    type: path
  device_codepage:
    description:
      - Code page of the device's texts (the command line's default is CP1252).
    type: str
  cli_path:
    description:
      - The C(tunewise-cli) program on the host that runs the module (the managed node, or
        the host named by C(delegate_to)).
    type: path
    default: tunewise-cli
notes:
  - The modules run C(tunewise-cli --json) on the host that runs them and read its JSON
    documents; a document of a format this collection does not know fails the task.
  - "Run them with C(connection: local), or with C(delegate_to) a jump host at the devices'
    site that has C(tunewise-cli) installed."
requirements:
  - tunewise-cli (the Tunewise package) on the host that runs the module
'''
