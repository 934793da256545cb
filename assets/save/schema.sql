-- The save file that ships with the game and is copied to the player's data folder on the
-- first start. Table tN and column fN take their numbers from SaveManager's enums; columns are
-- declared in field order because the transfer text inserts values by position.

-- t0: the profile, exactly one row.
--   f0 name, f1 banked EXP, f2 maximum HP, f3 day of today's list, f4 sound volume,
--   f5 music volume, f6 review answered, f7 transfer password, f8 day it was issued,
--   f9 day a transfer was applied, f10 custom identifier, f11 backend player identifier,
--   f12 finished runs, f13 tutorial done, f14 … f17 reserved numbers, f18 … f19 reserved texts.
CREATE TABLE t0 (
  f0 TEXT, f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 INTEGER, f5 INTEGER, f6 INTEGER, f7 TEXT,
  f8 INTEGER, f9 INTEGER, f10 TEXT, f11 TEXT, f12 INTEGER, f13 INTEGER, f14 INTEGER, f15 INTEGER,
  f16 INTEGER, f17 INTEGER, f18 TEXT, f19 TEXT
);
-- A new player: no name, 20 HP, sound at 5 and music at 3 of 10, nothing else yet.
INSERT INTO t0 VALUES ('', 0, 20, 0, 5, 3, 0, '', 0, 0, '', '', 0, 0, 0, 0, 0, 0, '', '');

-- t1: today's three best floors (f0 place 1 … 3, f1 floor, 0 = empty).
CREATE TABLE t1 (f0 INTEGER, f1 INTEGER);
INSERT INTO t1 VALUES (1, 0), (2, 0), (3, 0);

-- t2: the all-time three best floors, the same way.
CREATE TABLE t2 (f0 INTEGER, f1 INTEGER);
INSERT INTO t2 VALUES (1, 0), (2, 0), (3, 0);

-- t3: the highest floor posted to each online board (f0 the board's day, 0 = all time;
-- f1 the floor). Empty until the first post.
CREATE TABLE t3 (f0 INTEGER, f1 INTEGER);
