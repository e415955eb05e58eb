-- Studies, their sites, enrolment codes and devices; the rows devices send; withdrawals.

CREATE TABLE studies (
    id text PRIMARY KEY,
    name text NOT NULL,
    -- Exports hold only participants with a consent row when set.
    requires_consent boolean NOT NULL DEFAULT true,
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE sites (
    id text PRIMARY KEY,
    study_id text NOT NULL REFERENCES studies (id),
    name text NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);

-- Codes are typed on a tablet, so they are short; only their SHA-256 is kept.
CREATE TABLE enrol_codes (
    code_hash bytea PRIMARY KEY,
    site_id text NOT NULL REFERENCES sites (id),
    uses_left integer NOT NULL CHECK (uses_left >= 0),
    expires_at timestamptz NOT NULL,
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE devices (
    id text PRIMARY KEY,
    site_id text NOT NULL REFERENCES sites (id),
    token_hash bytea NOT NULL UNIQUE,
    label text NOT NULL DEFAULT '',
    -- The identity this one replaced (a copied or restored store).
    replaces text REFERENCES devices (id),
    rebind_reason text,
    enrolled_at timestamptz NOT NULL DEFAULT now(),
    revoked_at timestamptz,
    last_seen timestamptz,
    app_version text,
    time_zone text,
    utc_offset_minutes integer,
    event_watermark bigint NOT NULL DEFAULT 0,
    -- The highest numbers ever received, kept when a withdrawal deletes the rows.
    highest_event bigint NOT NULL DEFAULT 0,
    highest_play bigint NOT NULL DEFAULT 0,
    highest_consent bigint NOT NULL DEFAULT 0,
    unsent_events bigint,
    unsent_records bigint,
    unsent_consents bigint
);

CREATE TABLE events (
    device_id text NOT NULL REFERENCES devices (id),
    number bigint NOT NULL,
    participant text,
    record bigint NOT NULL,
    play bigint NOT NULL,
    game text,
    kind text NOT NULL,
    time_ms bigint NOT NULL,
    item text,
    x double precision,
    y double precision,
    wall_time text,
    received_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (device_id, number)
);
CREATE INDEX events_participant ON events (participant);

CREATE TABLE records (
    device_id text NOT NULL REFERENCES devices (id),
    record bigint NOT NULL,
    participant text,
    revision bigint NOT NULL,
    started_at text,
    ended_at text,
    keys jsonb NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (device_id, record)
);
CREATE INDEX records_participant ON records (participant);

CREATE TABLE consents (
    device_id text NOT NULL REFERENCES devices (id),
    number bigint NOT NULL,
    participant text,
    accepted_at text NOT NULL,
    text_version text NOT NULL,
    for_child boolean NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (device_id, number)
);
CREATE INDEX consents_participant ON consents (participant);

-- A row a device sent under a key already stored with other content: kept, never applied.
CREATE TABLE quarantine (
    id bigserial PRIMARY KEY,
    device_id text NOT NULL REFERENCES devices (id),
    table_name text NOT NULL,
    number bigint NOT NULL,
    content jsonb NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX quarantine_once ON quarantine (device_id, table_name, number, md5(content::text));

-- The tombstone of a withdrawn child: rows naming it are dropped whenever they come.
CREATE TABLE withdrawals (
    id bigserial PRIMARY KEY,
    participant text NOT NULL UNIQUE,
    -- The device it was made on; NULL: by the research team.
    origin_device text REFERENCES devices (id),
    requested_at text,
    applied_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE withdrawal_receipts (
    withdrawal_id bigint NOT NULL REFERENCES withdrawals (id),
    device_id text NOT NULL REFERENCES devices (id),
    held boolean NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (withdrawal_id, device_id)
);
