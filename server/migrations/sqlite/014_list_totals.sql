-- The number of rows of the large lists as they open (all customers; open work orders), kept here by
-- triggers in the transaction of every change, so that opening a list needs no count of the workspace.
CREATE TABLE list_totals (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  list TEXT NOT NULL,
  total INTEGER NOT NULL,
  PRIMARY KEY (account_id, list)
);

INSERT INTO list_totals (account_id, list, total)
SELECT a.id, 'customers', (SELECT COUNT(*) FROM customers c WHERE c.account_id = a.id) FROM accounts a;
INSERT INTO list_totals (account_id, list, total)
SELECT a.id, 'worksheets', (SELECT COUNT(*) FROM worksheets w WHERE w.account_id = a.id AND w.archived_at IS NULL)
FROM accounts a;

-- A workspace gets its row with its first record; the other changes find it there.
CREATE TRIGGER customers_total_insert AFTER INSERT ON customers
BEGIN
  INSERT INTO list_totals (account_id, list, total) VALUES (NEW.account_id, 'customers', 1)
  ON CONFLICT (account_id, list) DO UPDATE SET total = total + 1;
END;

CREATE TRIGGER customers_total_delete AFTER DELETE ON customers
BEGIN
  UPDATE list_totals SET total = total - 1 WHERE account_id = OLD.account_id AND list = 'customers';
END;

CREATE TRIGGER worksheets_total_insert AFTER INSERT ON worksheets
BEGIN
  INSERT INTO list_totals (account_id, list, total)
  VALUES (NEW.account_id, 'worksheets', CASE WHEN NEW.archived_at IS NULL THEN 1 ELSE 0 END)
  ON CONFLICT (account_id, list) DO UPDATE SET total = total + excluded.total;
END;

CREATE TRIGGER worksheets_total_delete AFTER DELETE ON worksheets WHEN OLD.archived_at IS NULL
BEGIN
  UPDATE list_totals SET total = total - 1 WHERE account_id = OLD.account_id AND list = 'worksheets';
END;

CREATE TRIGGER worksheets_total_archive AFTER UPDATE OF archived_at ON worksheets
WHEN (OLD.archived_at IS NULL) <> (NEW.archived_at IS NULL)
BEGIN
  UPDATE list_totals SET total = total + (CASE WHEN NEW.archived_at IS NULL THEN 1 ELSE -1 END)
  WHERE account_id = NEW.account_id AND list = 'worksheets';
END;
