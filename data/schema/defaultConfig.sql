-- Configuration periods: config.mdb. A period is the set of rows sharing
-- one fecha. Booleans (Activo) are 0/1.
--
-- decimals (analog probes) and model / alarmbits (Network1 devices) let a
-- decoder that meets a plant for the first time resume from the newest
-- stored period.

-- One row per analog probe of the recorder.
CREATE TABLE config_net0_A (
    fecha    TEXT,
    NumSonda INTEGER,
    Nombre   TEXT,
    tipo     TEXT,
    Activo   INTEGER,
    PF       INTEGER DEFAULT 0,
    decimals INTEGER DEFAULT 0
);
CREATE INDEX config_net0_A_fecha ON config_net0_A (fecha);

-- One row per digital input; tipo is always "D".
CREATE TABLE config_net0_D (
    fecha    TEXT,
    NumSonda INTEGER,
    Nombre   TEXT,
    tipo     TEXT,
    Activo   INTEGER,
    PF       INTEGER DEFAULT 0
);
CREATE INDEX config_net0_D_fecha ON config_net0_D (fecha);

-- One row per Network1 device; tipo is always "X".
CREATE TABLE config_net1 (
    fecha     TEXT,
    direccion INTEGER,
    Nombre    TEXT,
    tipo      TEXT,
    Activo    INTEGER,
    PF        INTEGER DEFAULT 0,
    model     INTEGER DEFAULT 0,
    alarmbits INTEGER DEFAULT 0
);
CREATE INDEX config_net1_fecha ON config_net1 (fecha);

-- One row per Network1 probe.
CREATE TABLE config_net1_A (
    fecha     TEXT,
    direccion INTEGER,
    numSonda  INTEGER,
    Nombre    TEXT,
    tipo      TEXT,
    Activo    INTEGER,
    PF        INTEGER DEFAULT 0
);
CREATE INDEX config_net1_A_fecha ON config_net1_A (fecha);
