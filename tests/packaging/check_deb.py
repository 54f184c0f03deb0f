#!/usr/bin/env python3
"""Builds the Debian package with CPack and checks what it holds and what it
asks for: the files the board needs at run time, and dependencies both
computed (linked libraries) and declared (what Qt loads by name)."""
import argparse
import glob
import os
import shutil
import subprocess
import sys

# Packages the board cannot start or play without. Linked ones come from
# dpkg-shlibdeps (the executable and the decoding module); the rest are loaded
# at run time and must be declared.
REQUIRED_DEPENDS = [
    ("linked by the executable", "libqt6quick6"),
    ("linked by the executable", "libsqlite3-0"),
    ("opened by the output", "libsdl2-2.0-0"),
    ("opened by the audio server control", "libpulse0"),
    ("linked by the executable (loudness measurement)", "libebur128-1"),
    ("linked by the decoding module", "libavformat59"),
    ("linked by the decoding module", "libavcodec59"),
    ("linked by the decoding module", "libswresample4"),
    ("QML module", "qml6-module-qtquick-controls"),
    ("QML module", "qml6-module-qtquick-dialogs"),
    ("QML module", "qml6-module-qtquick-layouts"),
    ("QML module", "qml6-module-qt-labs-folderlistmodel"),
    ("platform plugin", "qt6-qpa-plugins"),
    ("SVG icons", "libqt6svg6"),
    ("font for the Chinese texts", "fonts-noto-cjk"),
]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def control_fields(deb):
    fields = {}
    last = None
    for line in run("dpkg-deb", "-f", deb).splitlines():
        if line.startswith(" ") and last:
            fields[last] += "\n" + line
        elif ":" in line:
            last, value = line.split(":", 1)
            fields[last] = value.strip()
    return fields


def dependency_names(depends):
    names = set()
    for clause in depends.split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                names.add(name)
    return names


def main():
    parser = argparse.ArgumentParser()
    for option in ("--build-dir", "--out-dir", "--version", "--app-id", "--module", "--sounds"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()

    shutil.rmtree(args.out_dir, ignore_errors=True)
    os.makedirs(args.out_dir)
    subprocess.run(["cpack", "-G", "DEB", "-B", args.out_dir,
                    "--config", os.path.join(args.build_dir, "CPackConfig.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    arch = run("dpkg", "--print-architecture").strip()
    deb = os.path.join(args.out_dir, f"vornelle_{args.version}_{arch}.deb")
    if not os.path.exists(deb):
        print(f"no {os.path.basename(deb)} among {os.listdir(args.out_dir)}")
        return 1

    problems = []
    print(run("dpkg-deb", "-I", deb))
    fields = control_fields(deb)
    for name, expected in (("Package", "vornelle"), ("Version", args.version),
                           ("Architecture", arch), ("Section", "sound")):
        if fields.get(name) != expected:
            problems.append(f"{name}: {fields.get(name)!r}, expected {expected!r}")
    if "Maintainer" not in fields or "Description" not in fields:
        problems.append("Maintainer or Description missing")
    depends = dependency_names(fields.get("Depends", ""))
    for why, package in REQUIRED_DEPENDS:
        if package not in depends:
            problems.append(f"Depends lacks {package} ({why})")

    listing = run("dpkg-deb", "-c", deb)
    paths = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
    expected = [
        "/usr/bin/vornelle",
        "/usr/libexec/vornelle-board",
        "/usr/share/vornelle/Vornelle.db",
        f"/usr/{args.module}",
        f"/usr/share/applications/{args.app_id}.desktop",
        f"/usr/share/metainfo/{args.app_id}.metainfo.xml",
        f"/usr/share/icons/hicolor/scalable/apps/{args.app_id}.svg",
        "/usr/share/doc/vornelle/copyright",
        "/usr/share/doc/vornelle/changelog.gz",
        "/usr/share/man/man1/vornelle.1.gz",
    ]
    expected += [f"/usr/share/vornelle/Sound/{name}" for name in sorted(os.listdir(args.sounds))]
    problems += [f"missing {path}" for path in expected if path not in paths]
    if any(" root/root " not in line for line in listing.splitlines()):
        problems.append("files not owned by root")

    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
