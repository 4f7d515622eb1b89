-- Holidays that shorten completion times ("Holidays.mdb").
PRAGMA journal_mode = DELETE;

CREATE TABLE "Holidays" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "HolidayDate" DATETIME,
  "Name" VARCHAR(50),
  "InUse" BOOLEAN NOT NULL DEFAULT 0
);

INSERT INTO "Holidays" ("HolidayDate", "Name", "InUse") VALUES
  ('2025-01-01 00:00:00', 'New Year''s Day', 1),
  ('2025-05-26 00:00:00', 'Memorial Day', 1),
  ('2025-07-04 00:00:00', 'Independence Day', 1),
  ('2025-09-01 00:00:00', 'Labor Day', 1),
  ('2025-11-27 00:00:00', 'Thanksgiving Day', 1),
  ('2025-11-28 00:00:00', 'Day after Thanksgiving', 0),
  ('2025-12-25 00:00:00', 'Christmas Day', 1),
  ('2026-01-01 00:00:00', 'New Year''s Day', 1),
  ('2026-05-25 00:00:00', 'Memorial Day', 1),
  ('2026-07-03 00:00:00', 'Independence Day (observed)', 1),
  ('2026-09-07 00:00:00', 'Labor Day', 1),
  ('2026-11-26 00:00:00', 'Thanksgiving Day', 1),
  ('2026-11-27 00:00:00', 'Day after Thanksgiving', 0),
  ('2026-12-25 00:00:00', 'Christmas Day', 1),
  ('2027-01-01 00:00:00', 'New Year''s Day', 1),
  ('2027-05-31 00:00:00', 'Memorial Day', 1),
  ('2027-07-05 00:00:00', 'Independence Day (observed)', 1),
  ('2027-09-06 00:00:00', 'Labor Day', 1),
  ('2027-11-25 00:00:00', 'Thanksgiving Day', 1),
  ('2027-11-26 00:00:00', 'Day after Thanksgiving', 0),
  ('2027-12-24 00:00:00', 'Christmas Day (observed)', 1);
