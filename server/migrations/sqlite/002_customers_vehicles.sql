-- Customers with their addresses, equipment types and fields, vehicles, the workshop's own makes and
-- models, excluded makes.
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  fullname TEXT NOT NULL,
  email TEXT,
  mobile TEXT NOT NULL,
  mobile_digits TEXT NOT NULL,
  mobile_key TEXT NOT NULL,
  tax_id TEXT,
  type TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  UNIQUE (account_id, mobile_key)
);
CREATE INDEX customers_account_name ON customers (account_id, fullname);

CREATE TABLE addresses (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  customer_id INTEGER REFERENCES customers(id) ON DELETE CASCADE,
  name TEXT,
  street_number TEXT,
  address_line_1 TEXT,
  address_line_2 TEXT,
  city TEXT,
  region TEXT,
  postcode TEXT,
  country TEXT,
  type TEXT NOT NULL DEFAULT 'BILLING',
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX addresses_customer ON addresses (customer_id);

CREATE TABLE equipment_types (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX equipment_types_account ON equipment_types (account_id);

CREATE TABLE equipment_fields (
  id INTEGER PRIMARY KEY,
  equipment_type_id INTEGER NOT NULL REFERENCES equipment_types(id) ON DELETE CASCADE,
  name TEXT,
  purpose TEXT NOT NULL,
  required INTEGER NOT NULL DEFAULT 0,
  default_value TEXT,
  sort_order INTEGER NOT NULL DEFAULT 0,
  deleted_at BIGINT
);
CREATE INDEX equipment_fields_type ON equipment_fields (equipment_type_id);

CREATE TABLE user_makes (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX user_makes_account ON user_makes (account_id);

CREATE TABLE user_models (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  make_id BIGINT NOT NULL,
  name TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX user_models_make ON user_models (account_id, make_id);

CREATE TABLE make_exclusions (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  make_id BIGINT NOT NULL,
  PRIMARY KEY (account_id, make_id)
);

CREATE TABLE vehicles (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  customer_id INTEGER NOT NULL REFERENCES customers(id) ON DELETE CASCADE,
  type_id INTEGER REFERENCES equipment_types(id) ON DELETE SET NULL,
  serial_number TEXT,
  model_year INTEGER,
  make_id BIGINT,
  make_name TEXT,
  model_id BIGINT,
  model_name TEXT,
  license TEXT,
  unit TEXT,
  mileage_in BIGINT,
  mileage_out BIGINT,
  engine_hours BIGINT,
  vehicle_data TEXT,
  last_service_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX vehicles_account_customer ON vehicles (account_id, customer_id);
CREATE INDEX vehicles_account_serial ON vehicles (account_id, serial_number);

CREATE TABLE vehicle_field_values (
  id INTEGER PRIMARY KEY,
  vehicle_id INTEGER NOT NULL REFERENCES vehicles(id) ON DELETE CASCADE,
  field_id INTEGER NOT NULL REFERENCES equipment_fields(id) ON DELETE CASCADE,
  value TEXT,
  UNIQUE (vehicle_id, field_id)
);
