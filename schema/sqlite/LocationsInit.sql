-- The locations list ("Locations.mdb" and its template "LocationsInit.mdb").
PRAGMA journal_mode = DELETE;

CREATE TABLE "Branches" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Warehouse" VARCHAR(5),
  "Name" VARCHAR(50),
  "VeltraneAccountName" VARCHAR(8),
  "Folder" VARCHAR(255),
  "Selected" BOOLEAN NOT NULL DEFAULT 0,
  "SortOrder" INTEGER,
  "Satellite" BOOLEAN NOT NULL DEFAULT 0,
  "MainColor" INTEGER DEFAULT 16777215,
  "Addr1" VARCHAR(50),
  "Addr2" VARCHAR(50),
  "Phone" VARCHAR(20),
  "Fax" VARCHAR(20),
  "SqlSvr" BOOLEAN NOT NULL DEFAULT 0,
  "SQLServer" VARCHAR(50),
  "SQLDatabase" VARCHAR(50),
  "SQLUser" VARCHAR(50),
  "SQLPassword" VARCHAR(50),
  "Passcode" VARCHAR(20),
  "FolderCopySource" VARCHAR(255),
  "FolderCopyTarget" VARCHAR(255),
  "ActiveCopy" BOOLEAN NOT NULL DEFAULT 0,
  "LastCopySuccess" DATETIME,
  "CopyFailure" BOOLEAN NOT NULL DEFAULT 0,
  "CopyComment" VARCHAR(255),
  "LastActiveCount" INTEGER,
  "LastDateToday" DATETIME,
  "LastLoggedIn" DATETIME,
  "LastUserName" VARCHAR(50),
  "DifferentTessaronName" BOOLEAN NOT NULL DEFAULT 0,
  "MissingInOtherTable" BOOLEAN NOT NULL DEFAULT 0,
  "tmpSortOrder" INTEGER
);

-- "system" in Locations.mdb, "System" in the template: SQLite table names ignore case.
CREATE TABLE "system" (
  "AdminVersion" INTEGER,
  "FolderCopyTargetVersion" INTEGER
);

INSERT INTO "system" ("AdminVersion", "FolderCopyTargetVersion") VALUES (1, 1);
