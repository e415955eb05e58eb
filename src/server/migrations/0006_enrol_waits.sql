-- Wrong enrolment codes counted per address, and in total under the address '' (guesses
-- spread over many addresses), so that codes cannot be guessed: after too many within a
-- quarter of an hour, enrolments from there wait until wait_until.
CREATE TABLE enrol_waits (
    address text PRIMARY KEY,
    failures integer NOT NULL DEFAULT 0,
    counted_since timestamptz NOT NULL DEFAULT now(),
    wait_until timestamptz
);
