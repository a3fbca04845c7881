#!/usr/bin/env python3
# Opens the generated vosqenta.zip with ZIP readers we did not write (Python's zipfile and,
# when given, Info-ZIP's unzip), so a layout slip that our own parser shares cannot hide.
#
# Usage: check_archive.py ZIP [--unzip PATH]
import argparse
import binascii
import os
import subprocess
import sys
import zipfile

NAME = "DATA\\Globals\\GameMutatorExpansions.inibin"
SIZE = 2212
CRC = 0x50318CBE
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def check_zipfile(path):
    with zipfile.ZipFile(path) as archive:
        infos = archive.infolist()
        check(len(infos) == 1, f"zipfile: want one entry, got {[i.orig_filename for i in infos]}")
        check(archive.comment == b"", f"zipfile: archive comment {archive.comment!r}")
        info = infos[0]
        check(info.orig_filename == NAME, f"zipfile: name {info.orig_filename!r}")
        check(info.compress_type == zipfile.ZIP_DEFLATED, f"zipfile: method {info.compress_type}")
        check(info.file_size == SIZE, f"zipfile: size {info.file_size}")
        check(info.date_time == (2015, 7, 7, 21, 15, 2), f"zipfile: stamp {info.date_time}")
        check(info.comment == b"" and info.extra == b"", "zipfile: entry comment or extra field")
        check(archive.testzip() is None, "zipfile: testzip found a bad entry")
        data = archive.read(info)  # raises BadZipFile on a CRC mismatch
        check(len(data) == SIZE and binascii.crc32(data) == CRC, "zipfile: extracted bytes differ")
        check(os.path.getsize(path) == 180 + info.compress_size,
              f"zipfile: archive {os.path.getsize(path)} bytes for a {info.compress_size}-byte stream")


def run(args):
    result = subprocess.run(args, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def check_unzip(unzip, path):
    rc, names = run([unzip, "-Z", "-1", path])
    check(rc == 0 and names.splitlines() == [NAME], f"unzip -Z -1: rc {rc}, names {names!r}")

    rc, verbose = run([unzip, "-Z", "-v", path])
    check(rc == 0, f"unzip -Z -v: rc {rc}\n{verbose}")
    for expected in ("There is no zipfile comment.",
                     "central directory contains 1 entry",
                     "compression method:                             deflated",
                     "file last modified on (DOS date/time):          2015 Jul 7 21:15:02",
                     "32-bit CRC value (hex):                         50318cbe",
                     "uncompressed size:                              2212 bytes"):
        check(expected in verbose, f"unzip -Z -v: missing {expected!r}\n{verbose}")

    rc, tested = run([unzip, "-t", path])
    check(rc == 0 and "No errors detected" in tested, f"unzip -t: rc {rc}\n{tested}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zip")
    parser.add_argument("--unzip")
    args = parser.parse_args()
    check_zipfile(args.zip)
    if args.unzip:
        check_unzip(args.unzip, args.zip)
    for failure in failures:
        print("FAIL:", failure)
    print("ok" if not failures else f"{len(failures)} check(s) failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
