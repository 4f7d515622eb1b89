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

-- The cell assignments of the shipped master form "QuoteFormInit.xls" (tools/quoteform).
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('BidNumber', 'B18', 'Quote', 1, 'Fab bid number');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CompanyName', 'B10', 'Quote', 1, 'Customer company');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CompIn24Avg', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CompIn48Avg', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CompletedCount', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CompTimeHrs', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CustomerName', 'B11', 'Quote', 1, 'Customer contact');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('CustPhone', 'B12', 'Quote', 1, 'Customer phone');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('DateReqd', 'F18', 'Quote', 1, 'Date required');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('Daywork', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('FollowupSalesperson', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('FollowupSent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('GroupID', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('JobNumber', 'B17, +C2', 'Quote', 1, 'Job number (also after "QUOTATION")');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('JobStatus', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ListerNamePhone', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('LooseBidNumber', 'B19', 'Quote', 1, 'Loose bid number');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('MainAcct', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('OutsideChange', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('PONumber', 'F17', 'Header', 1, 'Purchase order number');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('Project Name', 'B16', 'Quote', 1, 'Project name');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QFabCost', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QFabPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QFabSell', 'H23', 'Quote', 1, 'Fab sell');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QGroovedPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QHeadsPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QLooseCost', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QLoosePercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QLooseSell', 'H24', 'Quote', 1, 'Loose sell');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QNotes', 'B30', 'Quote', 1, 'Notes');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QOverallPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QOverallSell', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QPipePercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QSeismicPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteBranchRecd', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteBranchRecdDate', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteCompleted', 'F20', 'Quote', 1, 'Quote completed');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteCompletedDate', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteCompletedPerson', 'B20', 'Quote', 1, 'Quoted by');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteFollowup', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteListingCompleted', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteListingCompletedDate', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteListingCompletedPerson', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteListingRecd', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteListingRecdDate', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteRecdListerPerson', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteRecdPerson', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteRequestedBy', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QuoteSalesman', 'F19', 'Quote', 1, 'Salesman');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('QWinStatus', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('Rezavu', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipTo1', 'F10', 'Header', 1, 'Ship-to name');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipTo2', 'F11', 'Header', 1, 'Ship-to address (the chosen address line)');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipTo3', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipTo4', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipTo5', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipToCity', 'F12', 'Header', 1, 'Ship-to city, state and zip (or the next line)');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipToCountry', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipToNew', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipToState', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipToZip', '', 'Header', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('ShipVia', 'F13', 'Header', 1, 'Ship via');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('Status', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('VeltraneAccountName', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('VeltraneCustomerID', 'B13', 'Quote', 1, 'Customer number');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('Warehouse', 'F16', 'Quote', 1, 'Warehouse code');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WeekBranchRecd', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WeekCompleted', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WeekDateReqd', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WeekListingCompleted', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WeekListingRecd', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WinBidAmt', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WinDifDollar', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WinDifPercent', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WonAvg', '', 'Quote', 1, '');
INSERT INTO "CellAssignments" ("Field", "Cell", "Source", "Checked", "Descrip") VALUES ('WonCount', '', 'Quote', 1, '');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Name', 'F1');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Addr1', 'F2');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Addr2', 'F3');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Phone', 'F4');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Fax', 'F5');
INSERT INTO "WhseCells" ("Field", "Cell") VALUES ('Warehouse', '');
INSERT INTO "DateCells" ("Field", "Cell") VALUES ('Month', 'B7');
INSERT INTO "DateCells" ("Field", "Cell") VALUES ('Day', 'C7');
INSERT INTO "DateCells" ("Field", "Cell") VALUES ('Year', 'D7');
