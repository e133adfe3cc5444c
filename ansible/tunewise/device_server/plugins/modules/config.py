#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2026 The Tunewise developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: config
short_description: Set a device server's fields or give it a configuration file
description:
  - Changes the configuration of one Quorvel device server through C(tunewise-cli), which
    compares the device's configuration bytes with the wanted ones and saves only when a byte
    differs.
  - C(state=merged) sets only the named I(fields) (C(tunewise-cli set)).
  - C(state=replaced) gives the device the configuration file I(src), then the I(fields) on
    top of it, in one save (C(tunewise-cli apply) over Ethernet, C(tunewise-cli import) over a
    serial port, where I(fields) cannot be given with it).
  - Every key and value is checked by the command line before anything is sent; a bad one
    fails the task with the command line's message and without connecting.
version_added: 0.91.0
author: Tunewise developers
extends_documentation_fragment:
  - tunewise.device_server.device
options:
  fields:
    description:
      - Fields and their new values, keys as C(tunewise-cli show) prints them (C(ip),
        C(description), C(bps[1]), C(ethport[0])). Flags take C(true) and C(false) or 0 and 1.
      - The device password (C(telnetpw)) is not set here; give it in I(src).
    type: dict
  src:
    description:
      - A configuration file (XML, as C(tunewise-cli export) writes it) on the host that runs
        the module. Only with C(state=replaced).
    type: path
  state:
    description:
      - C(merged) changes only the named I(fields); C(replaced) makes the configuration the
        file I(src) with the I(fields) on top.
    type: str
    choices: [merged, replaced]
    default: merged
  verify:
    description:
      - After a save, wait for the device to come back from its reboot (at its new address
        when I(fields) give C(ip)), read it again and fail when any byte differs from what was
        saved.
    type: bool
    default: false
  verify_timeout:
    description: How long I(verify) waits for the device to come back, in seconds.
    type: int
    default: 60
  force:
    description:
      - Send settings after which the device could no longer be reached (an address of
        0.0.0.0, Telnet off over Ethernet); without it they fail the task before anything is
        sent.
    type: bool
    default: false
attributes:
  check_mode:
    support: full
    description: Saves nothing and reports what would change (the command line's C(--dry-run)).
  diff_mode:
    support: full
    description: C(before) and C(after) of each field that changes.
'''

EXAMPLES = r'''
- name: Two fields, the rest as it is
  tunewise.device_server.config:
    address: "{{ ansible_host }}"
    password: "{{ vault_device_password }}"
    fields:
      description: Hall A line 4
      "bps[0]": 115200
      "ethport[1]": 6002

- name: The plant's file, this device's own address on top, checked after the reboot
  tunewise.device_server.config:
    address: "{{ ansible_host }}"
    password: "{{ vault_device_password }}"
    state: replaced
    src: files/hall-a.xml
    fields:
      ip: "{{ new_ip }}"
    verify: true
'''

RETURN = r'''
changes:
  description:
    - Every field whose bytes differ (or would, in check mode), as the command line lists
      them; C(old) and C(new) in the form C(set) takes. A password change has C(changed)
      instead of values.
  returned: always
  type: list
  elements: dict
  sample: [{"key": "ethport[1]", "old": "4002", "new": "6002"}]
saved:
  description: Whether the device was saved.
  returned: always
  type: bool
verified:
  description: Whether the device was read back after the save and held what was saved.
  returned: when verify is true
  type: bool
'''

import csv
import io
import os
import tempfile
import time

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tunewise.device_server.plugins.module_utils.tunewise_cli import (
    DEVICE_ARGUMENT_SPEC, DEVICE_MUTUALLY_EXCLUSIVE, DEVICE_REQUIRED_ONE_OF, CliError,
    TunewiseCli, value_text)

HIDDEN = '********'


def field_arguments(fields):
    return ['%s=%s' % (key, value_text(value)) for key, value in (fields or {}).items()]


def diff_of(changes):
    """before/after of each changed field; a password change without its values."""
    before, after = {}, {}
    for change in changes:
        key = change.get('key')
        if 'old' in change or 'new' in change:
            before[key] = change.get('old')
            after[key] = change.get('new')
        else:
            before[key] = HIDDEN
            after[key] = HIDDEN + ' (changed)'
    return dict(before=before, after=after)


def targets_file(directory, address, fields):
    """A targets file for `apply`: the device and the fields as its own values."""
    out = io.StringIO()
    writer = csv.writer(out, lineterminator='\r\n')
    keys = list((fields or {}).keys())
    writer.writerow(['address'] + keys)
    writer.writerow([address] + [value_text(fields[key]) for key in keys])
    path = os.path.join(directory, 'targets.csv')
    with os.fdopen(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), 'w') as handle:
        handle.write(out.getvalue())
    return path


class Config(object):
    def __init__(self, module):
        self.module = module
        self.params = module.params
        self.cli = TunewiseCli(module)
        self.check = module.check_mode

    def change_command(self, dry_run):
        """The set or import command line for this task."""
        if self.params['state'] == 'merged':
            command = ['set'] + field_arguments(self.params['fields'])
        else:
            command = ['import', self.params['src']]
        if self.params['force']:
            command.append('--force')
        if dry_run:
            command.append('--dry-run')
        return command

    def run_one(self):
        """set or import: the change document, then the read-back when verify."""
        document = self.cli.run(self.change_command(self.check))
        changes = document.get('changes', [])
        saved = bool(document.get('saved'))
        result = dict(changes=changes, saved=saved)
        if self.params['verify'] and not self.check:
            result['verified'] = self.verify_again() if saved else True
        return result

    def verify_again(self):
        """Once the device is back from its reboot, the same change must find nothing to do."""
        fields = self.params['fields'] or {}
        if self.params['address'] and 'ip' in fields:
            self.cli.params = dict(self.params, address=value_text(fields['ip']))
        deadline = time.monotonic() + self.params['verify_timeout']
        last = None
        while True:
            try:
                document = self.cli.run(self.change_command(True))
                break
            except CliError as error:
                last = error
                if error.rc == 2 or time.monotonic() >= deadline:
                    raise CliError('the device did not come back within %d s after the save: %s'
                                   % (self.params['verify_timeout'], last.message),
                                   rc=last.rc, stderr=last.stderr)
                time.sleep(1)
        differing = document.get('changes', [])
        if differing:
            raise CliError('the device came back with other values than saved: %s'
                           % ', '.join(change.get('key', '?') for change in differing))
        return True

    def run_apply(self):
        """replaced over Ethernet: the file and the fields in one save by `apply`."""
        directory = tempfile.mkdtemp(prefix='tunewise-ansible-')
        try:
            targets = targets_file(directory, self.params['address'], self.params['fields'])
            command = ['apply', self.params['src'], '--targets', targets, '--jobs', '1']
            if self.check:
                command.append('--dry-run')
            if self.params['verify']:
                command += ['--verify', '--verify-timeout', str(self.params['verify_timeout'])]
            if self.params['force']:
                command.append('--force')
            if self.params.get('tcp_port') is not None:
                command = ['--tcp-port', str(self.params['tcp_port'])] + command
            for option in ('password_file', 'device_codepage'):
                if self.params.get(option):
                    command = ['--' + option.replace('_', '-'), self.params[option]] + command
            # apply finds its devices in the targets file: no --ip.
            document = self.cli.run(command, ok_rc=(0, 1), device=False)
        finally:
            for name in os.listdir(directory):
                os.unlink(os.path.join(directory, name))
            os.rmdir(directory)
        devices = document.get('devices') or [{}]
        device = devices[0]
        changes = device.get('changes', [])
        status = device.get('status')
        if status == 'failed' or not document.get('ok', False):
            raise CliError(device.get('reason') or 'apply failed', rc=1)
        result = dict(changes=changes, saved=status in ('saved', 'verified'), status=status)
        if self.params['verify'] and not self.check:
            result['verified'] = status in ('verified', 'unchanged')
        return result


def main():
    argument_spec = dict(DEVICE_ARGUMENT_SPEC)
    argument_spec.update(
        fields=dict(type='dict'),
        src=dict(type='path'),
        state=dict(type='str', choices=['merged', 'replaced'], default='merged'),
        verify=dict(type='bool', default=False),
        verify_timeout=dict(type='int', default=60),
        force=dict(type='bool', default=False),
    )
    module = AnsibleModule(argument_spec=argument_spec,
                           mutually_exclusive=DEVICE_MUTUALLY_EXCLUSIVE,
                           required_one_of=DEVICE_REQUIRED_ONE_OF,
                           required_if=[('state', 'merged', ('fields',)),
                                        ('state', 'replaced', ('src',))],
                           supports_check_mode=True)
    params = module.params
    if params['state'] == 'merged' and params['src']:
        module.fail_json(msg='src is a whole configuration: give it with state: replaced')
    if params['state'] == 'merged' and not params['fields']:
        module.fail_json(msg='state: merged needs at least one field in fields')
    if params['state'] == 'replaced' and params['fields'] and params['serial_port']:
        module.fail_json(msg='state: replaced with fields needs address (the file and the fields '
                             'are saved together over Ethernet); over a serial port give src '
                             'alone')

    config = Config(module)
    try:
        if params['state'] == 'replaced' and params['address']:
            result = config.run_apply()
        else:
            result = config.run_one()
    except CliError as error:
        config.cli.fail(error)
    changed = bool(result['changes'])
    if module._diff:
        result['diff'] = diff_of(result['changes'])
    module.exit_json(changed=changed, **result)


if __name__ == '__main__':
    main()
