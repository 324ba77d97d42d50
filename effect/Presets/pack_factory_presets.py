#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Packs the factory presets into the zip archive the plug-in embeds.

Entries, in order: "Presets/", "Presets/Factory/", then every ".tsprs" file of the source
folder sorted by name. Hidden files are never packed. Timestamps, permissions and the
compression level are fixed, so the same presets always give the same archive.

Usage: python3 pack_factory_presets.py <folder of .tsprs files> <archive to write>
"""

import os
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def entry(name, is_folder):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    info.create_system = 3
    if is_folder:
        info.external_attr = (0o40755 << 16) | 0x10
        info.compress_type = zipfile.ZIP_STORED
    else:
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, archive = sys.argv[1], sys.argv[2]
    files = sorted(name for name in os.listdir(source)
                   if name.endswith(".tsprs") and not name.startswith("."))
    if not files:
        raise SystemExit("no presets in " + source)
    temporary = archive + ".part"
    with zipfile.ZipFile(temporary, "w", compresslevel=9) as out:
        out.writestr(entry("Presets/", True), b"")
        out.writestr(entry("Presets/Factory/", True), b"")
        for name in files:
            with open(os.path.join(source, name), "rb") as preset:
                out.writestr(entry("Presets/Factory/" + name, False), preset.read())
    os.replace(temporary, archive)


if __name__ == "__main__":
    main()
