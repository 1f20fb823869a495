"""Names that a caller may give and that no text shown to a user may carry as they are, each with
how a failure or a warning quotes it: its first 60 bytes with "...", control, C1 and
bidirectional control characters, the line and paragraph separators and the invisible format
characters as "?", bytes that are no UTF-8 (a bytes name) as "\\xFF". And a Persian name whose
zero-width non-joiner its script needs, shown as it is."""

HOSTILE_NAMES = {
    "an escape sequence": ("red\x1b[31mrow", "red?[31mrow"),
    "bytes that are no UTF-8": (b"r\xff\xfe1", "r\\xFF\\xFE1"),
    "5,000 characters": ("n" * 5000, "n" * 60 + "..."),
    "other control characters": ("bell\a tab\t del\x7f", "bell? tab? del?"),
    "a line feed": ("a\nFAKE LINE", "a?FAKE LINE"),
    "a right-to-left override": ("cap\u202e1tr", "cap?1tr"),
    "a C1 control": ("csi\x9b31m", "csi?31m"),
    "an error line forged between line separators": ("c\u2028ОШИБКА: модель повреждена, решение отменено\u2028",
                                                     "c?ОШИБКА: модель повреждена, реш..."),
    "a paragraph separator": ("a\u2029FAKE PARAGRAPH", "a?FAKE PARAGRAPH"),
    "a zero-width space": ("a\u200bb", "a?b"),
    "a byte order mark": ("\ufeffcap", "?cap"),
    "a word joiner": ("cap\u2060", "cap?"),
    "a Persian name with a zero-width non-joiner": ("نام\u200cها", "نام\u200cها"),
}
