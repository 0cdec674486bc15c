-- The number of rows of the large lists as they open (all customers; open work orders), kept here by
-- triggers in the transaction of every change, so that opening a list needs no count of the workspace.
CREATE TABLE list_totals (
  account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  list TEXT NOT NULL,
  total BIGINT NOT NULL,
  PRIMARY KEY (account_id, list)
);

INSERT INTO list_totals (account_id, list, total)
SELECT a.id, 'customers', (SELECT COUNT(*) FROM customers c WHERE c.account_id = a.id) FROM accounts a;
INSERT INTO list_totals (account_id, list, total)
SELECT a.id, 'worksheets', (SELECT COUNT(*) FROM worksheets w WHERE w.account_id = a.id AND w.archived_at IS NULL)
FROM accounts a;

-- A workspace gets its row with its first record; the other changes find it there.
CREATE FUNCTION list_total_change(account BIGINT, list_name TEXT, change BIGINT) RETURNS void LANGUAGE sql AS $$
  INSERT INTO list_totals (account_id, list, total) VALUES (account, list_name, change)
  ON CONFLICT (account_id, list) DO UPDATE SET total = list_totals.total + EXCLUDED.total
$$;

CREATE FUNCTION customers_total() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM list_total_change(NEW.account_id, 'customers', 1);
  ELSE
    UPDATE list_totals SET total = total - 1 WHERE account_id = OLD.account_id AND list = 'customers';
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER customers_total AFTER INSERT OR DELETE ON customers FOR EACH ROW EXECUTE FUNCTION customers_total();

CREATE FUNCTION worksheets_total() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    PERFORM list_total_change(NEW.account_id, 'worksheets', CASE WHEN NEW.archived_at IS NULL THEN 1 ELSE 0 END);
  ELSIF TG_OP = 'DELETE' THEN
    IF OLD.archived_at IS NULL THEN
      UPDATE list_totals SET total = total - 1 WHERE account_id = OLD.account_id AND list = 'worksheets';
    END IF;
  ELSIF (OLD.archived_at IS NULL) <> (NEW.archived_at IS NULL) THEN
    UPDATE list_totals SET total = total + (CASE WHEN NEW.archived_at IS NULL THEN 1 ELSE -1 END)
    WHERE account_id = NEW.account_id AND list = 'worksheets';
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER worksheets_total AFTER INSERT OR DELETE OR UPDATE OF archived_at ON worksheets
FOR EACH ROW EXECUTE FUNCTION worksheets_total();
