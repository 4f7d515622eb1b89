-- The material program's warehouse list ("Matl.mdb"), as far as the comparison reads it.
CREATE TABLE "Branches" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Warehouse" VARCHAR(5),
  "Name" VARCHAR(50),
  "SortOrder" INTEGER,
  "Satellite" BOOLEAN NOT NULL DEFAULT 0,
  "VeltraneAccountName" VARCHAR(8),
  "Region" VARCHAR(20),
  "MissingInOtherTable" BOOLEAN NOT NULL DEFAULT 0
);
CREATE TABLE "System" ("AdminVersion" INTEGER);
INSERT INTO "System" VALUES (7);
INSERT INTO "Branches" ("Warehouse", "Name") VALUES ('0123', 'Harlow Creek'), ('0200', 'Dunmore Falls'), ('0777', 'Only in Matl');
