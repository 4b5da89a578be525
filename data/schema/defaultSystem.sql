-- Device events: system.mdb. value begins with a three-digit kind and a
-- bar ("001|Power", "002|...", "003|...").
CREATE TABLE data (
    date  TEXT,
    value TEXT,
    PF    INTEGER DEFAULT 0
);
CREATE INDEX data_PF ON data (PF);
CREATE INDEX data_date ON data (date);
