-- A withdrawal belongs to one study: its research team or one of its devices made it, and it
-- erases and tombstones the child among that study's devices only. The same participant ID
-- may be withdrawn from several studies, each on its own.
ALTER TABLE withdrawals ADD COLUMN study_id text REFERENCES studies (id);
ALTER TABLE withdrawals DROP CONSTRAINT withdrawals_participant_key;

-- Tombstones made before held in every study. Each goes on holding in every study the
-- child was at (its sites, its device's): the study of the device that made it, else the
-- first, keeps the row; every other study gets its own, with its devices' receipts and its
-- sites. A tombstone that names no site held everywhere and goes on doing so.
DO $$
DECLARE
    w record;
    studies_at text[];
    other text;
    made bigint;
BEGIN
    FOR w IN SELECT * FROM withdrawals ORDER BY id LOOP
        SELECT array_agg(x.study_id ORDER BY x.made_there DESC, x.study_id) INTO studies_at FROM (
            SELECT s.study_id,
                   bool_or(s.id IN (SELECT d.site_id FROM devices d WHERE d.id = w.origin_device)) AS made_there
            FROM sites s
            WHERE s.id IN (SELECT ws.site_id FROM withdrawal_sites ws WHERE ws.withdrawal_id = w.id)
               OR s.id IN (SELECT d.site_id FROM devices d WHERE d.id = w.origin_device)
            GROUP BY s.study_id) x;
        IF studies_at IS NULL THEN
            SELECT array_agg(id ORDER BY id) INTO studies_at FROM studies;
        END IF;
        IF studies_at IS NULL THEN
            -- No study, so no device, ever held the child.
            DELETE FROM withdrawal_receipts WHERE withdrawal_id = w.id;
            DELETE FROM withdrawal_sites WHERE withdrawal_id = w.id;
            DELETE FROM withdrawals WHERE id = w.id;
            CONTINUE;
        END IF;
        UPDATE withdrawals SET study_id = studies_at[1] WHERE id = w.id;
        FOREACH other IN ARRAY studies_at[2:] LOOP
            INSERT INTO withdrawals (participant, origin_device, requested_at, applied_at, study_id)
            VALUES (w.participant, NULL, w.requested_at, w.applied_at, other) RETURNING id INTO made;
            UPDATE withdrawal_receipts SET withdrawal_id = made WHERE withdrawal_id = w.id
                AND device_id IN (SELECT d.id FROM devices d JOIN sites s ON s.id = d.site_id
                                  WHERE s.study_id = other);
            UPDATE withdrawal_sites SET withdrawal_id = made WHERE withdrawal_id = w.id
                AND site_id IN (SELECT id FROM sites WHERE study_id = other);
        END LOOP;
    END LOOP;
END $$;

ALTER TABLE withdrawals ALTER COLUMN study_id SET NOT NULL;
ALTER TABLE withdrawals ADD CONSTRAINT withdrawals_once_per_study UNIQUE (study_id, participant);

-- The tombstone names the sites of its study the child was at, and takes the child off
-- those sites' counts only.
CREATE OR REPLACE FUNCTION note_withdrawal() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO withdrawal_sites (withdrawal_id, site_id)
    SELECT NEW.id, p.site_id FROM site_participants p JOIN sites s ON s.id = p.site_id
    WHERE p.participant = NEW.participant AND s.study_id = NEW.study_id
    UNION SELECT NEW.id, d.site_id FROM devices d WHERE d.id = NEW.origin_device
    ON CONFLICT DO NOTHING;
    DELETE FROM site_participants p USING sites s
    WHERE s.id = p.site_id AND p.participant = NEW.participant AND s.study_id = NEW.study_id;
    RETURN NULL;
END $$;
