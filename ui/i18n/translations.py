#!/usr/bin/env python3
"""Keeps the English translation (quillmark_en.ts beside this file) in step with the texts.

    python3 ui/i18n/translations.py update   # add new texts to the .ts, mark gone ones obsolete
    python3 ui/i18n/translations.py check    # fail, naming them, when texts lack their English

Texts come from two places. In C++ (ui/, app/): tr("…") inside a class with Q_OBJECT, or
QCoreApplication::translate("context", "…"), found by Qt's lupdate. In the layouts, the menu
template and the string table (ui/res): every text, cueText, title, tip and accName attribute,
every element text and every string value that holds a non-ASCII character; the kit translates them
when it loads them, under the context "layout" (kit/core/translate_text.*). This script
gathers the layout texts into a temporary C++ file for lupdate, so that one .ts holds both.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TS_FILE = os.path.join(HERE, "quillmark_en.ts")
LAYOUT_FOLDERS = ["ui/res/layout", "ui/res/smenu", "ui/res/values"]
CODE_FOLDERS = ["ui", "app"]
TEXT_ATTRIBUTES = {"text", "cuetext", "title", "tip", "accname"}


def find_lupdate():
    for name in ("lupdate", "lupdate-qt6"):
        found = shutil.which(name)
        if found:
            return found
    candidate = "/usr/lib/qt6/bin/lupdate"
    if os.access(candidate, os.X_OK):
        return candidate
    sys.exit("lupdate not found: install qt6-l10n-tools (scripts/install-deps.sh)")


def translatable(text):
    return text is not None and not text.startswith("@") and any(ord(c) > 127 for c in text)


def layout_texts():
    texts = []
    for folder in LAYOUT_FOLDERS:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if not name.endswith(".xml"):
                continue
            tree = ElementTree.parse(os.path.join(ROOT, folder, name))
            string_table = tree.getroot().tag == "string"
            for element in tree.iter():
                for attribute, value in element.attrib.items():
                    wanted = attribute.lower() in TEXT_ATTRIBUTES or (
                        string_table and attribute == "value")
                    if wanted and translatable(value):
                        texts.append(value)
                body = (element.text or "").strip()
                if translatable(body):
                    texts.append(body)
    return list(dict.fromkeys(texts))


def cpp_literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def run_lupdate(ts_file):
    with tempfile.TemporaryDirectory() as scratch:
        listing = os.path.join(scratch, "layout_texts.cpp")
        with open(listing, "w", encoding="utf-8") as out:
            for text in layout_texts():
                out.write('QT_TRANSLATE_NOOP("layout", %s);\n' % cpp_literal(text))
        sources = [os.path.join(ROOT, folder) for folder in CODE_FOLDERS] + [listing]
        command = [find_lupdate(), "-silent", "-locations", "none", "-no-ui-lines",
                   "-extensions", "cpp,h", "-I", ROOT, "-source-language", "zh_CN", "-target-language",
                   "en"] + sources + ["-ts", ts_file]
        subprocess.run(command, check=True)


def untranslated(ts_file):
    missing = []
    root = ElementTree.parse(ts_file).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            if kind in ("obsolete", "vanished"):
                continue
            forms = [form.text for form in translation.iter("numerusform")] if \
                translation is not None else []
            texts = forms if forms else [translation.text if translation is not None else ""]
            if kind == "unfinished" or not all((text or "").strip() for text in texts):
                missing.append("%s: %s" % (name, message.findtext("source")))
    return missing


def main():
    action = sys.argv[1] if len(sys.argv) > 1 else "check"
    if action == "update":
        run_lupdate(TS_FILE)
        missing = untranslated(TS_FILE)
        print("%s: %d texts without English" % (os.path.relpath(TS_FILE, ROOT), len(missing)))
        for text in missing:
            print("  " + text)
        return 0
    if action == "check":
        with tempfile.TemporaryDirectory() as scratch:
            copy = os.path.join(scratch, "check.ts")
            shutil.copyfile(TS_FILE, copy)
            run_lupdate(copy)
            missing = untranslated(copy)
        if missing:
            print("Texts without English (run ui/i18n/translations.py update, then translate "
                  "them in %s):" % os.path.relpath(TS_FILE, ROOT))
            for text in missing:
                print("  " + text)
            return 1
        print("every text has its English")
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
