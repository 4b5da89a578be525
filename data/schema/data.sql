-- The viewer's work database template (copied to tempdata.mdb at every
-- program start). The table view, the alarm list and the audit trail empty
-- and refill these tables to show them in their grids.
CREATE TABLE work_info (
    version INTEGER NOT NULL
);
INSERT INTO work_info (version) VALUES (1);

-- The table view's work table: one row per probe and sample time.
CREATE TABLE data (
    date TEXT,
    resource TEXT,
    value TEXT
);
CREATE INDEX data_date ON data (date);

-- The alarm list.
CREATE TABLE alarms (
    date TEXT,
    device TEXT,
    resource TEXT,
    alarmcode INTEGER,
    alarmText TEXT,
    strBeginEnd TEXT
);
CREATE INDEX alarms_date ON alarms (date);

-- The audit trail; the grid shows the first five columns and the export
-- writes all six, in this order.
CREATE TABLE param (
    date TEXT,
    type TEXT,
    info TEXT,
    oldvalue TEXT,
    newvalue TEXT,
    PF INTEGER DEFAULT 0
);
CREATE INDEX param_pf ON param (PF);
CREATE INDEX param_date ON param (date);
