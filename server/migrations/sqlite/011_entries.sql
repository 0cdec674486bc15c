-- Lines of work (tasks, parts, unclassified lines) on a work order, an invoice or a vehicle (its
-- recommendations, not yet on a work order). A line's price is the catalogue item's record
-- (price_own 0) or a record of its own (price_own 1). stock_product_id and stock_taken say what the
-- line took out of stock, so that a change or a deletion gives back exactly that. Quantities are
-- BIGINT ten-thousandths (core/money).
CREATE TABLE entries (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  worksheet_id INTEGER REFERENCES worksheets(id) ON DELETE CASCADE,
  invoice_id INTEGER,
  mech_id INTEGER REFERENCES vehicles(id) ON DELETE SET NULL,
  type TEXT NOT NULL,
  name TEXT,
  content TEXT,
  description TEXT,
  status_id INTEGER REFERENCES entry_statuses(id) ON DELETE SET NULL,
  value_measured BIGINT,
  price_id INTEGER REFERENCES prices(id) ON DELETE SET NULL,
  price_own INTEGER NOT NULL DEFAULT 0,
  service_id INTEGER REFERENCES services(id) ON DELETE SET NULL,
  product_id INTEGER REFERENCES products(id) ON DELETE SET NULL,
  stock_product_id INTEGER REFERENCES products(id) ON DELETE SET NULL,
  stock_taken BIGINT NOT NULL DEFAULT 0,
  source_type TEXT,
  source_inspection_uuid TEXT,
  source_item_label TEXT,
  source_severity TEXT,
  resolved_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX entries_worksheet ON entries (worksheet_id, id);
CREATE INDEX entries_mech ON entries (mech_id, id);
CREATE INDEX entries_invoice ON entries (invoice_id);

-- A vehicle's own lines (its recommendations, on no work order or invoice) go with the vehicle.
CREATE TRIGGER vehicles_delete_own_entries BEFORE DELETE ON vehicles
BEGIN
  DELETE FROM entries WHERE mech_id = OLD.id AND worksheet_id IS NULL AND invoice_id IS NULL;
END;
