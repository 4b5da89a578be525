-- The viewer's work database template (copied to tempdata.mdb).
CREATE TABLE work_info (
    version INTEGER NOT NULL
);
INSERT INTO work_info (version) VALUES (1);
