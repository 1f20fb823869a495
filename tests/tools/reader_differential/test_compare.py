"""tools/reader_differential/compare.py: a difference between two readings is accepted as one of
the changes made on purpose only when every differing line follows that change's rule; any other
difference is unexpected, and a long differing line is shown where it differs."""
import importlib.util
import os
import sys

import pytest

COMPARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "reader_differential",
                       "compare.py")


@pytest.fixture(scope="module")
def compare():
    sys.dont_write_bytecode = True  # nothing written beside the tool
    spec = importlib.util.spec_from_file_location("reader_differential_compare", COMPARE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def result(*lines, read="read code 0 text "):
    return ["format lp", *[line for line in lines if line.startswith("log: ")], read, "model name m",
            *[line for line in lines if not line.startswith("log: ")]]


def failure(line, reason, path="/c/f.lp"):
    text = f"Ошибка чтения файла [{path}:{line}: {reason}]"
    return result(f"log: ОШИБКА: {text}\\n", read=f"read code -1 text Невозможно прочитать файл [{path}]: {text}")


def reason_left_out(line, reason, path="/c/f.lp"):
    """A failure whose text, before, left out a reason that made it too long."""
    return result(f"log: ОШИБКА: Ошибка чтения файла [{path}:{line}: {reason}]\\n",
                  read=f"read code -1 text Невозможно прочитать файл [{path}]")


def mps_failure(reason, path="/c/f.mps"):
    where = f"Место ошибки: строка 6 MPS файла {path}"
    return result(f"log: ОШИБКА: {reason}\\n", f"log: ОШИБКА: {where}\\n",
                  read=f"read code -1 text Невозможно прочитать файл [{path}]: {reason}; {where}")


NO_NUMBER = '"0x1p3" is no number: a number ends at a blank'
LONG_NUMBER = '"' + "1" * 3000 + '" is no number'
# (old result, new result, format, the file's text, the kind expected)
CASES = [
    # a binary column's range met with {0, 1}; one that holds neither 0 nor 1 is the empty [1, 0]
    (result("column 0 b type 1 lower -inf upper 1"), result("column 0 b type 1 lower 0 upper 1"), "lp", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 0.5 upper 7"), result("column 0 b type 1 lower 1 upper 1"), "mps", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 3 upper 2"), result("column 0 b type 1 lower 1 upper 0"), "lp", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 0.4 upper 1"), result("column 0 b type 1 lower 1 upper 1"), "lp", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 2 upper 5"), result("column 0 b type 1 lower 1 upper 0"), "mps", b"", "binary-bounds"),
    (result("column 0 b type 1 lower -3 upper -1"), result("column 0 b type 1 lower 1 upper 0"), "mps", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 0.3 upper 0.7"), result("column 0 b type 1 lower 1 upper 0"), "lp", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 0 upper 1e+16"), result("column 0 b type 1 lower 0 upper 1"), "lp", b"", "binary-bounds"),
    (result("column 0 b type 1 lower 0.4 upper 1"), result("column 0 b type 1 lower 0 upper 1"), "lp", b"", "unexpected"),
    (result("column 0 b type 1 lower 2 upper 5"), result("column 0 b type 1 lower 1 upper 1"), "mps", b"", "unexpected"),
    (result("column 0 b type 1 lower -3 upper -1"), result("column 0 b type 1 lower 0 upper 0"), "mps", b"", "unexpected"),
    (result("column 0 b type 2 lower -inf upper 1"), result("column 0 b type 2 lower 0 upper 1"), "lp", b"", "unexpected"),
    (result("column 0 b type 1 lower -inf upper 1"), result("column 0 c type 1 lower 0 upper 1"), "lp", b"", "unexpected"),
    # LP reports the first failing line
    (failure(7, NO_NUMBER), failure(2, "a comparison expected"), "lp", b"", "earlier-lp-line"),
    (failure(2, "a comparison expected"), failure(7, NO_NUMBER), "lp", b"", "unexpected"),
    (failure(3, NO_NUMBER), failure(3, "a coefficient must be finite"), "lp", b"", "earlier-lp-line"),
    (failure(3, "a bound expected"), failure(3, "a coefficient must be finite"), "lp", b"Minimize\n obj: x", "unexpected"),
    (failure(1, "a bound expected"), failure(1, "a coefficient must be finite"), "lp", b"MAX\r obj: inf x\r", "earlier-lp-line"),
    (failure(7, NO_NUMBER), failure(2, "a comparison expected"), "mps", b"", "unexpected"),
    (failure(7, NO_NUMBER), result(), "lp", b"", "unexpected"),
    (reason_left_out(3, LONG_NUMBER), failure(1, "a misspelt keyword?"), "lp", b"", "earlier-lp-line"),
    (reason_left_out(3, NO_NUMBER), failure(1, "a misspelt keyword?"), "lp", b"", "unexpected"),
    # a long reason kept cut where it was left out
    (result(read="read code -1 text Cannot read [f]: line 5"),
     result(read='read code -1 text Cannot read [f]: name "Rnnnn...; line 5'), "mps", b"", "cut-reason"),
    (result(read="read code -1 text Cannot read [f]"), result(read='read code -1 text Cannot read [f]: "111..."'), "lp", b"",
     "cut-reason"),
    (result(read='read code -1 text Cannot read [f]: name "R' + "n" * 1500 + '" stands first]'),
     result(read='read code -1 text Cannot read [f]: name "R' + "n" * 900 + '...'), "lp", b"", "cut-reason"),
    (result(read="read code -1 text Cannot read [f]: line 5"), result(read="read code -1 text Cannot read [f]: line 6..."),
     "mps", b"", "unexpected"),
    (result(read='read code -1 text Cannot read [f]: name "Rnnnnnnnn" stands first]'),
     result(read='read code -1 text Cannot read [f]: name "Rnnnn..." stands first]'), "lp", b"", "unexpected"),
    # a token a failure quotes shown by its first 60 bytes and "...", control bytes as "?"
    (mps_failure('Поле "' + "1" * 100 + '" не является числом'), mps_failure('Поле "' + "1" * 60 + '..." не является числом'),
     "mps", b"", "cut-token"),
    (mps_failure('ограничение "' + "r" * 59 + "ж" + "r" * 40 + '" в разделе RHS'),
     mps_failure('ограничение "' + "r" * 59 + '..." в разделе RHS'), "mps", b"", "cut-token"),
    (mps_failure('Поле "' + "1" * 58 + '9.38118e-186" не является числом'),
     mps_failure('Поле "' + "1" * 58 + '9...." не является числом'), "mps", b"", "cut-token"),
    (mps_failure('Поле "' + "9" * 56 + "[" + "5" * 40 + '" не является'), mps_failure('Поле "' + "9" * 56 + '[555..." не является'),
     "mps", b"", "cut-token"),
    (mps_failure("переменную " + "ж" * 40 + " в разделе"), mps_failure("переменную " + "ж" * 30 + "... в разделе"),
     "mps", b"", "cut-token"),
    (mps_failure('Поле "2\\xff\\x01\\t" не является числом'), mps_failure('Поле "2\\\\xFF??" не является числом'),
     "mps", b"", "cut-token"),
    (mps_failure('Поле "' + "\\xff" * 70 + '" не является'), mps_failure('Поле "' + "\\\\xFF" * 60 + '..." не является'),
     "mps", b"", "cut-token"),
    (failure(1, '"' + "n" * 100 + '" stands before the first section (Minimize, Subject To, ...): a misspelt keyword?'),
     failure(1, '"' + "n" * 60 + '..." stands before the first section (Minimize, Subject To, ...): a misspelt keyword?'),
     "lp", b"", "cut-token"),
    (reason_left_out(4, '"' + "1" * 3000 + '" is no number'), failure(4, '"' + "1" * 60 + '..." is no number'), "lp", b"",
     "cut-token"),
    # the failure text once cut at 1,000 bytes inside the token, the reason after it lost
    (result(read='read code -1 text Cannot read [f]: Поле "' + "1" * 1000 + '...; Место ошибки: строка 6'),
     result(read='read code -1 text Cannot read [f]: Поле "' + "1" * 60 + '..." не является числом; Место ошибки: строка 6'),
     "mps", b"", "cut-token"),
    (result(read='read code -1 text Cannot read [f]: Поле "' + "1" * 1000 + '...; Место ошибки: строка 6'),
     result(read='read code -1 text Cannot read [f]: Поле "' + "2" * 60 + '..." не является числом; Место ошибки: строка 6'),
     "mps", b"", "unexpected"),
    (result(read='read code -1 text Cannot read [f]: Поле "' + "1" * 1000 + '...; Место ошибки: строка 6'),
     result(read='read code -1 text Cannot read [f]: Поле "' + "1" * 60 + '..." не является числом; Место ошибки: строка 7'),
     "mps", b"", "unexpected"),
    (mps_failure('Поле "' + "1" * 100 + '" не является числом'), mps_failure('Поле "' + "1" * 50 + '..." не является числом'),
     "mps", b"", "unexpected"),
    (mps_failure('Поле "' + "1" * 100 + '" не является числом'), mps_failure('Поле "' + "1" * 60 + '..." не число'),
     "mps", b"", "unexpected"),
    (mps_failure('Поле "' + "1" * 60 + '" не является числом'), mps_failure('Поле "' + "1" * 60 + '..." не является числом'),
     "mps", b"", "unexpected"),
    (mps_failure('Поле "2\\x01" не является числом'), mps_failure('Поле "3?" не является числом'), "mps", b"", "unexpected"),
    # anything else
    (result("row 0 r lower 0 upper 1 constant 0 terms 0:0.10000000000000001"),
     result("row 0 r lower 0 upper 1 constant 0 terms 0:0.10000000000000002"), "mps", b"", "unexpected"),
    (result("indicator IF r  b  1"), result("indicator IF r  b  0"), "lp", b"", "unexpected"),
    (result("column 0 b type 1 lower -inf upper 1"), result("column 0 b type 1 lower -inf upper 1", "ended by signal 11"),
     "lp", b"", "unexpected"),
]


@pytest.mark.parametrize("old, new, form, text, kind", CASES)
def test_a_difference_is_accepted_only_where_it_follows_its_rule(compare, tmp_path, old, new, form, text, kind):
    path = tmp_path / f"file.{form}"
    path.write_bytes(text)
    found, _ = compare.kind_of_difference(form, str(path), old, new)
    assert found.startswith(kind), (found, old, new)


def test_a_long_line_is_shown_where_it_differs(compare):
    terms = " ".join(f"{j}:1.5" for j in range(2000))
    old = f"row 0 r terms {terms} 2000:1.5 {terms}"
    new = f"row 0 r terms {terms} 2000:2.5 {terms}"
    shown = compare.shown_diff(["format mps", old], ["format mps", new]).split("\n")
    removed = next(line for line in shown if line.startswith("-row") or line.startswith("-..."))
    added = next(line for line in shown if line.startswith("+row") or line.startswith("+..."))
    assert "2000:1.5" in removed and "2000:2.5" in added
    assert len(removed) < 2 * compare.LONGEST_SHOWN_LINE and removed.startswith("-...(")


def test_a_reading_that_crashed_alike_on_both_sides_is_still_reported(compare, tmp_path):
    crashed = b"format mps\nlog: a line\n\nended by signal 11\n"
    (tmp_path / "old").write_bytes(crashed)
    (tmp_path / "new").write_bytes(crashed)
    worker = compare.Worker(0, [], None)
    worker.compare("mps", "/c/f.mps", str(tmp_path / "old"), str(tmp_path / "new"))
    assert worker.identical == 1 and worker.abnormal == {"old": ["/c/f.mps"], "new": ["/c/f.mps"]}
