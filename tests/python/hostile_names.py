"""Names that a caller may give and that no text shown to a user may carry as they are, each with
how a failure or a warning quotes it: its first 60 bytes with "...", control, C1 and
bidirectional control characters as "?", bytes that are no UTF-8 (a bytes name) as "\\xFF"."""

HOSTILE_NAMES = {
    "an escape sequence": ("red\x1b[31mrow", "red?[31mrow"),
    "bytes that are no UTF-8": (b"r\xff\xfe1", "r\\xFF\\xFE1"),
    "5,000 characters": ("n" * 5000, "n" * 60 + "..."),
    "other control characters": ("bell\a tab\t del\x7f", "bell? tab? del?"),
    "a line feed": ("a\nFAKE LINE", "a?FAKE LINE"),
    "a right-to-left override": ("cap\u202e1tr", "cap?1tr"),
    "a C1 control": ("csi\x9b31m", "csi?31m"),
}
