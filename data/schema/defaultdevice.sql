-- Samples of one Network1 probe: device<address>-<probe>.mdb.
CREATE TABLE data (
    date  TEXT,
    value REAL,
    PF    INTEGER DEFAULT 0
);
CREATE INDEX data_PF ON data (PF);
CREATE INDEX data_date ON data (date);
