#!/usr/bin/python3
"""Prints what xlrd reads from a workbook as JSON, for the workbook tests."""
import json
import sys

import xlrd

TYPES = {0: "blank", 1: "text", 2: "number", 3: "date", 4: "boolean", 5: "error", 6: "blank"}


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"sheets": [], "names": [n.name for n in book.name_obj_list]}
    for sheet in book.sheets():
        cells = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == 0:
                    continue
                xf = book.xf_list[cell.xf_index]
                value = cell.value
                if cell.ctype == 5:
                    value = xlrd.error_text_from_code.get(value, value)
                cells[xlrd.cellname(r, c)] = {
                    "type": TYPES[cell.ctype],
                    "value": value,
                    "format": book.format_map[xf.format_key].format_str,
                    "align": xf.alignment.hor_align,
                    "pattern": xf.background.fill_pattern,
                    "fill": xf.background.pattern_colour_index,
                    "font": xf.font_index,
                }
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        out["sheets"].append({"name": sheet.name, "cells": cells, "widths": widths,
                              "merged": [list(m) for m in sheet.merged_cells]})
    json.dump(out, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
