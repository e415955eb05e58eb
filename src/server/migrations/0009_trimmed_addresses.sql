-- Accounts were once created with the spaces typed around the address kept, and no sign-in
-- could find them: their addresses are stored as sign-in looks them up (unless the trimmed
-- address is already another account's, which then stays the one it finds).
UPDATE researchers r SET email = btrim(r.email, E' \t\r\n')
WHERE r.email <> btrim(r.email, E' \t\r\n')
  AND NOT EXISTS (SELECT 1 FROM researchers o WHERE o.email = btrim(r.email, E' \t\r\n'));
