"""The authorities that tools/make-root-certificates leaves out (named in the generated file's
heading) are listed on the page its usage sends the reader to, with the counts of the heading."""
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


def read(*path):
    with open(os.path.join(ROOT, *path), encoding="utf-8") as f:
        return f.read()


def test_the_page_the_usage_names_lists_the_authorities_left_out():
    heading = read("cloud", "https", "root_certificates_bundle.cpp").split("#include", 1)[0]
    kept, listed, left_out = re.search(
        r"// (\d+) of the (\d+) listed authorities; Debian no longer ships these (\d+):", heading).groups()
    names = re.findall(r"^//   (.+)$", heading, re.MULTILINE)
    assert len(names) == int(left_out)

    usage = " ".join(read("tools", "make-root-certificates").split('"""')[1].split())
    page = re.search(r"\(([\w/.-]+\.md) lists them too\)", usage)
    assert page, "the usage names no page that lists them: " + usage
    text = " ".join(read(*page.group(1).split("/")).split())
    assert f"no longer ships {left_out} of the {listed} listed authorities, so the bundle holds {kept}" in text
    # The page shortens the variants of one authority ("(and - G2, - G3)"): its first three words.
    for name in names:
        assert " ".join(name.split()[:3]) in text, name
