-- Products and their stock: categories, manufacturers (the workshop's own and a shipped list), prices,
-- supplier links, the stock ledger, and product import jobs. Amounts and quantities are BIGINT
-- ten-thousandths (core/money).
CREATE TABLE product_categories (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX product_categories_name ON product_categories (account_id, lower(name));

-- source SYSTEM rows belong to no workspace and are offered to all.
CREATE TABLE manufacturers (
  id INTEGER PRIMARY KEY,
  account_id INTEGER REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  source TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX manufacturers_name ON manufacturers (account_id, lower(name));
CREATE UNIQUE INDEX manufacturers_system_name ON manufacturers (lower(name)) WHERE account_id IS NULL;

CREATE TABLE prices (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  value_per_unit BIGINT NOT NULL,
  rate_type TEXT NOT NULL,
  price_type TEXT NOT NULL,
  cost_per_unit BIGINT,
  markup_percent BIGINT,
  markup_amount BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX prices_account ON prices (account_id);

CREATE TABLE products (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  code TEXT,
  barcode TEXT,
  category_id INTEGER REFERENCES product_categories(id) ON DELETE SET NULL,
  manufacturer_id INTEGER REFERENCES manufacturers(id) ON DELETE SET NULL,
  manufacturer_code TEXT,
  price_id INTEGER REFERENCES prices(id) ON DELETE SET NULL,
  tracked INTEGER NOT NULL DEFAULT 1,
  quantity BIGINT NOT NULL DEFAULT 0,
  min_quantity BIGINT,
  max_quantity BIGINT,
  last_cost_paid BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX products_code ON products (account_id, lower(code)) WHERE code IS NOT NULL;
CREATE UNIQUE INDEX products_barcode ON products (account_id, barcode) WHERE barcode IS NOT NULL;
-- name_key: the name in lower case, written by the server, so both engines sort alike and by index.
CREATE INDEX products_account_name ON products (account_id, name_key, id);

-- Suppliers are kept as the interface names them (uuid and name) until the supplier directory exists.
CREATE TABLE product_suppliers (
  id INTEGER PRIMARY KEY,
  product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE CASCADE,
  supplier_uuid TEXT NOT NULL,
  supplier_name TEXT,
  is_preferred INTEGER NOT NULL DEFAULT 0,
  UNIQUE (product_id, supplier_uuid)
);

-- The stock ledger: a product's quantity is the sum of its movements.
CREATE TABLE stock_movements (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  quantity BIGINT NOT NULL,
  reason TEXT,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX stock_movements_product ON stock_movements (product_id, id);

-- A product import: the uploaded file and its mapping, worked through in batches by whichever server
-- holds it (owner, heartbeat_at); progress is written with each batch, so a restart resumes there.
CREATE TABLE import_jobs (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  status TEXT NOT NULL,
  file TEXT NOT NULL,
  mapping TEXT NOT NULL,
  update_existing INTEGER NOT NULL,
  total INTEGER NOT NULL DEFAULT 0,
  processed INTEGER NOT NULL DEFAULT 0,
  errors INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL DEFAULT 0,
  updated INTEGER NOT NULL DEFAULT 0,
  row_errors TEXT NOT NULL DEFAULT '[]',
  error TEXT,
  owner TEXT,
  heartbeat_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX import_jobs_status ON import_jobs (status);

INSERT INTO manufacturers (account_id, name, source, created_at) VALUES
  (NULL, 'ACDelco', 'SYSTEM', 0), (NULL, 'Aisin', 'SYSTEM', 0), (NULL, 'Bosch', 'SYSTEM', 0),
  (NULL, 'Brembo', 'SYSTEM', 0), (NULL, 'Continental', 'SYSTEM', 0), (NULL, 'Dayco', 'SYSTEM', 0),
  (NULL, 'Delphi', 'SYSTEM', 0), (NULL, 'Denso', 'SYSTEM', 0), (NULL, 'Dorman', 'SYSTEM', 0),
  (NULL, 'Gates', 'SYSTEM', 0), (NULL, 'Hella', 'SYSTEM', 0), (NULL, 'KYB', 'SYSTEM', 0),
  (NULL, 'Mahle', 'SYSTEM', 0), (NULL, 'Mann-Filter', 'SYSTEM', 0), (NULL, 'Monroe', 'SYSTEM', 0),
  (NULL, 'Moog', 'SYSTEM', 0), (NULL, 'Motorcraft', 'SYSTEM', 0), (NULL, 'NGK', 'SYSTEM', 0),
  (NULL, 'SKF', 'SYSTEM', 0), (NULL, 'Timken', 'SYSTEM', 0), (NULL, 'Valeo', 'SYSTEM', 0),
  (NULL, 'Wagner', 'SYSTEM', 0), (NULL, 'Wix', 'SYSTEM', 0), (NULL, 'ZF', 'SYSTEM', 0);
