# -*- coding: utf-8 -*-
# Copyright 2026 The Tunewise developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
name: search
short_description: The device servers that answer a discovery probe
description:
  - Runs C(tunewise-cli search) on the controller and makes a host of every device that
    answers, named by its address, in the group C(tunewise) and a group of its model
    (C(model_) and the model's name, for example C(model_QVL_VKT_A2704)).
  - The inventory file's name ends in C(tunewise.yml) or C(tunewise.yaml).
version_added: 0.91.0
author: Tunewise developers
extends_documentation_fragment:
  - constructed
options:
  plugin:
    description: The name of this plugin.
    required: true
    choices: [tunewise.device_server.search]
    type: str
  discovery_addresses:
    description:
      - Where the probe goes, IPv4 addresses or CIDR ranges (C(192.168.10.0/24)); the
        command line's default (the limited broadcast and each interface's broadcast) when
        empty.
    type: list
    elements: str
    default: []
  discovery_port:
    description: UDP port of the probe (the command line's default, 55000, when not set).
    type: int
  seconds:
    description: How long to wait for answers.
    type: float
    default: 2.0
  cli_path:
    description: The C(tunewise-cli) program on the controller.
    type: path
    default: tunewise-cli
  timeout:
    description: How long the search may take in all before it is given up, in seconds.
    type: int
    default: 60
'''

EXAMPLES = r'''
# site-a.tunewise.yml
plugin: tunewise.device_server.search
discovery_addresses:
  - 192.168.10.0/24
seconds: 3
compose:
  tunewise_tcp_port: 23
'''

import re
import subprocess

from ansible.errors import AnsibleParserError
from ansible.plugins.inventory import BaseInventoryPlugin, Constructable
from ansible_collections.tunewise.device_server.plugins.module_utils.tunewise_cli import (
    CliError, read_document)


def model_group(model):
    """The group of a model: model_ and its name with anything but letters and digits as _."""
    return 'model_' + (re.sub(r'[^A-Za-z0-9_]', '_', model or '') or 'unknown')


class InventoryModule(BaseInventoryPlugin, Constructable):
    NAME = 'tunewise.device_server.search'

    def verify_file(self, path):
        return super(InventoryModule, self).verify_file(path) and \
            path.endswith(('tunewise.yml', 'tunewise.yaml'))

    def search(self):
        args = [self.get_option('cli_path'), '--json']
        for address in self.get_option('discovery_addresses') or []:
            args += ['--discovery-address', address]
        if self.get_option('discovery_port') is not None:
            args += ['--discovery-port', str(self.get_option('discovery_port'))]
        args += ['search', '--seconds', str(self.get_option('seconds'))]
        try:
            run = subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=self.get_option('timeout'),
                                 check=False)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise AnsibleParserError('tunewise-cli search: %s' % error)
        stdout = run.stdout.decode('utf-8', 'replace')
        stderr = run.stderr.decode('utf-8', 'replace')
        try:
            document = read_document(stdout)
        except CliError as error:
            raise AnsibleParserError('tunewise-cli search: %s %s' % (error.message, stderr.strip()))
        if run.returncode != 0 or 'error' in document:
            raise AnsibleParserError('tunewise-cli search: %s'
                                     % (document.get('error') or stderr.strip()))
        return document.get('devices', [])

    def parse(self, inventory, loader, path, cache=True):
        super(InventoryModule, self).parse(inventory, loader, path, cache)
        self._read_config_data(path)
        strict = self.get_option('strict')
        self.inventory.add_group('tunewise')
        for device in self.search():
            address = device.get('address')
            if not address:
                continue
            host = self.inventory.add_host(address, group='tunewise')
            group = self.inventory.add_group(model_group(device.get('model')))
            self.inventory.add_child(group, host)
            hostvars = dict(ansible_host=address, tunewise_address=address,
                            tunewise_model=device.get('model', ''),
                            tunewise_description=device.get('description', ''))
            for name, value in hostvars.items():
                self.inventory.set_variable(host, name, value)
            self._set_composite_vars(self.get_option('compose'), hostvars, host, strict=strict)
            self._add_host_to_composed_groups(self.get_option('groups'), hostvars, host,
                                              strict=strict)
            self._add_host_to_keyed_groups(self.get_option('keyed_groups'), hostvars, host,
                                           strict=strict)
