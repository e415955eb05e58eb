-- Events name the stimulus shown and the answer picked in stable codes, as the device's
-- export does; rows sent before devices carried them have none.
ALTER TABLE events ADD COLUMN stimulus text, ADD COLUMN answer text;
