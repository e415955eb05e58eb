-- The highest sync generation a device identity presented. A device numbers its requests
-- from one counter it keeps in its store and raises before each request, so a store that
-- presents a generation at or below this one is an older copy put back in place.
ALTER TABLE devices ADD COLUMN sync_generation bigint NOT NULL DEFAULT 0;
