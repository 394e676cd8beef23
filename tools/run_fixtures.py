#!/usr/bin/env python3
"""Run a ketlap binary (or a command that runs one) on the whole-run fixtures.

Usage:  run_fixtures.py PROGRAM FIXTURES_DIR [KNOWN_DIFFERENCES]

Each fixture folder holds input/ (copied into a fresh working directory), args
(one argument per line), stdin, and the expected_stdout, expected_stderr and
expected_exit of the run; all three must match byte for byte. A fixture listed
in KNOWN_DIFFERENCES (lines "name  cause"; "#" begins a comment) may fail.

Under Wine a run now and then loses what the program wrote to standard error
(seen about once in several hundred runs, never twice in a row): an unlisted
fixture that fails is run once more, and one that then passes is reported as
FLAKY with what its first run gave, but does not fail the run.
"""
import os, shutil, subprocess, sys, tempfile


def read(path):
    with open(path, "rb") as f:
        return f.read()


def known_differences(path):
    """The listed names, each with the cause of its difference."""
    listed = {}
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                name, _, cause = line.partition(" ")
                listed[name] = cause.strip()
    return listed


def run_fixture(program, fixture):
    args = read(os.path.join(fixture, "args")).decode("latin-1").split("\n")[:-1]
    with tempfile.TemporaryDirectory(prefix="ketlap-fixture-") as work:
        shutil.copytree(os.path.join(fixture, "input"), work, dirs_exist_ok=True)
        with open(os.path.join(fixture, "stdin"), "rb") as stdin:
            run = subprocess.run([program] + args, cwd=work, stdin=stdin, capture_output=True, timeout=60)
    problems = []
    for name, got in (("stdout", run.stdout), ("stderr", run.stderr)):
        want = read(os.path.join(fixture, "expected_" + name))
        if got != want:
            problems.append("%s %r, expected %r" % (name, got, want))
    want_exit = int(read(os.path.join(fixture, "expected_exit")))
    if run.returncode != want_exit:
        problems.append("exit status %d, expected %d" % (run.returncode, want_exit))
    return problems


def main():
    program, fixtures = os.path.abspath(sys.argv[1]), sys.argv[2]
    listed = known_differences(sys.argv[3]) if len(sys.argv) > 3 else {}
    failed = unlisted = 0
    names = sorted(n for n in os.listdir(fixtures) if os.path.isdir(os.path.join(fixtures, n, "input")))
    for name in names:
        problems = run_fixture(program, os.path.join(fixtures, name))
        if problems and name not in listed and not run_fixture(program, os.path.join(fixtures, name)):
            print("FLAKY %s: passed on a second run; the first gave" % name)
            for problem in problems:
                print("    " + problem)
            problems = []
        if problems:
            failed += 1
            unlisted += name not in listed
            print("%s %s %s" % ("LISTED" if name in listed else "FAIL", name, listed.get(name, "")))
            for problem in problems:
                print("    " + problem)
    print("%d passed, %d failed, %d of them not listed" % (len(names) - failed, failed, unlisted))
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
