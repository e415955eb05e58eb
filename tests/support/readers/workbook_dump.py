"""Prints, as JSON, every cell of a workbook as openpyxl reads it: per sheet its frozen
panes and rows of [type, value, number format, bold]. Exit 77: openpyxl is not installed."""
import json
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (Debian python3-openpyxl; scripts/setup.sh installs it)")
    sys.exit(77)

book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for name in book.sheetnames:
    sheet = book[name]
    rows = [[[type(cell.value).__name__, str(cell.value), cell.number_format, bool(cell.font and cell.font.b)]
             for cell in row] for row in sheet.iter_rows()]
    sheets.append({"name": name, "freeze": sheet.freeze_panes, "rows": rows})
print(json.dumps(sheets, ensure_ascii=False))
