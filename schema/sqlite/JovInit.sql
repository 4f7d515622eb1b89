-- A location's quote file ("JOV.mdb" and its template "JovInit.mdb").
-- Dates and times are text "YYYY-MM-DD HH:MM:SS"; yes/no is 0/1; money and reals are REAL.
PRAGMA journal_mode = DELETE;
PRAGMA page_size = 4096;

CREATE TABLE "JobHeader" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Project Name" TEXT,
  "CompanyName" TEXT,
  "CustomerName" TEXT,
  "Rezavu" VARCHAR(9),
  "ShipTo1" VARCHAR(40),
  "ShipTo2" VARCHAR(40),
  "ShipTo3" VARCHAR(40),
  "ShipTo4" VARCHAR(40),
  "ShipTo5" VARCHAR(40),
  "ShipToCity" VARCHAR(30),
  "ShipToState" VARCHAR(2),
  "ShipToCountry" VARCHAR(5),
  "ShipToZip" VARCHAR(6),
  "ShipToNew" BOOLEAN NOT NULL DEFAULT 0,
  "ShipVia" VARCHAR(40),
  "PONumber" VARCHAR(25),
  "CustPhone" VARCHAR(20),
  "DateReqd" DATETIME,
  "ListerNamePhone" VARCHAR(30),
  "Warehouse" VARCHAR(4),
  "VeltraneAccountName" VARCHAR(8),
  "BidNumber" VARCHAR(20),
  "LooseBidNumber" VARCHAR(20),
  "JobNumber" VARCHAR(15),
  "Weight" INTEGER,
  "JobID" VARCHAR(36),
  "ListerName" VARCHAR(30),
  "FileName" TEXT,
  "Notes" TEXT,
  "PlannedDlvDate" DATETIME,
  "PlannedDlvWeek" DATETIME,
  "ToBeShipped" DATETIME,
  "ToBeShippedWeek" DATETIME,
  "ShippedDate" DATETIME,
  "LastModifiedByLister" BOOLEAN NOT NULL DEFAULT 0,
  "UserName" VARCHAR(30),
  "TessaronVersion" VARCHAR(12),
  "Marked" BOOLEAN NOT NULL DEFAULT 0,
  "Done" BOOLEAN NOT NULL DEFAULT 0,
  "Flagged" BOOLEAN NOT NULL DEFAULT 0,
  "OldID" INTEGER,
  "CustomerID" INTEGER,
  "VeltraneCustomerID" VARCHAR(10),
  "MainAcct" VARCHAR(10),
  "CostsIncluded" BOOLEAN NOT NULL DEFAULT 0,
  "QuoteBranchRecd" DATETIME,
  "QuoteListingRecd" DATETIME,
  "QuoteListingCompleted" DATETIME,
  "QuoteCompleted" DATETIME,
  "QuoteBranchRecdDate" DATETIME,
  "QuoteListingRecdDate" DATETIME,
  "QuoteListingCompletedDate" DATETIME,
  "QuoteCompletedDate" DATETIME,
  "QuoteRequestedBy" VARCHAR(30),
  "QuoteRecdPerson" VARCHAR(30),
  "QuoteSalesman" VARCHAR(50),
  "QuoteRecdListerPerson" VARCHAR(50),
  "QuoteListingCompletedPerson" VARCHAR(50),
  "QuoteCompletedPerson" VARCHAR(50),
  "QFabCost" REAL,
  "QFabSell" REAL,
  "QFabPercent" REAL,
  "QLooseCost" REAL,
  "QLooseSell" REAL,
  "QLoosePercent" REAL,
  "QGroovedPercent" REAL,
  "QHeadsPercent" REAL,
  "QSeismicPercent" REAL,
  "QPipePercent" REAL,
  "QOverallPercent" REAL,
  "QOverallSell" REAL,
  "QWinStatus" INTEGER DEFAULT 0,
  "WinBidAmt" REAL,
  "QNotes" TEXT,
  "QQuotedBy" VARCHAR(30),
  "WeekBranchRecd" DATETIME,
  "WeekListingRecd" DATETIME,
  "WeekListingCompleted" DATETIME,
  "WeekCompleted" DATETIME,
  "WeekDateReqd" DATETIME,
  "OutsideChange" BOOLEAN NOT NULL DEFAULT 0,
  "CompTimeHrs" REAL,
  "CompIn24Avg" INTEGER,
  "CompIn48Avg" INTEGER,
  "CompletedCount" INTEGER,
  "WonAvg" INTEGER,
  "WonCount" INTEGER,
  "WinDifDollar" REAL,
  "WinDifPercent" REAL,
  "GroupID" INTEGER,
  "Status" VARCHAR(20),
  "QuoteFollowup" DATETIME,
  "FollowupSalesperson" VARCHAR(50),
  "FollowupSent" DATETIME,
  "JobStatus" VARCHAR(20),
  "Daywork" BOOLEAN NOT NULL DEFAULT 0
);

-- The grid reads by the primary date, newest first; these let the engine skip the sort.
CREATE INDEX "JobHeader_QuoteBranchRecdDate" ON "JobHeader" ("QuoteBranchRecdDate");
CREATE INDEX "JobHeader_QuoteListingRecdDate" ON "JobHeader" ("QuoteListingRecdDate");
CREATE INDEX "JobHeader_QuoteListingCompletedDate" ON "JobHeader" ("QuoteListingCompletedDate");
CREATE INDEX "JobHeader_QuoteCompletedDate" ON "JobHeader" ("QuoteCompletedDate");
CREATE INDEX "JobHeader_Warehouse" ON "JobHeader" ("Warehouse");

CREATE TABLE "System" (
  "Version" INTEGER,
  "ReSynchVersion" INTEGER,
  "ChangeCnt" INTEGER DEFAULT 0,
  "ExitRequest" BOOLEAN NOT NULL DEFAULT 0,
  "LeaveOn" BOOLEAN NOT NULL DEFAULT 0,
  "TessaronVersion" INTEGER,
  "QGroovedPercentCaption" VARCHAR(50),
  "QHeadsPercentCaption" VARCHAR(50),
  "QSeismicPercentCaption" VARCHAR(50),
  "QPipePercentCaption" VARCHAR(50),
  "EmailStatusToSend" BOOLEAN NOT NULL DEFAULT 0,
  "LastChangedSalesPersonNames" DATETIME
);

CREATE TABLE "Users" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "UserName" VARCHAR(30),
  "Phone" VARCHAR(20),
  "Email" VARCHAR(50),
  "Location" VARCHAR(30),
  "Ident" VARCHAR(50),
  "LoggedIn" DATETIME,
  "ForceOff" BOOLEAN NOT NULL DEFAULT 0,
  "Other" VARCHAR(50)
);

CREATE TABLE "EmailStatus" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Send" BOOLEAN NOT NULL DEFAULT 0,
  "Email" VARCHAR(50),
  "TimeToSend" DATETIME,
  "LastSent" DATETIME,
  "Sun" BOOLEAN NOT NULL DEFAULT 0,
  "Mon" BOOLEAN NOT NULL DEFAULT 0,
  "Tue" BOOLEAN NOT NULL DEFAULT 0,
  "Wed" BOOLEAN NOT NULL DEFAULT 0,
  "Thu" BOOLEAN NOT NULL DEFAULT 0,
  "Fri" BOOLEAN NOT NULL DEFAULT 0,
  "Sat" BOOLEAN NOT NULL DEFAULT 0
);

CREATE TABLE "SalesPeople" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "Salesperson" VARCHAR(50),
  "SalespersonEmail" VARCHAR(50)
);

CREATE TABLE "MonthShips" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "MonthDesc" VARCHAR(24),
  "ShippedFrom" DATETIME,
  "ShippedTo" DATETIME
);

INSERT INTO "System" ("Version", "ReSynchVersion", "ChangeCnt", "ExitRequest", "LeaveOn",
  "QGroovedPercentCaption", "QHeadsPercentCaption", "QSeismicPercentCaption", "QPipePercentCaption",
  "EmailStatusToSend")
VALUES (5030, 506, 0, 0, 0, 'Grvd %', 'Heads %', 'Seismic %', 'Pipe %', 0);
