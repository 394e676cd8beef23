#!/usr/bin/env python3
"""Run the Windows build on a sample of the shared conformance cases.

Usage:  run_windows_sample.py PROGRAM CONFORMANCE_DIR KNOWN_DIFFERENCES

PROGRAM runs ketlap.exe (under Wine on a Linux machine). The sample is every
15th case in name order. A case that fails must be listed, with its cause, in
KNOWN_DIFFERENCES (lines "caseNNNN  cause"; "#" begins a comment). The run
fails when an unlisted case fails or fewer than 95 % of the sample pass. As in
run_fixtures.py, an unlisted case that fails is run once more under Wine and
is reported as FLAKY when it then passes.
"""
import concurrent.futures, os, sys

SAMPLE_STEP = 15
REQUIRED_PASS_RATE = 0.95


def main():
    program, conformance, known_path = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    sys.path.insert(0, conformance)
    import run_cases
    from run_fixtures import known_differences

    cases = os.path.join(conformance, "cases")
    names = sorted(d for d in os.listdir(cases) if os.path.isfile(os.path.join(cases, d, "args.json")))
    sample = names[::SAMPLE_STEP]
    listed = known_differences(known_path)

    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda n: run_cases.run_case(program, os.path.join(cases, n), 15.0), sample))

    for i, name in enumerate(sample):
        if results[i] and name not in listed and not run_cases.run_case(program, os.path.join(cases, name), 15.0):
            print("FLAKY %s: passed on a second run; the first gave" % name)
            for problem in results[i]:
                print("    " + problem)
            results[i] = []
    failed = [(name, problems) for name, problems in zip(sample, results) if problems]
    unlisted = [name for name, _ in failed if name not in listed]
    for name, problems in failed:
        print("%s %s: %s" % ("LISTED" if name in listed else "FAIL", name, listed.get(name, "")))
        for problem in problems:
            print("    " + problem)
    failed_names = {name for name, _ in failed}
    for name in sorted(set(listed) & set(sample) - failed_names):
        print("NOW PASSES (remove from the list) " + name)
    passed = len(sample) - len(failed)
    print("%d of %d sample cases passed (%.1f %%), %d failed, %d of them not listed"
          % (passed, len(sample), 100.0 * passed / len(sample), len(failed), len(unlisted)))
    return 1 if unlisted or passed < REQUIRED_PASS_RATE * len(sample) else 0


if __name__ == "__main__":
    sys.exit(main())
