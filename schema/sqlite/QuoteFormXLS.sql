-- Cell assignments of the spreadsheet quote form ("QuoteFormXLS.mdb").
PRAGMA journal_mode = DELETE;

CREATE TABLE "CellAssignments" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Field" VARCHAR(50),
  "Cell" VARCHAR(10),
  "Source" VARCHAR(10),
  "Checked" BOOLEAN NOT NULL DEFAULT 0,
  "Descrip" VARCHAR(100)
);

CREATE TABLE "WhseCells" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Field" VARCHAR(50),
  "Cell" VARCHAR(10)
);

CREATE TABLE "DateCells" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Field" VARCHAR(50),
  "Cell" VARCHAR(10)
);

CREATE TABLE "System" (
  "Version" INTEGER
);

INSERT INTO "System" ("Version") VALUES (1);
