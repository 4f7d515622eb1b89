-- A quote file of an earlier layout (version 4900): fewer quote columns, no re-synchronisation
-- level, no e-mail subscriptions and no salespeople. The upgrade tests rebuild it.
PRAGMA journal_mode = DELETE;

CREATE TABLE "JobHeader" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Project Name" TEXT,
  "CompanyName" TEXT,
  "Warehouse" VARCHAR(4),
  "CustomerID" INTEGER,
  "DateReqd" DATETIME,
  "ToBeShipped" DATETIME,
  "ShippedDate" DATETIME,
  "QuoteBranchRecd" DATETIME,
  "QuoteCompleted" DATETIME,
  "QFabCost" REAL,
  "QFabSell" REAL,
  "QLooseCost" REAL,
  "QLooseSell" REAL,
  "QWinStatus" INTEGER DEFAULT 0,
  "Notes" TEXT,
  "RetiredColumn" TEXT
);

CREATE TABLE "System" (
  "Version" INTEGER,
  "ChangeCnt" INTEGER DEFAULT 0
);

CREATE TABLE "Users" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserName" VARCHAR(30)
);

CREATE TABLE "MonthShips" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "MonthDesc" VARCHAR(24),
  "ShippedFrom" DATETIME,
  "ShippedTo" DATETIME
);

INSERT INTO "System" ("Version", "ChangeCnt") VALUES (4900, 17);
INSERT INTO "Users" ("UserName") VALUES ('left over');
INSERT INTO "MonthShips" ("MonthDesc", "ShippedFrom", "ShippedTo") VALUES
  ('January 2024', '2024-01-01 00:00:00', '2024-01-31 00:00:00');

INSERT INTO "JobHeader" ("Project Name", "CompanyName", "Warehouse", "CustomerID", "DateReqd", "ToBeShipped",
  "ShippedDate", "QuoteBranchRecd", "QuoteCompleted", "QFabCost", "QFabSell", "QLooseCost", "QLooseSell",
  "QWinStatus", "Notes", "RetiredColumn") VALUES
  ('Harbour Tower', 'Old Name Ltd', '0053', 1001, '2024-02-10 00:00:00', NULL, '2023-01-15 00:00:00',
   '2024-01-08 09:15:00', '2024-01-09 16:00:00', 1000, 1250, 200, 260, 1, 'shipped long ago', 'x'),
  ('Airport Annex', NULL, '0053', 1002, NULL, '2023-02-01 00:00:00', NULL,
   '2024-01-10 08:00:00', NULL, 500, 600, 0, 0, 0, NULL, 'y'),
  ('Civic Centre', 'Civic', '0053', NULL, NULL, NULL, NULL,
   '2024-01-11 10:30:00', '2024-01-11 15:30:00', 0, 0, 80, 100, 3, 'never shipped', NULL),
  ('Depot 4', 'Depot', '0053', 1001, NULL, '2024-06-01 00:00:00', '2024-06-03 00:00:00',
   '2024-01-12 07:45:00', NULL, 10, 12, 1, 2, 0, NULL, NULL);
