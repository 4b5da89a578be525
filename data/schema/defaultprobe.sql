-- Samples of one analog probe: probe0.mdb .. probe7.mdb.
-- value holds the shortest decimal of the single-precision reading, or a
-- value code. PF is the sample key; rows written without one read as 0.
CREATE TABLE data (
    date  TEXT,
    value REAL,
    PF    INTEGER DEFAULT 0
);
CREATE INDEX data_PF ON data (PF);
CREATE INDEX data_date ON data (date);
