-- The plays export groups a device's events by play, and the pending-withdrawals listing
-- looks up each device's receipts.
CREATE INDEX events_device_play ON events (device_id, play);
CREATE INDEX withdrawal_receipts_device ON withdrawal_receipts (device_id);
