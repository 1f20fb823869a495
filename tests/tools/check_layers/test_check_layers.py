"""tools/check-layers on small source trees: an include running up a layer fails the check
with its file and line; includes within a layer or downwards pass."""
import os
import subprocess
import sys

import pytest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "check-layers")


def run_check(root):
    return subprocess.run([sys.executable, CHECK, str(root)], capture_output=True, text=True, timeout=60)


def make_tree(root, files):
    """Writes {path: text}; every tree has a ground folder, as a checkout does."""
    (root / "core").mkdir(exist_ok=True)
    for path, text in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text)


UPWARD = [
    ("core/base/kernel.cpp", "formats/lp/lp_writer.hpp", "file formats", "ground"),
    ("core/records/model.hpp", "cloud/run/client_log.hpp", "calculation client", "ground"),
    ("formats/lp/lp_reader.cpp", "model/object/model_impl.hpp", "model", "file formats"),
    ("cloud/upload/preparation.cpp", "model/object/model_impl.hpp", "model", "calculation client"),
    ("model/capi/table.inc", "python/module_registration.hpp", "Python module", "model"),
]


@pytest.mark.parametrize("source, included, target, layer", UPWARD)
def test_an_upward_include_fails_with_its_file_and_line(tmp_path, source, included, target, layer):
    make_tree(tmp_path, {source: f'// a file\n#include <string>\n#include "{included}"\n'})
    result = run_check(tmp_path)
    assert result.returncode == 1, result.stdout + result.stderr
    assert f'{source}:3: includes "{included}" of the {target} layer from the {layer} layer' in result.stdout


def test_downward_and_same_layer_includes_and_other_folders_pass(tmp_path):
    make_tree(tmp_path, {
        "core/store/store.cpp": '#include "core/records/model.hpp"\n#include "velorium/velorium.hpp"\n',
        "formats/lp/lp.cpp": '#include "core/text/text.hpp"\n#include "formats/common/lines.hpp"\n',
        "cloud/run/run.cpp": '#include "cloud/https/exchange.hpp"\n#include "formats/solution/reader.hpp"\n',
        "model/object/model.cpp": '#include "cloud/run/run.hpp"\n#include "core/base/kernel.hpp"\n',
        "python/module.cpp": '#include "model/object/model_impl.hpp"\n#include "classes/model.hpp"\n',
        # Tests, benchmarks and text that only looks like an include are no layer's.
        "tests/core/store_test.cpp": '#include "model/object/model_impl.hpp"\n',
        "core/text/notes.md": '#include "model/object/model_impl.hpp"\n',
        "core/text/comment.hpp": '// #include "model/object/model_impl.hpp"\n',
    })
    result = run_check(tmp_path)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout == ""


def test_every_upward_include_is_reported_not_only_the_first(tmp_path):
    make_tree(tmp_path, {
        "core/a.hpp": '#include "formats/x.hpp"\n#include "core/b.hpp"\n#  include  "cloud/y.hpp"\n',
        "formats/z.cpp": '#include "model/results/r.hpp"\n',
    })
    result = run_check(tmp_path)
    assert result.returncode == 1
    reported = [line.split(": includes")[0] for line in result.stdout.splitlines() if ": includes" in line]
    assert reported == ["core/a.hpp:1", "core/a.hpp:3", "formats/z.cpp:1"]
    assert "check-layers: 3 of the includes above run up a layer" in result.stdout


def test_a_folder_that_is_no_checkout_is_an_error_not_a_pass(tmp_path):
    result = run_check(tmp_path / "missing")
    assert result.returncode == 2
    assert "holds no core/ folder" in result.stderr
