#!/usr/bin/env python3
"""Check what a package of ketlap holds.

Usage:  check_package.py PACKAGE SOURCE_DIR

PACKAGE is a .deb, a .tar.gz or a Windows .zip made by cpack. Each must hold
the program, the licence and the examples byte for byte as in SOURCE_DIR;
the Linux packages the gzipped manual page, the machine-readable copyright
file and the Debian changelog; the ZIP the Windows quick start with CR LF
line ends, the guide and the changelog in its root.
"""
import gzip, io, os, re, subprocess, sys, tarfile, zipfile

LINUX_DOCS = ["copyright", "changelog.gz", "LICENSE", "README.md", "user-guide.md", "CHANGELOG.md",
              "examples/data.txt", "examples/kavlot.txt"]
WINDOWS_FILES = ["ketlap.exe", "README-windows.txt", "LICENSE", "user-guide.md", "CHANGELOG.md",
                 "examples/data.txt", "examples/kavlot.txt"]


def files_of(package):
    """The package's files by their path inside it, and the paths the checks use."""
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as z:
            return {i.filename: z.read(i) for i in z.infolist() if not i.is_dir()}, WINDOWS_FILES
    if package.endswith(".deb"):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], check=True, capture_output=True).stdout
        archive, root = tarfile.open(fileobj=io.BytesIO(data)), "./usr/"
    else:
        archive = tarfile.open(package)
        root = archive.getnames()[0].split("/")[0] + "/"
    files = {m.name: archive.extractfile(m).read() for m in archive.getmembers() if m.isfile()}
    wanted = [root + "bin/ketlap", root + "share/man/man1/ketlap.1.gz"] + \
             [root + "share/doc/ketlap/" + name for name in LINUX_DOCS]
    return files, wanted


def problems_of(files, wanted, source):
    problems = ["%s is missing" % path for path in wanted if path not in files]
    for path, data in files.items():
        name = path.split("/")[-1]
        if "/examples/" in "/" + path or name == "LICENSE":
            relative = path[path.index("examples/"):] if name != "LICENSE" else "LICENSE"
            original = os.path.join(source, relative)
            if not os.path.isfile(original) or open(original, "rb").read() != data:
                problems.append("%s differs from %s" % (path, relative))
        if name == "README-windows.txt" and re.search(rb"(?<!\r)\n|\r(?!\n)", data):
            problems.append("%s has a line end other than CR LF" % path)
        if name.endswith(".gz"):
            if data[4:8] != b"\0\0\0\0":
                problems.append("%s carries a time stamp" % path)
            text = gzip.decompress(data)
            lead = rb"\.TH KETLAP 1 " if name == "ketlap.1.gz" else rb"ketlap \([0-9.]+\) \S+; urgency="
            if not re.match(lead, text):
                problems.append("%s begins %r" % (path, text[:60]))
        if name == "copyright" and not data.startswith(
                b"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"):
            problems.append("%s is not in the machine-readable form" % path)
    return problems


def main():
    package, source = sys.argv[1], sys.argv[2]
    files, wanted = files_of(package)
    problems = problems_of(files, wanted, source)
    for problem in problems:
        print("FAIL " + problem)
    print("%s: %d files, %s" % (os.path.basename(package), len(files),
                                "%d problems" % len(problems) if problems else "as it should be"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
