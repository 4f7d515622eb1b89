-- Customer accounts per location ("Accounts.mdb").
PRAGMA journal_mode = DELETE;

CREATE TABLE "Accounts" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Warehouse" VARCHAR(5),
  "CustomerID" INTEGER,
  "MainAcct" INTEGER,
  "CompanyName" VARCHAR(100),
  "SalesCode" VARCHAR(50)
);

CREATE INDEX "Accounts_Key" ON "Accounts" ("Warehouse", "CustomerID");
