"""Reads a workbook with openpyxl and prints, as JSON, its sheet names, each sheet's rows
below the header, how many cells hold each text given (whole or within) and how many cells
of each sheet are numbers and date-times. Exit 77: openpyxl is not installed."""
import datetime
import json
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (Debian python3-openpyxl; scripts/setup.sh installs it)")
    sys.exit(77)

book = openpyxl.load_workbook(sys.argv[1])
texts = sys.argv[2:]
found = {text: 0 for text in texts}
sheets = {}
for name in book.sheetnames:
    sheet = book[name]
    numbers = times = 0
    for row in sheet.iter_rows():
        for cell in row:
            value = cell.value
            if isinstance(value, datetime.datetime):
                times += 1
            elif isinstance(value, (int, float)) and not isinstance(value, bool):
                numbers += 1
            elif isinstance(value, str):
                for text in texts:
                    found[text] += text in value
    sheets[name] = {"rows": sheet.max_row - 1, "numbers": numbers, "times": times}
print(json.dumps({"sheets": book.sheetnames, "tables": sheets, "found": found}))
