-- The films table, as the catalogue and every exchange file hold it. Text columns sort with the
-- catalogue's text order (NOCASE is replaced by the program); length checks are named
-- "<column>_length" so that a text too long is reported against its column.
CREATE TABLE Peliculas (
    Clave INTEGER PRIMARY KEY AUTOINCREMENT,
    titulo TEXT COLLATE NOCASE CONSTRAINT titulo_length CHECK (length(titulo) <= 100),
    Caratula BOOLEAN NOT NULL DEFAULT FALSE CHECK (Caratula IN (0, 1)),
    Vista BOOLEAN NOT NULL DEFAULT FALSE CHECK (Vista IN (0, 1)),
    Prestamo TEXT COLLATE NOCASE CONSTRAINT Prestamo_length CHECK (length(Prestamo) <= 50),
    Observaciones TEXT COLLATE NOCASE,
    Oslendo TEXT CONSTRAINT Oslendo_length CHECK (length(Oslendo) <= 50),
    Front BLOB,
    back BLOB
);
