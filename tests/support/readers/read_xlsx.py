"""Opens the XLSX export with openpyxl as a spreadsheet would and checks its cells: numbers
as numbers, times as times, texts as texts (never formulas), missing cells empty. Exit 77:
openpyxl is not installed."""
import datetime
import sys

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (Debian python3-openpyxl; scripts/setup.sh installs it)")
    sys.exit(77)

workbook_file, formula_name, info, zone = sys.argv[1:5]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


book = openpyxl.load_workbook(workbook_file)
check(book.sheetnames == ["records", "events", "plays", "consents", "codebook"], f"sheets {book.sheetnames}")


def rows_of(name):
    sheet = book[name]
    header = [cell.value for cell in sheet[1]]
    return sheet, header, [dict(zip(header, row)) for row in sheet.iter_rows(min_row=2)]


sheet, header, records = rows_of("records")
first = records[0]
name_cell = first["player_name"]
check(name_cell.value == formula_name and name_cell.data_type == "s",
      f"player_name {name_cell.value!r} of type {name_cell.data_type}: a formula-like name must stay text")
check(first["player_info"].value == info, f"player_info {first['player_info'].value!r}")
check(first["player_age"].value is None, "the age not given is not empty")
check(first["cards_right"].value is None, "a game not played has counts")
played = [r for r in records if r["cards_completed"].value == "Tamamlandi"]
check(played and all(isinstance(r["cards_right"].value, int) for r in played), "counts are not numbers")
check(all(isinstance(r["player_age"].value, int) for r in records[2:]), "ages are not numbers")
with_times = [r for r in records if r["started_at"].value is not None]
check(len(with_times) >= 3, "records with times")
check(all(isinstance(r["started_at"].value, datetime.datetime) and r["started_at"].is_date for r in with_times),
      "started_at is not a date-time cell")
check(all(r["time_zone"].value == zone for r in records), "time_zone")
for name in book.sheetnames:
    for row in book[name].iter_rows():
        for cell in row:
            check(cell.data_type != "f", f"{name}!{cell.coordinate} is a formula")
_, _, events = rows_of("events")
check(all(isinstance(e["wall_time"].value, datetime.datetime) for e in events), "wall_time cells")
check(all(isinstance(e["time_ms"].value, int) for e in events), "time_ms cells")
answers = [e for e in events if e["kind"].value in ("right", "wrong")]
check(answers and all(e["answer"].data_type == "s" and e["stimulus"].data_type == "s" for e in answers),
      "the codes of an answer are not text cells")
check(all(e["answer"].value is None for e in events if e["kind"].value == "shown"), "a shown with an answer")
_, _, plays = rows_of("plays")
check(all(isinstance(p["seconds"].value, (int, float)) for p in plays), "plays' seconds")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
