#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks what a desktop sees of it.

    install_test.py install <build-folder> <application-id> [--vendor-services]
    install_test.py deb <build-folder> <application-id>

install: `cmake --install` into a temporary prefix; the layout (program, helpers in their
private folder, desktop entry, icons, metadata, manual page); desktop-file-validate and
`appstreamcli validate --no-net` on the installed files; and the installed program started
from another working directory on the offscreen platform, which must load its crash-capture
library from the helpers' folder and keep the working directory it was started in.

deb: `cpack -G DEB` into a temporary folder, and `dpkg-deb -c` must list the same layout.
"""
import configparser
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = ""
APP_ID = ""
VENDOR = False


def expected_files(app_id, vendor_services):
    files = [
        "bin/quillmark",
        "lib/quillmark/quillmark-message",
        "lib/quillmark/libdumpwarden.so",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/icons/hicolor/scalable/apps/%s.svg" % app_id,
        "share/man/man1/quillmark.1.gz",
        "share/doc/quillmark/copyright",
        "share/doc/quillmark/changelog.gz",
        "share/kio/servicemenus/%s.batch-rename.desktop" % app_id,
        "share/nemo/actions/%s.batch-rename.nemo_action" % app_id,
        "share/lintian/overrides/quillmark",
    ]
    files += ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, app_id)
              for n in (16, 22, 24, 32, 48, 64, 128, 256, 512)]
    if vendor_services:
        files.append("lib/quillmark/PatchRunner.exe")
    return files


def child_names(pid):
    names = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == pid:
                with open("/proc/%s/comm" % entry) as comm:
                    names.append(comm.read().strip())
        except OSError:
            continue
    return names


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qm-install-")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_layout(self):
        for relative in expected_files(APP_ID, VENDOR):
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, relative)), relative)
        self.assertTrue(os.access(os.path.join(self.prefix, "bin/quillmark"), os.X_OK))
        # Nothing of the build tree's development pieces lands beside the program.
        self.assertEqual(sorted(os.listdir(os.path.join(self.prefix, "bin"))),
                         sorted(n for n in ("quillmark", "quillmark-cli")
                                if os.path.exists(os.path.join(self.prefix, "bin", n))))

    def test_each_program_has_a_manual_page_with_every_option_of_its_help(self):
        # The pages are made from the programs' own --help at build time.
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        for program in ("quillmark", "quillmark-cli"):
            binary = os.path.join(self.prefix, "bin", program)
            if not os.path.exists(binary):
                continue
            page = os.path.join(self.prefix, "share/man/man1", program + ".1.gz")
            self.assertTrue(os.path.isfile(page), page)
            with gzip.open(page, "rt", encoding="utf-8") as roff:
                text = roff.read().replace("\\-", "-")
            helped = subprocess.run([binary, "--help"], capture_output=True, text=True, env=env,
                                    check=True).stdout
            options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", helped))
            self.assertIn("--help", options)
            for option in options:
                self.assertIn(option, text, "%s: %s is not on the page" % (program, option))

    def test_desktop_entry_and_metadata_validate(self):
        share = os.path.join(self.prefix, "share")
        desktop = os.path.join(share, "applications", APP_ID + ".desktop")
        result = subprocess.run(["desktop-file-validate", desktop], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.strip(), "", "warnings: " + result.stdout)
        with open(desktop, encoding="utf-8") as entry:
            text = entry.read()
        for line in ("Exec=quillmark %F", "Icon=" + APP_ID, "Name[zh_CN]=Tarvo批量重命名软件",
                     "Categories=Utility;FileTools;"):
            self.assertIn(line, text)
        # A claim on folders or on every file would make the renamer open folders for others
        # ("show in folder"); the file managers' menus offer it instead.
        self.assertNotIn("MimeType=", text)
        metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_file_manager_menus_pass_the_selection_to_the_program(self):
        share = os.path.join(self.prefix, "share")
        dolphin = os.path.join(share, "kio/servicemenus", APP_ID + ".batch-rename.desktop")
        nemo = os.path.join(share, "nemo/actions", APP_ID + ".batch-rename.nemo_action")
        # Dolphin reads a service menu only when it is executable.
        self.assertTrue(os.access(dolphin, os.X_OK), dolphin)
        # A service menu is a desktop entry of KDE's type Service, whose keys the validator
        # knows only for applications; anything else it finds is a fault.
        result = subprocess.run(["desktop-file-validate", dolphin], capture_output=True,
                                text=True)
        faults = [line for line in result.stdout.splitlines()
                  if not re.search(r'key "(MimeType|Actions)" is present .* type is "Service"',
                                   line)]
        self.assertEqual(faults, [])
        menus = {dolphin: "Desktop Action batchRename", nemo: "Nemo Action"}
        for path, group in menus.items():
            entry = configparser.ConfigParser(interpolation=None, strict=True)
            entry.optionxform = str
            with open(path, encoding="utf-8") as file:
                entry.read_file(file)
            action = entry[group]
            self.assertEqual(action["Name"], "Batch Rename…", path)
            self.assertEqual(action["Name[zh_CN]"], "批量重命名…", path)
            # Every selected path, absolute, after the end of the options: a name that starts
            # with "-" stays a name.
            self.assertEqual(action["Exec"], "quillmark -- %F", path)
        dolphin_entry = configparser.ConfigParser(interpolation=None)
        dolphin_entry.optionxform = str
        dolphin_entry.read(dolphin, encoding="utf-8")
        self.assertEqual(dolphin_entry["Desktop Entry"]["MimeType"],
                         "application/octet-stream;inode/directory;")
        nemo_entry = configparser.ConfigParser(interpolation=None)
        nemo_entry.optionxform = str
        nemo_entry.read(nemo, encoding="utf-8")
        # Files and folders ("any" takes folders too), paths quoted for the command line.
        self.assertEqual(nemo_entry["Nemo Action"]["Extensions"], "any;")
        self.assertEqual(nemo_entry["Nemo Action"]["Quote"], "double")

    def test_program_runs_from_another_folder_with_its_helpers(self):
        elsewhere = os.path.join(self.scratch, "elsewhere")
        home = os.path.join(self.scratch, "home")
        runtime = os.path.join(self.scratch, "run")
        for folder in (elsewhere, home, runtime):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_RUNTIME_DIR=runtime,
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_STATE_HOME=os.path.join(home, "state"))
        program = os.path.join(self.prefix, "bin", "quillmark")
        helper = os.path.realpath(os.path.join(self.prefix, "lib/quillmark/libdumpwarden.so"))
        process = subprocess.Popen([program], cwd=elsewhere, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            # The crash-capture library is loaded before the first window; a library not found
            # shows a plain message through the message program, which stays until closed.
            loaded = False
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline and process.poll() is None:
                with open("/proc/%d/maps" % process.pid) as maps:
                    loaded = helper in maps.read()
                if loaded:
                    break
                self.assertNotIn("quillmark-messa", child_names(process.pid),
                                 "the program showed a message: its helper was not found")
                time.sleep(0.05)
            self.assertIsNone(process.poll(), "the program ended early")
            self.assertTrue(loaded, "libdumpwarden.so was not loaded from " + helper)
            self.assertEqual(os.readlink("/proc/%d/cwd" % process.pid), elsewhere)
        finally:
            process.kill()
            process.wait()
            process.stderr.close()


class DebianPackage(unittest.TestCase):
    def test_package_lists_the_installed_layout(self):
        with tempfile.TemporaryDirectory(prefix="qm-deb-") as scratch:
            subprocess.run(["cpack", "-G", "DEB", "--config",
                            os.path.join(BUILD, "CPackConfig.cmake"), "-B", scratch],
                           check=True, stdout=subprocess.DEVNULL, cwd=BUILD)
            packages = [n for n in os.listdir(scratch) if n.endswith(".deb")]
            self.assertEqual(len(packages), 1, packages)
            deb = os.path.join(scratch, packages[0])
            listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True,
                                     text=True).stdout
            paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
            for relative in expected_files(APP_ID, VENDOR):
                self.assertIn("/usr/" + relative, paths)
            fields = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True,
                                    capture_output=True, text=True).stdout
            # The libraries' packages, from dpkg-shlibdeps.
            self.assertIn("libqt6widgets6", fields)
            self.assertIn("libc6", fields)
            self.assertIn("libpcre2-8-0", fields)  # the regular expressions
            recommends = subprocess.run(["dpkg-deb", "-f", deb, "Recommends"], check=True,
                                        capture_output=True, text=True).stdout
            self.assertIn("qt6-wayland", recommends)
            # The one library is private: no maintainer script runs ldconfig for it.
            control = subprocess.run(["dpkg-deb", "-I", deb], check=True, capture_output=True,
                                     text=True).stdout
            self.assertNotIn("postinst", control)
            self.assertNotIn("postrm", control)
            modes = {line.split()[-1].lstrip("."): line.split()[0]
                     for line in listing.splitlines()}
            menu = "/usr/share/kio/servicemenus/%s.batch-rename.desktop" % APP_ID
            self.assertEqual(modes[menu], "-rwxr-xr-x")


def main():
    global BUILD, APP_ID, VENDOR
    if len(sys.argv) < 4 or sys.argv[1] not in ("install", "deb"):
        print(__doc__)
        return 2
    BUILD, APP_ID = os.path.abspath(sys.argv[2]), sys.argv[3]
    VENDOR = "--vendor-services" in sys.argv[4:]
    case = InstalledTree if sys.argv[1] == "install" else DebianPackage
    suite = unittest.TestLoader().loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
