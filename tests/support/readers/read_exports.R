# Loads the exports of a data folder with base R, readr and jsonlite at their defaults and
# checks what they must give without cleaning. Exit 77: readr or jsonlite is not installed.
args <- commandArgs(trailingOnly = TRUE)
folder <- args[1]; formula_name <- args[2]; info <- args[3]; zone <- args[4]
for (package in c("readr", "jsonlite")) {
  if (!requireNamespace(package, quietly = TRUE)) {
    cat(package, "is not installed (Debian r-cran-", package, "; scripts/setup.sh installs it)\n", sep = "")
    quit(status = 77)
  }
}
failures <- character()
check <- function(condition, what) {
  if (!isTRUE(condition)) failures <<- c(failures, what)
}
path <- function(name) file.path(folder, name)

# Base R.
records <- read.csv(path("records.csv"), encoding = "UTF-8")
check(identical(names(records), make.names(names(records))), "R renamed a column")
check(records$player_name[1] == paste0("'", formula_name), paste("player_name", records$player_name[1]))
check(records$player_info[1] == info, paste("player_info", records$player_info[1]))
check(is.numeric(records$player_age) && is.na(records$player_age[1]), "player_age")
check(is.na(records$cards_right[1]) && is.numeric(records$cards_right), "cards_right of a game not played")
check(all(records$time_zone == zone), "time_zone")

# readr: the times are date-times without a format.
tidy <- readr::read_csv(path("records.csv"), show_col_types = FALSE, progress = FALSE)
events <- readr::read_csv(path("events.csv"), show_col_types = FALSE, progress = FALSE)
with_events <- tidy[tidy$session %in% events$session, ]
check(nrow(with_events) >= 3, "records with events")
check(inherits(tidy$started_at, "POSIXct") && !anyNA(with_events$started_at), "readr started_at")
check(inherits(tidy$consent_time, "POSIXct"), "readr consent_time")
check(all(with_events$ended_at >= with_events$started_at), "a record ends before it starts")
check(is.numeric(tidy$player_age) && is.na(tidy$player_age[1]), "readr player_age")
check(is.character(tidy$player_name) && tidy$player_name[1] == paste0("'", formula_name), "readr player_name")
check(inherits(events$wall_time, "POSIXct") && !anyNA(events$wall_time), "readr wall_time")
check(all(events$session %in% tidy$session), "events of records not exported")
check(is.character(events$stimulus) && is.character(events$answer), "readr stimulus and answer are texts")
answered <- events[events$kind %in% c("right", "wrong"), ]
check(nrow(answered) > 0 && !anyNA(answered$answer) && !anyNA(answered$stimulus), "answers without codes")
check(all(is.na(events$answer[events$kind == "shown"])), "a shown with an answer")
feelings <- answered[answered$game == "Emotions", ]
check(sum(table(feelings$stimulus, feelings$answer)) == nrow(feelings), "the confusion table lost answers")

# jsonlite: the same kinds as the CSV.
for (name in c("records", "events", "consents")) {
  document <- jsonlite::fromJSON(path(paste0(name, ".json")))
  check(document$time_zone == zone, paste(name, "time_zone"))
  rows <- document$rows
  table <- read.csv(path(paste0(name, ".csv")), encoding = "UTF-8")
  check(nrow(rows) == nrow(table), paste(name, "rows"))
  for (column in names(rows)) {
    if (all(is.na(rows[[column]])) || all(is.na(table[[column]]))) next
    check(is.numeric(rows[[column]]) == is.numeric(table[[column]]), paste(name, column, "kind"))
  }
}
check(jsonlite::fromJSON(path("records.json"))$rows$player_name[1] == formula_name, "JSON player_name")

for (failure in failures) cat("FAIL:", failure, "\n")
quit(status = if (length(failures)) 1 else 0)
