-- Alarm transitions: alarms.mdb. BeginEnd is 1 when the alarm begins, 0
-- when it ends.
CREATE TABLE data (
    date         TEXT,
    device       TEXT,
    resource     TEXT,
    resourcecode TEXT,
    alarmcode    INTEGER,
    BeginEnd     INTEGER,
    PF           INTEGER DEFAULT 0
);
CREATE INDEX data_PF ON data (PF);
CREATE INDEX data_date ON data (date);
