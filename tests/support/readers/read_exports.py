"""Loads the exports of a data folder the way a researcher does, with pandas' defaults,
and checks what they must give without cleaning. Exit 77: pandas is not installed."""
import json
import sys

try:
    import pandas as pd
except ImportError:
    print("pandas is not installed (Debian python3-pandas; scripts/setup.sh installs it)")
    sys.exit(77)

folder, formula_name, info, zone = sys.argv[1:5]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def is_number(column):
    return pd.api.types.is_numeric_dtype(column)


records = pd.read_csv(f"{folder}/records.csv", parse_dates=["started_at", "ended_at", "consent_time"])
events = pd.read_csv(f"{folder}/events.csv", parse_dates=["wall_time"])
consents = pd.read_csv(f"{folder}/consents.csv", parse_dates=["accepted_at"])

for table in (records, events, consents):
    for name in table.columns:
        check(name.isidentifier() and not name[0].isdigit(), f"column {name} is no identifier")

# Times: tz-aware datetimes with the device's offset, read without a format.
for column in ("started_at", "ended_at"):
    check(pd.api.types.is_datetime64tz_dtype(records[column]), f"{column} is {records[column].dtype}")
check(pd.api.types.is_datetime64tz_dtype(events["wall_time"]), f"wall_time is {events['wall_time'].dtype}")
check(pd.api.types.is_datetime64tz_dtype(consents["accepted_at"]), f"accepted_at is {consents['accepted_at'].dtype}")
if pd.api.types.is_datetime64tz_dtype(events["wall_time"]):
    offsets = {t.utcoffset().total_seconds() for t in events["wall_time"]}
    check(offsets == {3 * 3600}, f"offsets {offsets}, not Istanbul's +03:00")
with_events = records[records["session"].isin(events["session"])]
check(len(with_events) >= 3, "records with events")
check((with_events["ended_at"] >= with_events["started_at"]).all(), "a record ends before it starts")
check(with_events["started_at"].notna().all(), "a record with events but without started_at")
check((records["time_zone"] == zone).all(), f"time zones {set(records['time_zone'])}")
check(records["export_app_version"].notna().all(), "no export_app_version")

# Missing is missing; numbers are numbers; texts stay texts.
first = records.iloc[0]
check(first["player_name"] == "'" + formula_name, f"player_name {first['player_name']!r}")
check(first["player_info"] == info, f"player_info {first['player_info']!r}")
check(first["player_sex"] == "Kız", f"player_sex {first['player_sex']!r}")
check(pd.isna(first["player_age"]), "the age not given is not missing")
check(is_number(records["player_age"]), f"player_age is {records['player_age'].dtype}")
check(pd.isna(first["cards_right"]) and pd.isna(first["cards_seconds"]), "a game not played has counts")
played = records[records["cards_completed"] == "Tamamlandi"]
check(len(played) >= 1, "no completed Cards game")
check(played["cards_right"].notna().all() and is_number(records["cards_right"]), "counts of a played game")
check(records["shapes_left"].isin(["TerkEtti"]).any(), "no Shapes game left")
check(is_number(records["consent_version"]), f"consent_version is {records['consent_version'].dtype}")
check(set(events["session"]) <= set(records["session"]), "events of records not exported")
check(is_number(events["x"]), f"x is {events['x'].dtype}")

# Stimulus and answer codes: texts, on every shown / right / wrong of a game, missing elsewhere.
for column in ("stimulus", "answer"):
    check(pd.api.types.is_string_dtype(events[column]), f"{column} is {events[column].dtype}")
coded = events[events["kind"].isin(["shown", "right", "wrong"]) & events["game"].notna()]
check(len(coded) > 0 and coded["stimulus"].notna().all(), "a shown, right or wrong without its stimulus")
answers = events[events["kind"].isin(["right", "wrong"])]
check(len(answers) > 0 and answers["answer"].notna().all(), "a right or wrong without its answer")
check(events.loc[events["kind"] == "shown", "answer"].isna().all(), "a shown with an answer")
check(events.loc[~events["kind"].isin(["shown", "right", "wrong"]), "stimulus"].isna().all(), "codes elsewhere")
check(answers["answer"].str.fullmatch(r"(emotion|card|hole|target):[a-z0-9_]+").all(), "answer codes")
check(answers["answer"].str.startswith("hole:").any(), "the Shapes game has no answers")
emotions = answers[answers["game"] == "Emotions"]
confusion = pd.crosstab(emotions["stimulus"], emotions["answer"])
right_ones = emotions[emotions["kind"] == "right"]
check((right_ones["stimulus"] == right_ones["answer"]).all(), "an Emotions right that names another emotion")
check(int(confusion.values.sum()) == len(emotions), "the confusion table lost answers")

# Plays: one per play of the events, their counts the events', the record's for the last play.
plays = pd.read_csv(f"{folder}/plays.csv", parse_dates=["started_at", "ended_at"])
check(pd.api.types.is_datetime64tz_dtype(plays["started_at"]), f"plays started_at is {plays['started_at'].dtype}")
check(sorted(plays["play"]) == sorted(set(events.loc[events["play"] > 0, "play"])), "plays and events differ")
for kind in ("right", "wrong"):
    counted = events[events["kind"] == kind].groupby("play").size()
    joined = plays.set_index("play")[kind]
    check(all(joined.get(play, 0) == n for play, n in counted.items()), f"plays' {kind} and the events differ")
check(set(plays["outcome"]) <= {"completed", "left"}, f"outcomes {set(plays['outcome'])}")
check((plays.loc[plays["outcome"] == "left", "way"].notna()).all(), "a play left without its way")
check(is_number(plays["seconds"]) and (plays["seconds"] >= 0).all(), "plays' seconds")
last_cards = plays[plays["game"] == "Cards"].groupby("session").last()
for session, play in last_cards.iterrows():
    record = records[records["session"] == session].iloc[0]
    check(record["cards_right"] == play["right"], f"record {session}: cards_right and its play's differ")

# The codebook describes every column of every export, once.
codebook = pd.read_csv(f"{folder}/codebook.csv")
described = set(zip(codebook["table"], codebook["column"]))
for name, table in (("records", records), ("events", events), ("plays", plays), ("consents", consents)):
    for column in table.columns:
        check((name, column) in described or ("all", column) in described, f"{name}.{column} not in the codebook")
check(set(codebook["type"]) <= {"integer", "number", "string", "datetime"}, "codebook types")
check(codebook["screen_word"].str.contains("Doğru", na=False).any(), "the codebook lost its Turkish words")

# JSON: the same columns with the same kinds (a column missing throughout has no kind).
for name, table in (("records", records), ("events", events), ("plays", plays), ("consents", consents)):
    with open(f"{folder}/{name}.json", encoding="utf-8") as file:
        document = json.load(file)
    check(document["time_zone"] == zone, f"{name}.json time_zone {document['time_zone']}")
    rows = pd.DataFrame(document["rows"])
    check(len(rows) == len(table), f"{name}.json has {len(rows)} rows, the CSV {len(table)}")
    for column in rows.columns:
        if rows[column].isna().all() or table[column].isna().all():
            continue
        csv_kind = is_number(table[column])
        json_kind = is_number(rows[column])
        check(csv_kind == json_kind, f"{name}.{column}: CSV {table[column].dtype}, JSON {rows[column].dtype}")
    check(list(rows.columns) + ["time_zone", "export_app_version"] == list(table.columns),
          f"{name}: JSON and CSV columns differ")
json_records = pd.DataFrame(json.load(open(f"{folder}/records.json", encoding="utf-8"))["rows"])
check(json_records.iloc[0]["player_name"] == formula_name, "the JSON name is not as typed")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
