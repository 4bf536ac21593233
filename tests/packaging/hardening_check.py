#!/usr/bin/env python3
"""Checks that every program and library in a Debian package was built with Debian's hardening.

    hardening_check.py <package.deb>

Unpacks the package and reads each ELF file with readelf, as devscripts' hardening-check does:
position-independent (a program's type is DYN), read-only relocations (GNU_RELRO), bind-now
(BIND_NOW or NOW in the dynamic section) in each file; the stack protector (__stack_chk_fail)
and _FORTIFY_SOURCE (a fortified __*_chk libc function) in the package as a whole, since a file
without a local array, or that calls no function with a fortified form, cannot show them. Exit status 1 with the
file and the missing feature when one is missing.
"""
import os
import re
import subprocess
import sys
import tempfile


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], check=True, capture_output=True,
                          text=True, env=dict(os.environ, LC_ALL="C")).stdout


def elf_files(root):
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as file:
                if file.read(4) == b"\x7fELF":
                    yield path


def missing_features(path):
    """The hardening features the file lacks; whether it has the stack protector and calls a
    fortified function."""
    missing = []
    header = readelf("-h", path)
    segments = readelf("-l", path)
    dynamic = readelf("-d", path)
    symbols = readelf("--dyn-syms", path)
    if not re.search(r"Type:\s+DYN", header):
        missing.append("position-independent (PIE)")
    if "GNU_RELRO" not in segments:
        missing.append("read-only relocations (-z relro)")
    if not re.search(r"\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b", dynamic):
        missing.append("bind-now (-z now)")
    protected = "__stack_chk_fail" in symbols
    fortified = re.search(r"\b__\w+_chk\b", symbols.replace("__stack_chk_fail", "")) is not None
    return missing, protected, fortified


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    failed = False
    any_protected = any_fortified = False
    with tempfile.TemporaryDirectory(prefix="qm-hardening-") as root:
        subprocess.run(["dpkg-deb", "-x", sys.argv[1], root], check=True)
        files = sorted(elf_files(root))
        if not files:
            print("no ELF file in the package")
            return 1
        for path in files:
            missing, protected, fortified = missing_features(path)
            any_protected = any_protected or protected
            any_fortified = any_fortified or fortified
            shown = "/" + os.path.relpath(path, root)
            if missing:
                failed = True
                print("%s: no %s" % (shown, ", no ".join(missing)))
            else:
                print("%s: hardened%s" % (shown, " (fortified)" if fortified else ""))
    if not any_protected:
        failed = True
        print("no file has the stack protector: -fstack-protector-strong was not in the build")
    if not any_fortified:
        failed = True
        print("no file calls a fortified function: _FORTIFY_SOURCE was not in the build")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
