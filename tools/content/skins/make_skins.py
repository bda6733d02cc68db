#!/usr/bin/env python3
"""make_skins.py: writes the play-field layouts of every skin theme, the parts
catalogue files and the play and loading screens into a resources folder.

    make_skins.py OUT_DIR

Layouts are our JSON layout format (docs/layout-format.md) under ".csb" names.
Output is deterministic: the same script always writes the same bytes.
"""
import json
import os
import sys

from themes import THEMES
import layouts

SKIN_TYPES = ["note", "road", "gauge", "score", "combo", "button", "flytext", "bg",
              "judge_effect", "bar", "judge_line", "telop"]
# Written by korumeli-content next to the layouts; listed here so they get copied too.
JINGLES = ["ready", "result_failed", "result_cleared", "result_fullcombo", "result_pfc"]


def write(out_dir, path, document):
    full = os.path.join(out_dir, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = json.dumps(document, ensure_ascii=False, indent=1, sort_keys=False) + "\n"
    with open(full, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def parts_infos():
    data = []
    for t_index, theme in enumerate(THEMES):
        data.append({"id": t_index + 1, "priority": t_index + 1, "disp_name": theme.disp_name,
                     "theme": theme.name, "parts_type": "judge_se", "creator": "Korumeli"})
        for p_index, parts_type in enumerate(SKIN_TYPES):
            data.append({"id": (t_index + 1) * 100 + p_index + 1, "priority": t_index * 100 + p_index + 1,
                         "disp_name": theme.disp_name, "theme": theme.name, "parts_type": parts_type,
                         "creator": "Korumeli"})
    return {"data": data}


def theme_infos():
    return {"data": [{"id": i + 1, "priority": i + 1, "theme": t.name, "disp_name": t.disp_name}
                     for i, t in enumerate(THEMES)]}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_skins.py OUT_DIR\n")
        return 2
    out_dir = sys.argv[1]
    files = []
    for theme in THEMES:
        for path, document in layouts.skin(theme):
            full = "parts/skin/%s/res/%s" % (theme.name, path)
            write(out_dir, full, document)
            files.append(full)
        files += ["parts/skin/%s/res/telop/resources/%s.ogg" % (theme.name, j) for j in JINGLES]
    write(out_dir, "parts/skin/file_list.json", {"files": files})
    write(out_dir, "parts/parts-infos.json", parts_infos())
    write(out_dir, "parts/parts-theme-infos.json", theme_infos())
    for path, document in layouts.screens(THEMES[0]):
        write(out_dir, path, document)
    return 0


if __name__ == "__main__":
    sys.exit(main())
