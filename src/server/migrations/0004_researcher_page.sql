-- The researchers' page: accounts, their sessions, the wait after failed sign-ins, the log of
-- downloads, and summary tables kept in the ingest transaction so that a page reads a few
-- hundred rows whatever the number of events.

CREATE TABLE researchers (
    id bigserial PRIMARY KEY,
    study_id text NOT NULL REFERENCES studies (id),
    email text NOT NULL UNIQUE,  -- lowercased
    password_hash text NOT NULL,  -- argon2id, libsodium's string form
    -- admin: every site, enrolment, withdrawal; viewer: only the sites of researcher_sites.
    role text NOT NULL CHECK (role IN ('admin', 'viewer')),
    language text NOT NULL DEFAULT 'tr' CHECK (language IN ('tr', 'en')),
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE researcher_sites (
    researcher_id bigint NOT NULL REFERENCES researchers (id) ON DELETE CASCADE,
    site_id text NOT NULL REFERENCES sites (id),
    PRIMARY KEY (researcher_id, site_id)
);

-- Only the cookie's SHA-256 is kept; the CSRF token is the session's own.
CREATE TABLE researcher_sessions (
    token_hash bytea PRIMARY KEY,
    researcher_id bigint NOT NULL REFERENCES researchers (id) ON DELETE CASCADE,
    csrf text NOT NULL,
    expires_at timestamptz NOT NULL
);

-- Kept per typed e-mail address, known or not, so the wait says nothing about who exists.
CREATE TABLE sign_in_failures (
    email text PRIMARY KEY,
    failures integer NOT NULL,
    wait_until timestamptz NOT NULL
);

CREATE TABLE downloads (
    id bigserial PRIMARY KEY,
    researcher_id bigint NOT NULL REFERENCES researchers (id),
    study_id text NOT NULL REFERENCES studies (id),
    table_name text NOT NULL,
    format text NOT NULL,
    at timestamptz NOT NULL DEFAULT now()
);

-- The sites a withdrawn child had rows at, found before its rows are deleted: the page
-- shows a withdrawal to the researchers of those sites only.
CREATE TABLE withdrawal_sites (
    withdrawal_id bigint NOT NULL REFERENCES withdrawals (id),
    site_id text NOT NULL REFERENCES sites (id),
    PRIMARY KEY (withdrawal_id, site_id)
);

-- Kept per device, not per site: a device's syncs already take turns (its row is locked),
-- so devices of one site never wait on each other's summary rows.
CREATE TABLE device_event_days (
    device_id text NOT NULL REFERENCES devices (id),
    day date NOT NULL,
    events bigint NOT NULL,
    PRIMARY KEY (device_id, day)
);

CREATE TABLE device_game_plays (
    device_id text NOT NULL REFERENCES devices (id),
    game text NOT NULL,
    started bigint NOT NULL,
    completed bigint NOT NULL,
    left_early bigint NOT NULL,
    PRIMARY KEY (device_id, game)
);

CREATE TABLE site_participants (
    site_id text NOT NULL REFERENCES sites (id),
    participant text NOT NULL,
    PRIMARY KEY (site_id, participant)
);
CREATE INDEX site_participants_participant ON site_participants (participant);

-- The device's own day of an event when its wall time reads as a date, else the day it
-- arrived; never an error, so an odd wall time cannot fail a sync.
CREATE FUNCTION event_day(wall_time text, received_at timestamptz) RETURNS date
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN wall_time ~ '^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])'
                THEN (left(wall_time, 7) || '-01')::date + (substr(wall_time, 9, 2)::integer - 1)
                ELSE (received_at AT TIME ZONE 'UTC')::date END
$$;

-- Every function below touches the summaries in one order (days, plays, participants) and
-- each in key order, so two syncs of one site wait on each other, never deadlock. The
-- statement's rows are read through its transition table, named in the trigger, hence one
-- body per direction: `changed` is NEW TABLE or OLD TABLE, `sign` 1 or -1.
CREATE FUNCTION summarise_events() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    changed text := CASE WHEN TG_OP = 'INSERT' THEN 'new_rows' ELSE 'old_rows' END;
    sign integer := CASE WHEN TG_OP = 'INSERT' THEN 1 ELSE -1 END;
BEGIN
    EXECUTE format($q$
        INSERT INTO device_event_days (device_id, day, events)
        SELECT c.device_id, event_day(c.wall_time, c.received_at), %2$s * count(*)
        FROM %1$I c GROUP BY 1, 2 ORDER BY 1, 2
        ON CONFLICT (device_id, day) DO UPDATE SET events = device_event_days.events + EXCLUDED.events$q$,
        changed, sign);
    EXECUTE format($q$
        INSERT INTO device_game_plays (device_id, game, started, completed, left_early)
        SELECT c.device_id, coalesce(c.game, ''), %2$s * count(*) FILTER (WHERE c.kind = 'play_started'),
               %2$s * count(*) FILTER (WHERE c.kind = 'completed'), %2$s * count(*) FILTER (WHERE c.kind = 'left')
        FROM %1$I c WHERE c.kind IN ('play_started', 'completed', 'left') GROUP BY 1, 2 ORDER BY 1, 2
        ON CONFLICT (device_id, game) DO UPDATE SET started = device_game_plays.started + EXCLUDED.started,
            completed = device_game_plays.completed + EXCLUDED.completed,
            left_early = device_game_plays.left_early + EXCLUDED.left_early$q$,
        changed, sign);
    IF TG_OP = 'INSERT' THEN
        INSERT INTO site_participants (site_id, participant)
        SELECT DISTINCT d.site_id, n.participant FROM new_rows n JOIN devices d ON d.id = n.device_id
        WHERE n.participant IS NOT NULL ORDER BY 1, 2 ON CONFLICT DO NOTHING;
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER events_summarised_on_insert AFTER INSERT ON events REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION summarise_events();
CREATE TRIGGER events_summarised_on_delete AFTER DELETE ON events REFERENCING OLD TABLE AS old_rows
    FOR EACH STATEMENT EXECUTE FUNCTION summarise_events();

-- A child registered on a device shows first in a record or a consent.
CREATE FUNCTION note_participants() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO site_participants (site_id, participant)
    SELECT DISTINCT d.site_id, n.participant FROM new_rows n JOIN devices d ON d.id = n.device_id
    WHERE n.participant IS NOT NULL ORDER BY 1, 2 ON CONFLICT DO NOTHING;
    RETURN NULL;
END $$;
CREATE TRIGGER records_noted AFTER INSERT ON records REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION note_participants();
CREATE TRIGGER consents_noted AFTER INSERT ON consents REFERENCING NEW TABLE AS new_rows
    FOR EACH STATEMENT EXECUTE FUNCTION note_participants();

-- A tombstone names the sites the child was at (its rows are deleted right after) and
-- takes the child off the sites' counts.
CREATE FUNCTION note_withdrawal() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO withdrawal_sites (withdrawal_id, site_id)
    SELECT NEW.id, p.site_id FROM site_participants p WHERE p.participant = NEW.participant
    UNION SELECT NEW.id, d.site_id FROM devices d WHERE d.id = NEW.origin_device
    ON CONFLICT DO NOTHING;
    DELETE FROM site_participants WHERE participant = NEW.participant;
    RETURN NULL;
END $$;
CREATE TRIGGER withdrawals_noted AFTER INSERT ON withdrawals FOR EACH ROW EXECUTE FUNCTION note_withdrawal();

-- Rows stored before this migration.
INSERT INTO device_event_days (device_id, day, events)
SELECT e.device_id, event_day(e.wall_time, e.received_at), count(*) FROM events e GROUP BY 1, 2;
INSERT INTO device_game_plays (device_id, game, started, completed, left_early)
SELECT e.device_id, coalesce(e.game, ''), count(*) FILTER (WHERE e.kind = 'play_started'),
       count(*) FILTER (WHERE e.kind = 'completed'), count(*) FILTER (WHERE e.kind = 'left')
FROM events e WHERE e.kind IN ('play_started', 'completed', 'left') GROUP BY 1, 2;
INSERT INTO site_participants (site_id, participant)
SELECT d.site_id, x.participant FROM (SELECT device_id, participant FROM events UNION SELECT device_id, participant
FROM records UNION SELECT device_id, participant FROM consents) x JOIN devices d ON d.id = x.device_id
WHERE x.participant IS NOT NULL ON CONFLICT DO NOTHING;
