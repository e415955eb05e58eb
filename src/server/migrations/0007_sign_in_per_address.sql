-- The wait after failed sign-ins is kept per typed e-mail address and client address: wrong
-- passwords typed elsewhere (another school behind one NAT, anyone on the internet) no longer
-- keep the researcher waiting. The waits running now are dropped with the old table.
DROP TABLE sign_in_failures;
CREATE TABLE sign_in_failures (
    email text NOT NULL,
    address text NOT NULL,
    failures integer NOT NULL,
    wait_until timestamptz NOT NULL,
    PRIMARY KEY (email, address)
);

-- Failed sign-ins from one client address, for any accounts, since window_start: past a cap
-- the address is refused until the window ends, so guessing across accounts is bounded too.
CREATE TABLE sign_in_addresses (
    address text PRIMARY KEY,
    failures integer NOT NULL,
    window_start timestamptz NOT NULL
);
