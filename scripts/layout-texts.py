#!/usr/bin/env python3
"""layout-texts.py: the texts of layout files and parts catalogues as a gettext template.

    layout-texts.py ROOT_DIR... > layout-texts.pot

Every ".csb" layout below the folders gives its labels' and buttons' "string" and its
text fields' "placeholder"; every parts catalogue ("parts-*.json") gives its "disp_name".
The game looks these up as it shows them. Output is deterministic (files sorted, first
place of each text kept).
"""
import json
import os
import sys


def texts_of(node, found):
    if isinstance(node, dict):
        for key in ("text", "title"):
            value = node.get(key)
            if isinstance(value, dict) and isinstance(value.get("string"), str):
                found.append(value["string"])
        for key in ("placeholder", "disp_name"):
            if isinstance(node.get(key), str):
                found.append(node[key])
        for value in node.values():
            texts_of(value, found)
    elif isinstance(node, list):
        for value in node:
            texts_of(value, found)


def is_japanese(c):
    # kana, CJK punctuation and ideographs, full-width forms
    return "\u3000" <= c <= "\u9fff" or "\uff00" <= c <= "\uffef"


def quoted(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = escaped.split("\n")
    if len(lines) == 1:
        return '"%s"' % lines[0]
    parts = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join('"%s"' % p for p in parts)


def main(roots):
    places = {}
    order = []
    for root in roots:
        files = []
        for folder, _, names in os.walk(root):
            for name in names:
                if name.endswith(".csb") or (name.startswith("parts-") and name.endswith(".json")):
                    files.append(os.path.join(folder, name))
        for path in sorted(files):
            with open(path, encoding="utf-8") as f:
                try:
                    document = json.load(f)
                except ValueError:
                    continue
            found = []
            texts_of(document, found)
            place = os.path.relpath(path, root)
            for text in found:
                if not any(is_japanese(c) for c in text):
                    continue  # numbers, Latin labels, marks and blanks need no translation
                if text not in places:
                    places[text] = []
                    order.append(text)
                if place not in places[text]:
                    places[text].append(place)
    out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
    for text in order:
        out += ["#: " + " ".join(places[text]), "msgid " + quoted(text), 'msgstr ""', ""]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1:])
