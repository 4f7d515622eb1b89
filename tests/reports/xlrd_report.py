#!/usr/bin/python3
"""Prints what xlrd reads from a spreadsheet report as JSON: per sheet, per cell its type,
value (a formula's cached result), number format, fill colour index, bold and alignment."""
import json
import sys

import xlrd

TYPES = {0: "blank", 1: "text", 2: "number", 3: "date", 4: "boolean", 5: "error", 6: "blank"}


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"sheets": [], "names": [[n.name, n.scope, n.hidden] for n in book.name_obj_list]}
    for sheet in book.sheets():
        cells = {}
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                filled = xf.background.fill_pattern != 0
                if cell.ctype == 0 and not filled:
                    continue
                cells[xlrd.cellname(r, c)] = {
                    "type": TYPES[cell.ctype],
                    "value": cell.value,
                    "format": book.format_map[xf.format_key].format_str,
                    "fill": xf.background.pattern_colour_index if filled else None,
                    "bold": bool(book.font_list[xf.font_index].bold),
                    "align": xf.alignment.hor_align,
                }
        out["sheets"].append({"name": sheet.name, "cells": cells, "frozen": sheet.horz_split_pos,
                              "widths": {str(c): i.width for c, i in sheet.colinfo_map.items()}})
    json.dump(out, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
