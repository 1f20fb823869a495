#!/usr/bin/python3
"""Reads every file of a list with two libraries (read_model under LD_LIBRARY_PATH) and compares
the results file by file; prints the counts, the kinds of difference found and the first
differences in full. Exit status 0 only when every file gave the same result on both sides.

The files are dealt to --jobs workers, the largest first; each worker reads its share with the
old library, then with the new one, and compares and removes the results as it goes."""
import argparse
import collections
import difflib
import itertools
import math
import os
import re
import shutil
import subprocess
import sys
import threading

LONGEST_SHOWN_LINE = 1500  # characters of a differing line shown; a row of many terms is longer


def read_list(path):
    entries = []
    with open(path, encoding="utf-8", errors="surrogateescape") as listing:
        for line in listing:
            form, file_path, key = line.rstrip("\n").split("\t")
            entries.append((form, file_path, key))
    return entries


def deal(entries, jobs):
    """Shares of about equal bytes: the largest files first, each to the lightest share."""
    shares = [[] for _ in range(jobs)]
    weights = [0] * jobs
    for entry in sorted(entries, key=lambda e: -size_of(e[1])):
        lightest = weights.index(min(weights))
        shares[lightest].append(entry)
        weights[lightest] += size_of(entry[1]) + 4096
    return shares


def size_of(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def cut(line, focus=0):
    """A line of at most about LONGEST_SHOWN_LINE characters: a longer one around `focus`, where
    it starts to differ from its counterpart (a row of many terms may differ at one term)."""
    if len(line) <= LONGEST_SHOWN_LINE:
        return line
    start = 0 if focus <= 2 * LONGEST_SHOWN_LINE // 3 else min(focus - LONGEST_SHOWN_LINE // 3, len(line) - LONGEST_SHOWN_LINE)
    end = start + LONGEST_SHOWN_LINE
    return ((f"...({start} characters) " if start else "") + line[start:end] +
            (f" ...({len(line) - end} characters)" if end < len(line) else ""))


def shown_diff(old_lines, new_lines, most_lines=40):
    """The first lines of a unified diff, each long line cut around where the removed line and
    the added one that replaces it begin to differ."""
    diff = list(itertools.islice(difflib.unified_diff(old_lines, new_lines, "old", "new", n=1, lineterm=""), most_lines))
    shown = []
    i = 0
    while i < len(diff):
        if not diff[i].startswith("-") or diff[i].startswith("---"):
            shown.append(cut(diff[i]))
            i += 1
            continue
        removed = []
        while i < len(diff) and diff[i].startswith("-"):
            removed.append(diff[i])
            i += 1
        added = []
        while i < len(diff) and diff[i].startswith("+"):
            added.append(diff[i])
            i += 1
        for lines, others in ((removed, added), (added, removed)):
            for k, line in enumerate(lines):
                other = others[k] if k < len(others) else line
                shown.append(line[0] + cut(line[1:], len(os.path.commonprefix([line[1:], other[1:]]))))
    return "\n".join(shown)


# The differences that the readers' changes since 457d4de make on purpose, each checked against
# its rule line by line: a result that differs in anything else is unexpected.
EXPECTED_KINDS = {
    "binary-bounds": "a binary column's range met with {0, 1} once the file is read (empty: [1, 0])",
    "earlier-lp-line": "LP: the first failing line reported instead of a later one",
    "cut-reason": "a failure reason of over 1,000 bytes cut and marked '...' (before: left out, or kept whole)",
    "cut-token": "a name, number or line a failure quotes shown by its first 60 bytes with '...', control bytes as '?'",
}


def fitted_binary_bounds(lower, upper):
    """The range met with {0, 1}: the lower bound rounded up, the upper one down; a range that
    holds neither 0 nor 1 is the empty [1, 0]."""
    if math.isnan(lower) or math.isnan(upper):
        return 1.0, 0.0
    low = 0 if lower == -math.inf else max(math.ceil(lower), 0)
    high = 1 if upper == math.inf else min(math.floor(upper), 1)
    return (float(low), float(high)) if low <= high else (1.0, 0.0)


COLUMN = re.compile(r"^(column \d+ .*) type (\d+) lower (\S+) upper (\S+)$")
FAILING_LINE = re.compile(r":(\d+): ")


def binary_bounds_fitted(old, new):
    old_match, new_match = COLUMN.match(old), COLUMN.match(new)
    if not old_match or not new_match or old_match.group(1, 2) != new_match.group(1, 2) or old_match.group(2) != "1":
        return False
    expected = fitted_binary_bounds(float(old_match.group(3)), float(old_match.group(4)))
    return expected == (float(new_match.group(3)), float(new_match.group(4)))


# The failures that LP's token stream finds in the text it reads ahead of the reader. Before,
# one was reported as soon as it came near, so a fault of the reader earlier on the same line,
# or on an earlier line, gave way to it.
READ_AHEAD_FAILURES = re.compile(r'(" is no number: |^NaN is not a number|^"-" before "\["|^a number before "\["|'
                                 r'^":" without a name before it|^an SOS type must be S1 or S2)')
# A Maximize section's heading on a line of its own (CR, LF or CRLF ends). Before, a fault in a
# Maximize objective waited for the end of the reading, so a later one was reported instead: in a
# file of one line (CR ends that the LP reader does not count), on the same line.
MAXIMIZE_HEADING = re.compile(rb"(^|[\r\n])[ \t]*(maximize|max|maximum)[ \t]*([\r\n]|$)", re.IGNORECASE)


def earlier_line_reported(old, new, has_maximize):
    """Which way the new failure comes before the old one, or None when it does not."""
    if not (old.startswith("log: ") and new.startswith("log: ")) and not (
            old.startswith("read code -1 ") and new.startswith("read code -1 ")):
        return None
    old_line, new_line = FAILING_LINE.search(old), FAILING_LINE.search(new)
    if old_line is None or new_line is None:
        return None
    if int(new_line.group(1)) < int(old_line.group(1)):
        return "an earlier line"
    old_reason, new_reason = old[old_line.end():], new[new_line.end():]
    if int(new_line.group(1)) != int(old_line.group(1)) or old_reason == new_reason:
        return None
    if READ_AHEAD_FAILURES.search(old_reason) is not None:
        return "the same line, before the failure of the text read ahead"
    return "the same line, in a file with a Maximize objective" if has_maximize() else None


# A failure reason longer than this is cut now; before, a text whose reasons reached about
# twice as much left the reason out.
LONG_REASON = 1000


def reason_added(old, new):
    """The new failure text is the old one, which had no reason, with a reason."""
    return old.startswith("read code -1 ") and FAILING_LINE.search(old) is None and new.startswith(old + ": ")


def reason_cut(old, new):
    """A long failure reason, which the old failure text left out whole or kept whole, is cut
    in the new one and marked "...": the same text with the reason's start put in, or the
    same text up to a point and "..." in place of the rest of the reason."""
    if not (old.startswith("read code -1 ") and new.startswith("read code -1 ")):
        return False
    prefix = len(os.path.commonprefix([old, new]))
    suffix = len(os.path.commonprefix([old[prefix:][::-1], new[prefix:][::-1]]))
    old_middle, new_middle = old[prefix:len(old) - suffix], new[prefix:len(new) - suffix]
    put_in = old_middle == "" and "..." in new_middle
    cut_short = new_middle == "..." and len(old_middle) > len(new_middle) and len(old) > LONG_REASON
    return put_in or cut_short


# A token a failure quotes shows at most this many of its bytes now, and then "...".
QUOTED_BYTES = 60
# What read_model writes of a byte below 0x20 or 0x7f ("\x01", "\t"), or of a backslash ("\\"),
# and what the comparison's decoding makes of a byte that is no UTF-8 ("\xff").
SHOWN_BYTE = re.compile(r"\\\\|\\x[0-9a-f]{2}|\\[tr]")
QUOTE_STARTS = "\"'["
# The "..." after a cut token: the last three dots of a run, as the token may end in a dot.
CUT_MARK = re.compile(r"\.\.\.(?!\.)")


def as_quoted_now(line):
    """`line` with its bytes shown as a quoted token shows them now: a control byte (but the
    line feeds of a log line) as "?", a byte that is no UTF-8 as the text "\xFF", which
    read_model writes with its backslash doubled."""
    def shown(match):
        text = match.group(0)
        if text == "\\\\":
            return text
        if text in ("\\t", "\\r"):
            return "?"
        code = int(text[2:], 16)
        return "?" if code < 0x20 or code == 0x7f else "\\\\x" + text[2:].upper()
    return SHOWN_BYTE.sub(shown, line)


def shown_bytes(text):
    """The bytes of the file that a token's text shown now stands for."""
    count = 0
    i = 0
    while i < len(text):
        if text.startswith("\\\\x", i) and len(text) >= i + 5:
            count, i = count + 1, i + 5
        elif text.startswith("\\\\", i):
            count, i = count + 1, i + 2
        else:
            count, i = count + len(text[i].encode("utf-8", "surrogateescape")), i + 1
    return count


def cut_where_quoted_now(shown_before):
    """The shown text before a "..." ends as a token cut now ends: the token starts 57 to 60
    bytes back, after the last quote or bracket (a token may hold another kind) or, for a
    token not quoted, after the last blank."""
    quote_starts = [shown_before.rfind(c) + 1 for c in QUOTE_STARTS]
    starts = quote_starts + [shown_before.rfind(" ") + 1]
    if max(quote_starts) > starts[-1]:
        starts.pop()
    return any(QUOTED_BYTES - 3 <= shown_bytes(shown_before[start:]) <= QUOTED_BYTES for start in starts)


def tokens_cut(old, new):
    """The new line is the old one with the tokens it quotes shown as now: each longer than
    60 bytes cut to those that end on a whole character and marked "..." (each "..." of the new
    line stands for the rest of a token, or is the same "..." in the old one), and control
    bytes and bytes that are no UTF-8 shown as now. Or the old line is a failure text whose
    reason the cut at 1,000 bytes took inside the first token that the new one cuts."""
    old, new = as_quoted_now(old), as_quoted_now(new)
    pieces = CUT_MARK.split(new)
    if len(pieces) == 1:
        return old == new
    found = re.fullmatch(re.escape(pieces[0]) + "".join("(.+?)" + re.escape(piece) for piece in pieces[1:]), old,
                         re.DOTALL)
    if found is None:
        return reason_cut_inside_token(old, new)
    shown_before = ""
    for index, rest in enumerate(found.groups()):
        shown_before += pieces[index]
        if rest != "..." and not cut_where_quoted_now(shown_before):
            return False
        shown_before += "..."
    return True


def reason_cut_inside_token(old, new):
    """Both failure texts alike but for one reason: the old one's cut at 1,000 bytes and marked
    "..." inside a token, the new one's with that token cut to 60 bytes and whole after it."""
    if not (old.startswith("read code -1 ") and new.startswith("read code -1 ")):
        return False
    same_end = len(os.path.commonprefix([old[::-1], new[::-1]]))
    old_reason, new_reason = old[:len(old) - same_end], new[:len(new) - same_end]
    kept = CUT_MARK.split(new_reason)[0]
    return (len(old_reason) > LONG_REASON and old_reason.endswith("...") and len(kept) < len(new_reason) and
            old_reason[:-3].startswith(kept) and len(old_reason) - 3 > len(kept) and cut_where_quoted_now(kept))


def kind_of_difference(form, path, old_lines, new_lines):
    """The expected kind that explains every differing line and how (or ""), or a description
    of what differs."""
    if any(line.startswith("ended ") for line in old_lines + new_lines):
        return "unexpected: a reading that did not end normally", ""
    pairs = [(old, new) for old, new in zip(old_lines, new_lines) if old != new]
    if len(old_lines) == len(new_lines):
        if all(binary_bounds_fitted(old, new) for old, new in pairs):
            return "binary-bounds", ""
        # Some lines with their tokens cut; a failure text that left a long reason out may hold
        # it now, its tokens cut.
        cut = [tokens_cut(old, new) for old, new in pairs]
        if any(cut) and all(c or reason_cut(old, new) for c, (old, new) in zip(cut, pairs)):
            return "cut-token", ""
        def has_maximize():
            return MAXIMIZE_HEADING.search(read_bytes(path) or b"") is not None
        ways = [earlier_line_reported(old, new, has_maximize) for old, new in pairs] if form == "lp" else [None]
        # The old failure text may have left out the later line's reason for its length, which
        # the earlier line's reason, shorter, now fills.
        long_reason_left_out = any(way and old.startswith("log: ") and len(old) > LONG_REASON
                                   for way, (old, new) in zip(ways, pairs))
        ways = [way or (long_reason_left_out and reason_added(old, new) and "the earlier line's reason") or None
                for way, (old, new) in zip(ways, pairs)]
        if None not in ways:
            return "earlier-lp-line", ways[0]
        if all(reason_cut(old, new) for old, new in pairs):
            return "cut-reason", ""
    old_read = next((line for line in old_lines if line.startswith("read code")), "")
    new_read = next((line for line in new_lines if line.startswith("read code")), "")
    if old_read.startswith("read code 0") != new_read.startswith("read code 0"):
        return f"unexpected: {form} read on one side only", ""
    old_set, new_set = set(old_lines), set(new_lines)
    changed = {line.split(" ", 1)[0] for line in old_lines + new_lines if line not in old_set or line not in new_set}
    return f"unexpected: {form}, lines differ: " + ", ".join(sorted(changed)), ""


# What read_model adds to a result when the child reading the file did not end normally.
ENDED_ABNORMALLY = re.compile(rb"\nended (by signal|with status) ")


class Worker(threading.Thread):
    def __init__(self, index, share, arguments):
        super().__init__()
        self.index, self.share, self.arguments = index, share, arguments
        self.compared = 0
        self.identical = 0
        self.differences = []  # (kind, form, path, text, how)
        self.threaded = {"old": 0, "new": 0}  # files read with threads besides the reading one
        self.sampled = 0  # files large enough for the threads to be counted
        self.unthreaded_mps = []  # MPS files of that size that neither side read with threads
        self.abnormal = {"old": [], "new": []}  # files whose reading crashed or hung, alike or not
        self.failure = None

    def read_all(self, side, library):
        folder = os.path.join(self.arguments.work, f"{side}{self.index}")
        os.makedirs(folder, exist_ok=True)
        listing = os.path.join(self.arguments.work, f"list{self.index}.tsv")
        with open(listing, "w", encoding="utf-8", errors="surrogateescape") as file:
            for form, path, key in self.share:
                file.write(f"{form}\t{path}\t{key}\n")
        environment = dict(os.environ, LD_LIBRARY_PATH=library)
        finished = subprocess.run([self.arguments.reader, listing, folder, str(self.arguments.seconds)],
                                  env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if finished.returncode != 0:
            raise RuntimeError(f"read_model ({side}) failed: {finished.stderr.decode(errors='replace')}")
        return folder

    def run(self):
        try:
            old = self.read_all("old", self.arguments.old)
            new = self.read_all("new", self.arguments.new)
            for form, path, key in self.share:
                self.compare(form, path, os.path.join(old, key), os.path.join(new, key))
            shutil.rmtree(old, ignore_errors=True)
            shutil.rmtree(new, ignore_errors=True)
        except Exception as error:  # reported by the main thread
            self.failure = error

    def compare(self, form, path, old_result, new_result):
        self.compared += 1
        old_bytes = read_bytes(old_result)
        new_bytes = read_bytes(new_result)
        for side, written in (("old", old_bytes), ("new", new_bytes)):
            if written is None or ENDED_ABNORMALLY.search(written):
                self.abnormal[side].append(path)
        if old_bytes is not None and old_bytes == new_bytes:
            self.identical += 1
        else:
            old_lines = (old_bytes or b"(no result)").decode("utf-8", "backslashreplace").split("\n")
            new_lines = (new_bytes or b"(no result)").decode("utf-8", "backslashreplace").split("\n")
            kind, how = kind_of_difference(form, path, old_lines, new_lines)
            self.differences.append((kind, form, path, shown_diff(old_lines, new_lines), how))
        if os.path.exists(old_result + ".threads"):
            self.sampled += 1
        threaded = False
        for side, result in (("old", old_result), ("new", new_result)):
            threads = read_bytes(result + ".threads")
            if threads is not None and int(threads or b"0") > 0:
                self.threaded[side] += 1
                threaded = True
        if form == "mps" and os.path.exists(old_result + ".threads") and not threaded:
            self.unthreaded_mps.append(path)
            for path in (result, result + ".threads"):
                if os.path.exists(path):
                    os.remove(path)


def read_bytes(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return None


CORPUS_FOLDERS = ("seeds", "numbers", "mutations", "large", "matrix")


def kind_of_file(path):
    """The corpus folder a file came from: seeds, numbers, mutations, large, matrix/small..."""
    parts = os.path.normpath(path).split(os.sep)
    for i in range(len(parts) - 2, -1, -1):
        if i > 0 and parts[i - 1] == "matrix":
            return "matrix/" + parts[i]
        if parts[i] in CORPUS_FOLDERS:
            return parts[i]
    return "other"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check-expect", action="store_true", help="only check the value of --expect")
    parser.add_argument("--list")
    parser.add_argument("--reader")
    parser.add_argument("--old", help="folder of the old library")
    parser.add_argument("--new", help="folder of the new library")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--work")
    parser.add_argument("--show", type=int, default=10)
    parser.add_argument("--seconds", type=int, default=300, help="time limit of one reading")
    parser.add_argument("--expect", default=",".join(EXPECTED_KINDS),
                        help="kinds of difference accepted, comma-separated, or none: " + ", ".join(EXPECTED_KINDS))
    arguments = parser.parse_args()
    expected = set() if arguments.expect in ("", "none") else set(arguments.expect.split(","))
    if not expected <= set(EXPECTED_KINDS):
        parser.error("unknown kind in --expect: " + ", ".join(sorted(expected - set(EXPECTED_KINDS))))
    if arguments.check_expect:
        return 0
    if None in (arguments.list, arguments.reader, arguments.old, arguments.new, arguments.work):
        parser.error("--list, --reader, --old, --new and --work are needed")

    entries = read_list(arguments.list)
    os.makedirs(arguments.work, exist_ok=True)
    workers = [Worker(i, share, arguments) for i, share in enumerate(deal(entries, arguments.jobs))]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    failures = [worker.failure for worker in workers if worker.failure is not None]
    for failure in failures:
        print(f"reader-differential: {failure}", file=sys.stderr)

    compared = sum(worker.compared for worker in workers)
    identical = sum(worker.identical for worker in workers)
    differences = sorted((d for worker in workers for d in worker.differences), key=lambda d: (d[0], d[2]))
    by_kind = collections.Counter(d[0] for d in differences)
    by_folder = collections.Counter(kind_of_file(path) for _, path, _ in entries)
    accepted = sum(count for kind, count in by_kind.items() if kind in expected)
    print(f"Files listed: {len(entries)} ({', '.join(f'{k} {v}' for k, v in sorted(by_folder.items()))})")
    print(f"Files compared: {compared}")
    print(f"Identical: {identical}")
    print(f"Different: {len(differences)}, of which expected: {accepted}")
    sampled = sum(worker.sampled for worker in workers)
    threaded = {side: sum(worker.threaded[side] for worker in workers) for side in ("old", "new")}
    print(f"Of the {sampled} files of 1 MiB or more, read with threads: old {threaded['old']}, new {threaded['new']}")
    unthreaded = sorted(path for worker in workers for path in worker.unthreaded_mps)
    if unthreaded:
        print(f"  MPS files of 1 MiB or more that neither side read with threads: {len(unthreaded)}")
        for path in unthreaded[:10]:
            print(f"    {path} ({size_of(path) / 1e6:.1f} MB)")
    # A crash or a hang is reported even when both sides had it alike.
    abnormal = {side: sorted(path for worker in workers for path in worker.abnormal[side]) for side in ("old", "new")}
    print(f"Readings that crashed or hung: old {len(abnormal['old'])}, new {len(abnormal['new'])}")
    for path in abnormal["new"][:10]:
        print(f"  new: {path}")
    for kind, count in sorted(by_kind.items()):
        label = f"{kind} (expected: {EXPECTED_KINDS[kind]})" if kind in expected else (
            f"{kind}: {EXPECTED_KINDS[kind]} (not expected)" if kind in EXPECTED_KINDS else kind)
        print(f"  {count:6d}  {label}")
        for how, part in sorted(collections.Counter(d[4] for d in differences if d[0] == kind and d[4]).items()):
            print(f"  {part:14d}  {how}")
    # The unexpected differences first, then a few of each expected kind.
    order = sorted(differences, key=lambda d: (d[0] in expected, d[0], d[2]))
    shown_per_kind = collections.Counter()
    shown = 0
    for kind, form, path, text, _ in order:
        if shown >= arguments.show:
            break
        if kind in expected and shown_per_kind[kind] >= 2:
            continue
        shown_per_kind[kind] += 1
        shown += 1
        print(f"\n=== {kind}: {form} {path}\n{text}")
    everything_read = not failures and compared == len(entries)
    return 0 if everything_read and identical + accepted == compared and not abnormal["new"] else 1


if __name__ == "__main__":
    sys.exit(main())
