-- Catalogue services (the shop's canned jobs) with their linked products, labour-time standards per
-- service and vehicle scope, and the pricing matrix (cost brackets, category markups, floor markup).
-- Amounts and percentages are BIGINT ten-thousandths (core/money); durations are whole minutes.
CREATE TABLE services (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  is_preset INTEGER NOT NULL DEFAULT 0,
  show_public INTEGER NOT NULL DEFAULT 0,
  price_id INTEGER REFERENCES prices(id) ON DELETE SET NULL,
  parent_id INTEGER REFERENCES services(id) ON DELETE SET NULL,
  category_id INTEGER REFERENCES product_categories(id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX services_account_name ON services (account_id, name);

CREATE TABLE service_products (
  id INTEGER PRIMARY KEY,
  service_id INTEGER NOT NULL REFERENCES services(id) ON DELETE CASCADE,
  product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE CASCADE,
  default_quantity INTEGER NOT NULL,
  position INTEGER NOT NULL,
  UNIQUE (service_id, product_id)
);
CREATE INDEX service_products_product ON service_products (product_id);

-- One standard per service and vehicle scope (make, model, years, equipment type; empty = any).
CREATE TABLE labor_times (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  service_id INTEGER NOT NULL REFERENCES services(id) ON DELETE CASCADE,
  make TEXT,
  model TEXT,
  year_start INTEGER,
  year_end INTEGER,
  equipment_type TEXT,
  standard_minutes INTEGER NOT NULL,
  min_minutes INTEGER,
  max_minutes INTEGER,
  source TEXT NOT NULL,
  times_completed INTEGER NOT NULL DEFAULT 0,
  confidence BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX labor_times_scope ON labor_times (service_id, coalesce(lower(make), ''), coalesce(lower(model), ''),
  coalesce(year_start, 0), coalesce(year_end, 0), coalesce(lower(equipment_type), ''));
CREATE INDEX labor_times_account ON labor_times (account_id);

CREATE TABLE pricing_matrices (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  floor_markup_percent BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);

CREATE TABLE pricing_brackets (
  id INTEGER PRIMARY KEY,
  matrix_id INTEGER NOT NULL REFERENCES pricing_matrices(id) ON DELETE CASCADE,
  cost_from BIGINT NOT NULL,
  cost_to BIGINT,
  markup_percent BIGINT NOT NULL,
  sort_order INTEGER NOT NULL
);
CREATE INDEX pricing_brackets_matrix ON pricing_brackets (matrix_id, sort_order);

-- A category's own markup, preferred to the brackets for its products.
CREATE TABLE category_markups (
  category_id INTEGER PRIMARY KEY REFERENCES product_categories(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  markup_percent BIGINT NOT NULL
);
CREATE INDEX category_markups_account ON category_markups (account_id);
