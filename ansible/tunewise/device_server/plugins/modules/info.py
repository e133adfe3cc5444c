#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright 2026 The Tunewise developers

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
module: info
short_description: Read a device server's product information and every field
description:
  - Connects to one Quorvel device server with C(tunewise-cli show), reads its product
    information and every configuration field, and returns them as facts.
  - Changes nothing on the device.
version_added: 0.91.0
author: Tunewise developers
extends_documentation_fragment:
  - tunewise.device_server.device
attributes:
  check_mode:
    support: full
    description: Reads only; runs the same in check mode.
  diff_mode:
    support: none
    description: Reads only.
'''

EXAMPLES = r'''
- name: Read the device
  tunewise.device_server.info:
    address: "{{ ansible_host }}"
    password: "{{ vault_device_password }}"

- name: Show its model and address
  ansible.builtin.debug:
    msg: "{{ tunewise_product.model }} at {{ tunewise_config.ip }}"
'''

RETURN = r'''
ansible_facts:
  description: The device as facts.
  returned: success
  type: complex
  contains:
    tunewise_product:
      description: Product information (company, model, mac, serial, ver).
      type: dict
      sample: {"company": "Quorvel", "model": "QVL-VKT-A2704", "mac": "00:1B:51:27:04:01",
               "serial": "QV2704-000001", "ver": "1.05"}
    tunewise_config:
      description:
        - Every configuration field as C(set) takes it, numbers as numbers, the password as
          C(********); C(serial) and C(gates) are lists of the serial ports' and the gates'
          fields, index 0 first.
      type: dict
    ansible_net_model:
      description: The device's model.
      type: str
    ansible_net_serialnum:
      description: The device's serial number.
      type: str
    ansible_net_version:
      description: The device's firmware version.
      type: str
product:
  description: Product information, as in the fact C(tunewise_product).
  returned: success
  type: dict
config:
  description: Every configuration field, as in the fact C(tunewise_config).
  returned: success
  type: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.tunewise.device_server.plugins.module_utils.tunewise_cli import (
    DEVICE_ARGUMENT_SPEC, DEVICE_MUTUALLY_EXCLUSIVE, DEVICE_REQUIRED_ONE_OF, CliError,
    TunewiseCli)


def main():
    module = AnsibleModule(argument_spec=dict(DEVICE_ARGUMENT_SPEC),
                           mutually_exclusive=DEVICE_MUTUALLY_EXCLUSIVE,
                           required_one_of=DEVICE_REQUIRED_ONE_OF,
                           supports_check_mode=True)
    cli = TunewiseCli(module)
    try:
        document = cli.run(['show'])
    except CliError as error:
        cli.fail(error)
    product = document.get('product', {})
    config = document.get('config', {})
    facts = dict(tunewise_product=product, tunewise_config=config,
                 ansible_net_model=product.get('model'),
                 ansible_net_serialnum=product.get('serial'),
                 ansible_net_version=product.get('ver'))
    module.exit_json(changed=False, ansible_facts=facts, product=product, config=config)


if __name__ == '__main__':
    main()
