#!/usr/bin/python3
"""The files of tools/reader-differential, written into --out with their list (list.tsv: format,
path and key of each file, a line each). The same arguments give the same files: every random
choice comes from seeded generators.

Kinds of files, each in a folder of its own:
  seeds/     copies of the fuzz corpora, of fuzz-out/ inputs and of every .lp and .mps of tests/
             and examples/ (the format from the corpus folder or the extension);
  matrix/    the reader matrix's shapes (bench_reader_matrix --rounds 0), small and at the size
             asked, and its set-partitioning files at their own size;
  numbers/   LP and MPS files with numbers of every form in every place a number goes;
  mutations/ seeded mutations of the small files above;
  large/     MPS files of 10 to 40 MB whose COLUMNS section is long enough for the threads
             that read COLUMNS until they were retired, some with a fault or a warning far
             into it."""
import argparse
import os
import random
import shutil
import subprocess
import sys

SMALL_SEED_BYTES = 256 * 1024  # larger files are read as they are, not mutated

# Numbers a file may hold: every form a writer or a hand may give, and malformed ones.
NUMBER_FORMS = [
    # integers
    "0", "7", "-3", "+12", "000123", "-0", "+0", "2147483648", "18446744073709551617",
    "1234567890123456789012345",
    # decimals
    "1.5", "-0.25", ".5", "5.", "-.5", "+.75", "0.1", "3.14159", "-5.", "0.0", "-0.0", "00.500",
    # exponents
    "1e5", "1E-5", "2.5e+3", "-7.25E2", ".5e1", "5.e-1", "1e0", "1e+00", "1e-0", "1e308", "1e309",
    "-1e309", "1e-320", "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400",
    "-1e400", "1.7976931348623157e308", "1.7976931348623158e308", "1.797693134862315807e308",
    "2.2250738585072011e-308", "2.2250738585072014e-308", "1e22", "1e23", "8.589973e9",
    "1e0000000000000000000005", "1e-99999999999", "1e99999999999",
    # 17 digits and more, ties and near-ties of the correct rounding
    "0.12345678901234567", "1.0000000000000002", "0.30000000000000004", "9007199254740993",
    "9007199254740992.5", "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203124",
    "1.00000000000000011102230246251565404236316680908203126",
    "123456789012345678901234567890.123456789", "0.000000000000000000000000000000000000001",
    "3.141592653589793238462643383279502884197169399375105820974944592307816406286",
    "0." + "0" * 300 + "1", "1" + "0" * 320, "4" * 800 + "e-800", "-" + "9" * 40 + ".5",
    # infinities and not-a-number words
    "inf", "-inf", "+inf", "Inf", "INF", "infinity", "-infinity", "Infinity", "+INFINITY",
    "infinite", "1e+inf", "nan", "NaN", "-nan", "+NAN",
    # hex-like and other junk
    "0x1p3", "0x10", "0X1A", "1.5.2", "1e", "1e+", "1e-", "e5", ".", "-", "+", "1,5", "1_000",
    "1.5abc", "2e3x", "+-1", "--1", "-+1", "1..5", "1e5.5", "\u0663", "\uff11", "1d5", "1.0D+02",
]

LP_NAMES = ["x", "y", "z", "w", "v", "b1", "b2", "s"]


def number(rng, valid_bias=0.8):
    """A number text: mostly ordinary ones so that the reading goes on, the other forms too."""
    roll = rng.random()
    if roll < valid_bias * 0.5:
        return rng.choice(NUMBER_FORMS[:60])
    if roll < valid_bias:
        return random_number_text(rng)
    return rng.choice(NUMBER_FORMS)


def ordinary_numbers():
    """The forms of NUMBER_FORMS that every reader takes as a finite number of ordinary size."""
    def ordinary(text):
        if not text or any(c not in "0123456789.eE+-" for c in text):
            return False
        try:
            value = abs(float(text))
        except ValueError:
            return False
        if value == 0:  # a zero, not a number that underflows to one
            return not any(c in "123456789" for c in text.lower().split("e")[0])
        return 1e-300 < value < 1e300
    return [text for text in NUMBER_FORMS if ordinary(text)]


def random_number_text(rng):
    """A finite number written one of the ways writers write: %g, repr, %.Ne, many digits."""
    value = rng.choice([rng.uniform(-1000, 1000), rng.lognormvariate(0, 20) * rng.choice([1, -1]),
                        float(rng.randint(-10**6, 10**6)), rng.random() * 10 ** rng.randint(-320, 308)])
    style = rng.randrange(6)
    if style == 0:
        return "%g" % value
    if style == 1:
        return repr(value)
    if style == 2:
        return "%.*e" % (rng.randint(0, 20), value)
    if style == 3:
        return "%.17g" % value
    if style == 4:
        digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 40)))
        point = rng.randint(0, len(digits))
        text = digits[:point] + "." + digits[point:]
        if rng.random() < 0.5:
            text += "e%+d" % rng.randint(-330, 330)
        return rng.choice(["", "-", "+"]) + text
    return "%.*f" % (rng.randint(0, 12), value)


def lp_file(rng):
    """An LP file with numbers in the objective, the rows, the bounds and the sections."""
    names = LP_NAMES[: rng.randint(2, len(LP_NAMES))]
    n = lambda: number(rng)
    term = lambda name: f"{rng.choice(['+', '-', '+', ''])} {n()} {name}"
    lines = [rng.choice(["Minimize", "Maximize", "minimize", "MAX"])]
    objective = " ".join(term(name) for name in rng.sample(names, rng.randint(1, len(names))))
    if rng.random() < 0.3:
        objective += f" + {n()}"
    if rng.random() < 0.2:
        objective += f" + [ {n()} {names[0]}^2 + {n()} {names[0]} * {names[-1]} ] / 2"
    lines.append(f" obj: {objective}")
    lines.append(rng.choice(["Subject To", "subject to", "st", "S.T."]))
    for r in range(rng.randint(1, 6)):
        body = " ".join(term(name) for name in rng.sample(names, rng.randint(1, len(names))))
        rows = [lambda: f" c{r}: {body} {rng.choice(['<=', '>=', '=', '<', '>', '=<', '=>'])} {n()}",
                lambda: f" c{r}: {n()} <= {body} <= {n()}",
                lambda: f" c{r}: {body} + {n()} >= {n()}",
                lambda: f" {body} = {n()}",
                lambda: f" c{r}: {n()} {names[0]} >= {n()} {names[-1]} + {n()}"]
        lines.append(rng.choice(rows)())
    if rng.random() < 0.3:
        body = " ".join(term(name) for name in rng.sample(names, rng.randint(1, len(names))))
        lines.append(f" ind: {names[-1]} = {rng.choice(['0', '1', n()])} -> {body} <= {n()}")
    lines.append(rng.choice(["Bounds", "bounds", "Bound"]))
    for name in rng.sample(names, rng.randint(0, len(names))):
        bounds = [lambda: f" {n()} <= {name} <= {n()}",
                  lambda: f" {name} >= {n()}",
                  lambda: f" {name} <= {n()}",
                  lambda: f" {name} = {n()}",
                  lambda: f" {name} {rng.choice(['free', 'Free', 'FREE'])}",
                  lambda: f" {rng.choice(['-inf', '-infinity', n()])} <= {name}"]
        lines.append(rng.choice(bounds)())
    if rng.random() < 0.5:
        lines.append(rng.choice(["General", "Generals", "Integers"]))
        lines.append(" " + " ".join(rng.sample(names, rng.randint(1, len(names)))))
    if rng.random() < 0.5:
        lines.append(rng.choice(["Binary", "Binaries"]))
        lines.append(" " + " ".join(rng.sample(names, rng.randint(1, len(names)))))
    if rng.random() < 0.2:
        lines.append(rng.choice(["Semi-continuous", "Semis"]))
        lines.append(" " + " ".join(rng.sample(names, 1)))
    lines.append("End")
    return "\n".join(lines) + "\n"


def mps_file(rng):
    """A free or fixed MPS file with numbers in COLUMNS, RHS, RANGES and BOUNDS."""
    fixed = rng.random() < 0.3
    n = lambda: number(rng)
    rows = [("N", "obj")] + [(rng.choice("LGE"), f"r{i}") for i in range(rng.randint(1, 5))]
    columns = [f"c{j}" for j in range(rng.randint(1, 6))]

    def line(*fields):
        if not fixed:
            return "    " + "  ".join(fields)
        # fields start at 5, 15, 25, 40, 50 (from 1)
        starts = [4, 14, 24, 39, 49]
        text = ""
        for start, field in zip(starts, fields):
            text = text.ljust(start) + field
        return text

    lines = ["NAME          GEN" + str(rng.randint(0, 999)), "ROWS"]
    lines += [f" {kind}  {name}" for kind, name in rows]
    lines.append("COLUMNS")
    integer_open = False
    for column in columns:
        if rng.random() < 0.2 and not integer_open:
            lines.append(line("MARKER", "'MARKER'", "", "'INTORG'") if fixed else "    MARKER  'MARKER'  'INTORG'")
            integer_open = True
        entries = rng.sample(rows, rng.randint(1, len(rows)))
        for k in range(0, len(entries), 2):
            pair = entries[k:k + 2]
            fields = [column, pair[0][1], n()]
            if len(pair) == 2:
                fields += [pair[1][1], n()]
            lines.append(line(*fields))
        if integer_open and rng.random() < 0.5:
            lines.append(line("MARKER", "'MARKER'", "", "'INTEND'") if fixed else "    MARKER  'MARKER'  'INTEND'")
            integer_open = False
    lines.append("RHS")
    for kind, name in rng.sample(rows, rng.randint(0, len(rows))):
        lines.append(line("RHS", name, n()))
    if rng.random() < 0.6:
        lines.append("RANGES")
        for kind, name in rng.sample(rows[1:], rng.randint(0, len(rows) - 1)):
            lines.append(line("RNG", name, n()))
    if rng.random() < 0.8:
        lines.append("BOUNDS")
        for column in rng.sample(columns, rng.randint(0, len(columns))):
            for _ in range(rng.randint(1, 2)):
                kind = rng.choice(["UP", "LO", "FX", "MI", "PL", "FR", "BV", "LI", "UI", "SC"])
                value = [] if kind in ("MI", "PL", "FR") and rng.random() < 0.8 else [n()]
                text = f" {kind} BND       {column}" + ("  " + value[0] if value else "")
                if fixed:
                    text = (" " + kind).ljust(4) + "BND".ljust(10) + column.ljust(10) + (
                        ("  " + value[0]) if value else "")
                lines.append(text)
    if rng.random() < 0.3:
        lines.append("INDICATORS")
        for kind, name in rng.sample(rows[1:], rng.randint(1, len(rows) - 1)):
            lines.append(f" IF  {name}  {rng.choice(columns)}  {rng.choice(['0', '1', n()])}")
    lines.append("ENDATA")
    return "\n".join(lines) + "\n"


def long_reason_files():
    """Files whose failure has a reason of thousands of bytes: a long name or number in it."""
    long_name = "R" + "n" * 3000
    long_number = "1" * 1500 + "x" + "2" * 1500
    texts = {
        "twice-named-row.mps": f"NAME T\nROWS\n N obj\n L {long_name}\n G {long_name}\nCOLUMNS\n x obj 1\nENDATA\n",
        "unknown-long-row.mps": f"NAME T\nROWS\n N obj\nCOLUMNS\n x {long_name} 1\nENDATA\n",
        "long-bad-number.mps": f"NAME T\nROWS\n N obj\nCOLUMNS\n x obj {long_number}\nENDATA\n",
        "long-bad-number.lp": f"Minimize\n obj: {long_number} x\nEnd\n",
        "long-word-first.lp": f"{long_name}\nMinimize\n obj: x\nEnd\n",
        "longish-word-first.lp": f"{long_name[:1500]}\nMinimize\n obj: x\nEnd\n",
        "long-name-twice.lp": f"Minimize\n obj: x\nSubject To\n {long_name}: x >= 1\n {long_name}: x <= 2\n"
                              f" c: x ++ {long_name}\nEnd\n",
        "long-utf8-name.lp": "Minimize\n obj: x\nSubject To\n c: x >= 1 " + "\u0436" * 1600 + "\nEnd\n",
    }
    return texts


MUTATION_BYTES = [b" ", b"\t", b"\r", b"\0", b"\n", b"-", b"+", b".", b"e", b"E", b"0", b"9", b"x", b"*",
                  b"[", b":", b"<", b"=", b"\xff", b"\xd0", b"'", b"$"]
KEYWORD_LINES = [b"ROWS", b"COLUMNS", b"RHS", b"RANGES", b"BOUNDS", b"ENDATA", b"OBJSENSE", b"MAX", b"NAME x",
                 b"Minimize", b"Maximize", b"Subject To", b"Bounds", b"Binaries", b"Generals", b"End",
                 b"    MARKER  'MARKER'  'INTORG'", b"    MARKER  'MARKER'  'INTEND'", b"* comment", b""]


def mutate(rng, data):
    """One to three seeded changes: bytes flipped, put in or taken out, lines dropped,
    doubled or swapped, line ends made CR or CRLF, NUL, tabs, a number in another form, a
    keyword line, an early end."""
    for _ in range(rng.randint(1, 3)):
        if not data:
            data = rng.choice(KEYWORD_LINES) + b"\n"
        kind = rng.randrange(14)
        at = rng.randrange(len(data))
        lines = data.split(b"\n")
        if kind == 0:
            data = data[:at] + bytes([rng.randrange(256)]) + data[at + 1:]
        elif kind == 1:
            data = data[:at] + rng.choice(MUTATION_BYTES) + data[at:]
        elif kind == 2:
            data = data[:at] + data[at + rng.randint(1, 8):]
        elif kind == 3 and len(lines) > 1:
            del lines[rng.randrange(len(lines))]
            data = b"\n".join(lines)
        elif kind == 4:
            i = rng.randrange(len(lines))
            lines.insert(i, lines[i])
            data = b"\n".join(lines)
        elif kind == 5 and len(lines) > 1:
            i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
            data = b"\n".join(lines)
        elif kind == 6:
            data = data.replace(b"\r\n", b"\n").replace(b"\n", rng.choice([b"\r\n", b"\r"]))
        elif kind == 7:
            i = rng.randrange(len(lines))
            lines[i] = lines[i] + b"\r"
            data = b"\n".join(lines)
        elif kind == 8:
            i = rng.randrange(len(lines))
            lines[i] = lines[i].replace(b" ", b"\t")
            data = b"\n".join(lines)
        elif kind == 9:
            data = data[:at] + b"\0" + data[at:]
        elif kind == 10:
            data = replace_a_number(rng, data)
        elif kind == 11:
            lines.insert(rng.randrange(len(lines) + 1), rng.choice(KEYWORD_LINES))
            data = b"\n".join(lines)
        elif kind == 12:
            data = data[:at]
        else:
            i = rng.randrange(len(lines))
            lines[i] = lines[i].upper() if rng.random() < 0.5 else lines[i].lower()
            data = b"\n".join(lines)
    return data


def replace_a_number(rng, data):
    """A run of digits (with its point and exponent) written in another form."""
    starts = [i for i in range(len(data)) if data[i:i + 1].isdigit() and (i == 0 or not data[i - 1:i].isalnum())]
    if not starts:
        return data
    start = rng.choice(starts)
    end = start
    while end < len(data) and data[end:end + 1] in b"0123456789.eE+-":
        end += 1
    return data[:start] + rng.choice(NUMBER_FORMS).encode() + data[end:]


class Corpus:
    """Writes files under `out` and lists them."""

    def __init__(self, out):
        self.out = out
        self.entries = []  # (format, path)

    def add(self, folder, name, form, data):
        os.makedirs(os.path.join(self.out, folder), exist_ok=True)
        path = os.path.join(self.out, folder, name)
        with open(path, "wb") as file:
            file.write(data)
        self.entries.append((form, path))
        return path

    def add_existing(self, form, path):
        self.entries.append((form, path))

    def write_list(self):
        with open(os.path.join(self.out, "list.tsv"), "w") as listing:
            for key, (form, path) in enumerate(self.entries):
                listing.write(f"{form}\t{path}\t{key:06d}\n")


def copy_seeds(corpus, root):
    """The fuzz corpora, fuzz-out inputs and the .lp and .mps files of tests/ and examples/."""
    sources = []
    for form in ("lp", "mps"):
        for folder in (os.path.join(root, "tests", "fuzz", "corpus", form), os.path.join(root, "fuzz-out", "fuzz_" + form)):
            if os.path.isdir(folder):
                for name in sorted(os.listdir(folder)):
                    path = os.path.join(folder, name)
                    if os.path.isfile(path) and name != "log.txt":
                        sources.append((form, path))
    for top in ("tests", "examples"):
        for directory, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            if os.path.join("tests", "fuzz", "corpus") in directory:
                continue
            for name in sorted(files):
                lower = name.lower()
                if lower.endswith(".lp") or lower.endswith(".mps"):
                    sources.append(("mps" if lower.endswith(".mps") else "lp", os.path.join(directory, name)))
    for index, (form, path) in enumerate(sources):
        with open(path, "rb") as file:
            data = file.read()
        corpus.add("seeds", f"{index:05d}-{safe_name(os.path.basename(path))}.{form}", form, data)
    return len(sources)


def safe_name(name):
    return "".join(c if c.isalnum() or c in "-_." else "_" for c in name)[:60]


def matrix_files(corpus, writer, megabytes):
    """The reader matrix's shapes, small (seeds for mutations) and at the size asked, and its
    set-partitioning files at their own size."""
    runs = [("matrix/small", ["--megabytes", "0.05"]), ("matrix/large", ["--megabytes", str(megabytes)]),
            ("matrix/partitioning", ["--megabytes", "100", "--only", "partitioning", "--format", "mps"])]
    for folder, arguments in runs:
        target = os.path.join(corpus.out, folder)
        os.makedirs(target, exist_ok=True)
        subprocess.run([writer, "--rounds", "0", "--keep", "yes", "--dir", target] + arguments, check=True,
                       stdout=subprocess.DEVNULL)
        for name in sorted(os.listdir(target)):
            corpus.add_existing("mps" if name.endswith(".mps") else "lp", os.path.join(target, name))


def large_files(corpus, count, seed):
    """MPS files of 10 to 40 MB: a long COLUMNS section in the layouts that matter to the
    threads, some with a fault, a warning or an odd byte far into it."""
    variants = [
        ("plain17", 12, {}),
        ("markers-crlf", 15, {"markers": True, "crlf": True}),
        ("bad-number-far", 12, {"fault": b"1.2.3"}),
        ("repeated-row-far", 12, {"repeat": True}),
        ("comments-tabs", 20, {"comments": True, "tabs": True}),
        ("nul-far", 12, {"fault": b"1\0"}),
        ("unknown-row-far", 12, {"unknown": True}),
        ("number-forms", 40, {"forms": True, "one_per_line": True}),
    ]
    for index in range(count):
        name, megabytes, options = variants[index % len(variants)]
        rng = random.Random(seed * 1000 + index)
        data = large_mps(rng, megabytes * 1_000_000, **options)
        corpus.add("large", f"{index:02d}-{name}.mps", "mps", data)


def large_mps(rng, size, markers=False, crlf=False, fault=None, repeat=False, comments=False, tabs=False,
              unknown=False, forms=False, one_per_line=False):
    rows = 5000
    valid_forms = ordinary_numbers()
    head = ["NAME          LARGE", "ROWS", " N  COST"] + [f" {'LGE'[i % 3]}  R{i}" for i in range(rows)] + ["COLUMNS"]
    body = []
    written = sum(len(line) + 1 for line in head)
    column = 0
    faulted = False
    integer_open = False
    separator = "\t" if tabs else "  "
    while written < size:
        name = f"C{column}"
        if markers and column % 50 == 0:
            body.append("    MARKER  'MARKER'  " + ("'INTEND'" if integer_open else "'INTORG'"))
            integer_open = not integer_open
        picked = sorted(rng.sample(range(rows), rng.randint(3, 12)))
        entries = [("COST", "%.17g" % rng.uniform(-100, 100))]
        for row in picked:
            value = rng.choice(valid_forms) if forms else "%.17g" % rng.uniform(-1e3, 1e3)
            entries.append((f"R{row}", value))
        far = not faulted and written > size * 0.8
        if far and fault is not None:
            entries[1] = (entries[1][0], fault.decode("latin-1"))
            faulted = True
        if far and repeat:
            entries.append(entries[1])
            faulted = True
        if far and unknown:
            entries.append(("NOSUCHROW", "1"))
            faulted = True
        step = 1 if one_per_line else 2
        for k in range(0, len(entries), step):
            fields = [name] + [text for entry in entries[k:k + step] for text in entry]
            line = "    " + separator.join(fields)
            body.append(line)
            written += len(line) + 1
        if comments and column % 97 == 0:
            body.append("* a comment line, then a blank one")
            body.append("")
        column += 1
    if integer_open:
        body.append("    MARKER  'MARKER'  'INTEND'")
    tail = ["RHS"] + [f"    RHS  R{i}  {i % 17}" for i in range(0, rows, 3)]
    tail += ["RANGES"] + [f"    RNG  R{i}  {i % 5 + 1}" for i in range(0, rows, 7)]
    tail += ["BOUNDS"] + [f" UP BND  C{j}  {j % 9 + 1}" for j in range(0, column, 11)] + ["ENDATA"]
    end = "\r\n" if crlf else "\n"
    return (end.join(head + body + tail) + end).encode("latin-1")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--generated", type=int, required=True)
    parser.add_argument("--mutations", type=int, required=True)
    parser.add_argument("--large", type=int, required=True)
    parser.add_argument("--megabytes", required=True)
    parser.add_argument("--matrix-writer", default="")
    parser.add_argument("--seed", type=int, required=True)
    arguments = parser.parse_args()
    corpus = Corpus(os.path.abspath(arguments.out))
    rng = random.Random(arguments.seed)

    seeds = copy_seeds(corpus, arguments.root)
    if arguments.matrix_writer and float(arguments.megabytes) > 0:
        matrix_files(corpus, arguments.matrix_writer, arguments.megabytes)
    for index in range(arguments.generated):
        form = "lp" if index % 2 == 0 else "mps"
        text = lp_file(rng) if form == "lp" else mps_file(rng)
        corpus.add("numbers", f"{index:05d}.{form}", form, text.encode("utf-8"))
    for name, text in long_reason_files().items():
        corpus.add("numbers", "long-" + name, name.rsplit(".", 1)[1], text.encode("utf-8"))
    small = [(form, path) for form, path in corpus.entries if os.path.getsize(path) <= SMALL_SEED_BYTES]
    for index in range(arguments.mutations if small else 0):
        form, path = small[rng.randrange(len(small))]
        with open(path, "rb") as file:
            data = file.read()
        corpus.add("mutations", f"{index:05d}.{form}", form, mutate(rng, data))
    large_files(corpus, arguments.large, arguments.seed)
    corpus.write_list()
    counts = {}
    for form, path in corpus.entries:
        kind = os.path.relpath(path, corpus.out).split(os.sep)[0]
        counts[kind] = counts.get(kind, 0) + 1
    print("corpus: %d files (%s) in %s" % (len(corpus.entries), ", ".join(f"{k} {v}" for k, v in sorted(counts.items())),
                                           corpus.out), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
