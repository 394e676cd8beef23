#!/usr/bin/env python3
"""Check the shipped example against README.md and the user guide, and run it.

Usage:  check_shipped_example.py PROGRAM SOURCE_DIR

PROGRAM is ketlap, or a command that runs it (such as ketlap.exe under Wine).

1. examples/data.txt and examples/kavlot.txt begin with the lines the guide's
   section "The shipped example" shows: the header text, the "==" line, and
   the format line or title line after it.
2. `PROGRAM data.txt`, run in examples/ itself, prints the totals line of the
   README, of the guide and of the manual page (CR LF at its end), nothing on standard error, and
   ends with status 0. It is run once more with standard output closed,
   where the program must not mistake a file of its own for the console.
3. After each run every file of examples/ holds the bytes it held before, and
   no file has come or gone: a run must never write over its input. What a
   run changed is reported, then put back.
"""
import os, subprocess, sys

TOTALS_LEAD = "It prints its four totals"
GUIDE_SECTION = "### The shipped example"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def indented_blocks(lines):
    """The blocks of lines indented by four blanks, without the indent."""
    blocks, block = [], []
    for line in lines + [""]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block and line.strip() == "":
            blocks.append(block)
            block = []
        elif line.strip():
            block = []
    return blocks


def section(text, heading):
    """The lines of the section under `heading`, up to the next heading."""
    lines = text.split("\n")
    if heading not in lines:
        return []
    rest = lines[lines.index(heading) + 1:]
    end = next((i for i, line in enumerate(rest) if line.startswith("#")), len(rest))
    return rest[:end]


def snapshot(folder):
    """Every file below `folder` with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder)] = read(path)
    return files


def undo_changes(folder, before, after):
    """What a run changed in `folder`, put back as it was."""
    changed = []
    for name in sorted(set(before) | set(after)):
        if before.get(name) == after.get(name):
            continue
        path = os.path.join(folder, name)
        if name not in before:
            changed.append(name + " was made")
            os.remove(path)
        else:
            changed.append(name + (" was removed" if name not in after else " changed"))
            with open(path, "wb") as f:
                f.write(before[name])
    return changed


def main():
    program, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    examples = os.path.join(source, "examples")
    readme = read(os.path.join(source, "README.md")).decode("utf-8")
    guide = section(read(os.path.join(source, "docs", "user-guide.md")).decode("utf-8"), GUIDE_SECTION)
    problems = []

    shown = indented_blocks(guide)
    if len(shown) != 3:
        sys.exit("the guide's section %r must show three indented blocks: the start of data.txt, "
                 "the start of kavlot.txt, the totals; it shows %d" % (GUIDE_SECTION, len(shown)))
    for name, lines in (("data.txt", shown[0]), ("kavlot.txt", shown[1])):
        start = read(os.path.join(examples, name)).split(b"\r\n")[:len(lines)]
        if [line.encode("latin-1") for line in lines] != start:
            problems.append("%s begins %r; the guide shows %r" % (name, start, lines))
        if not any(line.startswith("==") for line in lines[:-1]):
            problems.append("the guide shows no header end (==) before the last line of %s" % name)

    readme_lines = readme.split("\n")
    leads = [i for i, line in enumerate(readme_lines) if line.startswith(TOTALS_LEAD)]
    readme_blocks = indented_blocks(readme_lines[leads[0] + 1:]) if leads else []
    if not readme_blocks or len(readme_blocks[0]) != 1:
        sys.exit("README.md must show the totals as one indented line after %r" % TOTALS_LEAD)
    totals = readme_blocks[0][0]
    if shown[2] != [totals]:
        problems.append("the guide shows the totals %r, README.md %r" % (shown[2], totals))
    manual = read(os.path.join(source, "docs", "ketlap.1.in")).decode("utf-8").split("\n")
    if totals.strip() not in [line.strip() for line in manual]:
        problems.append("the manual page does not show the totals %r" % totals)

    for closed_stdout in (False, True):
        before = snapshot(examples)
        command = [program, "data.txt"]
        if closed_stdout:
            command = ["sh", "-c", 'exec "$@" >&-', "sh"] + command
        run = subprocess.run(command, cwd=examples, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        after = snapshot(examples)
        what = "with standard output closed" if closed_stdout else "in examples/"
        for change in undo_changes(examples, before, after):
            problems.append("the run %s: %s" % (what, change))
        if not closed_stdout:
            want = (totals + "\r\n").encode("latin-1")
            if (run.stdout, run.stderr, run.returncode) != (want, b"", 0):
                problems.append("the run printed %r and %r (status %d); expected %r, nothing, status 0"
                                % (run.stdout, run.stderr, run.returncode, want))

    for problem in problems:
        print("FAIL " + problem)
    print("the shipped example: %s" % ("%d problems" % len(problems) if problems else "as documented"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
