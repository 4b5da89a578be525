-- States of one digital input: digit0.mdb .. digit10.mdb.
-- value is the input state 0/1. The decoder sets no PF; it reads as 0.
CREATE TABLE data (
    date  TEXT,
    value INTEGER,
    PF    INTEGER DEFAULT 0
);
CREATE INDEX data_PF ON data (PF);
CREATE INDEX data_date ON data (date);
