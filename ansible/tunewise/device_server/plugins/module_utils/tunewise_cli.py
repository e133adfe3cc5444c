# -*- coding: utf-8 -*-
# Copyright 2026 The Tunewise developers
"""The one way this collection reaches a device: tunewise-cli --json.

Every module and the inventory plugin run the command line and read its JSON documents
(docs/json.md in the Tunewise sources). A document carries its format version; one this
collection was not written for is refused instead of misread. The password reaches the
command line through its environment (TUNEWISE_PASSWORD) or a file (--password-file), never
its arguments.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

# The version of the command line's JSON documents this collection reads.
JSON_FORMAT = 1

# The options every module that talks to one device takes (the doc fragment
# tunewise.device_server.device describes them).
DEVICE_ARGUMENT_SPEC = dict(
    address=dict(type='str'),
    serial_port=dict(type='str'),
    tcp_port=dict(type='int'),
    password=dict(type='str', no_log=True),
    password_file=dict(type='path', no_log=False),
    device_codepage=dict(type='str'),
    cli_path=dict(type='path', default='tunewise-cli'),
)

DEVICE_MUTUALLY_EXCLUSIVE = [('address', 'serial_port'), ('password', 'password_file')]
DEVICE_REQUIRED_ONE_OF = [('address', 'serial_port')]


class CliError(Exception):
    """tunewise-cli could not be run, failed, or printed what this collection cannot read."""

    def __init__(self, message, rc=None, stdout='', stderr=''):
        super(CliError, self).__init__(message)
        self.message = message
        self.rc = rc
        self.stdout = stdout
        self.stderr = stderr


def read_document(stdout):
    """The JSON document tunewise-cli printed, its format checked; raises CliError."""
    text = (stdout or '').strip()
    if not text:
        raise CliError('tunewise-cli printed no JSON document')
    try:
        document = json.loads(text)
    except ValueError as error:
        raise CliError('tunewise-cli printed no JSON document: %s' % error)
    if not isinstance(document, dict):
        raise CliError('tunewise-cli printed JSON that is not an object')
    found = document.get('format')
    if found != JSON_FORMAT:
        raise CliError('tunewise-cli prints JSON format %s; this collection reads format %d '
                       '(install the collection that came with that tunewise-cli)'
                       % (found if found is not None else '(none)', JSON_FORMAT))
    return document


def common_arguments(params):
    """The command line's options for the device, codepage and password file in `params`."""
    args = []
    if params.get('address'):
        args += ['--ip', params['address']]
    if params.get('serial_port'):
        args += ['--serial', params['serial_port']]
    if params.get('tcp_port') is not None:
        args += ['--tcp-port', str(params['tcp_port'])]
    if params.get('password_file'):
        args += ['--password-file', params['password_file']]
    if params.get('device_codepage'):
        args += ['--device-codepage', params['device_codepage']]
    return args


def password_environment(params):
    """TUNEWISE_PASSWORD for the command line, when a password was given."""
    if params.get('password') is not None:
        return {'TUNEWISE_PASSWORD': params['password']}
    return {}


def value_text(value):
    """A field's value as `set` takes it: flags as 0 or 1, everything else as text."""
    if isinstance(value, bool):
        return '1' if value else '0'
    return str(value)


class TunewiseCli(object):
    """tunewise-cli run by an AnsibleModule for one device."""

    def __init__(self, module):
        self.module = module
        self.params = module.params

    def run(self, command, ok_rc=(0,), device=True):
        """Runs `command` (a list) with --json; the document, or raises CliError.

        `ok_rc`: the exit statuses whose document is a result (diff ends 1 when the two
        differ). Any other status is a failure whose message is the document's error.
        """
        cli = self.params['cli_path']
        args = [cli, '--json'] + (common_arguments(self.params) if device else []) + command
        environ = password_environment(self.params)
        try:
            rc, stdout, stderr = self.module.run_command(args, environ_update=environ,
                                                         check_rc=False)
        except OSError as error:
            raise CliError('cannot run %s: %s' % (cli, error))
        if rc == 127 or (rc != 0 and not stdout.strip() and 'No such file' in stderr):
            raise CliError('cannot run %s: %s' % (cli, stderr.strip() or 'not found'), rc=rc,
                           stderr=stderr)
        document = read_document(stdout)
        if rc not in ok_rc or 'error' in document:
            raise CliError(document.get('error') or stderr.strip() or 'tunewise-cli failed',
                           rc=rc, stdout=stdout, stderr=stderr)
        return document

    def fail(self, error, **result):
        """Ends the module with the command line's own message."""
        self.module.fail_json(msg=error.message, rc=error.rc, stderr=error.stderr, **result)
