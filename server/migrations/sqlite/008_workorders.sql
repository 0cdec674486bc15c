-- Work orders: their two status catalogues (work orders' and their lines'), the per-workspace number
-- counter and the work orders themselves. Every workspace gets its default catalogues at start
-- (the workorders module), in its language.
CREATE TABLE worksheet_statuses (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  status_group TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX worksheet_statuses_account ON worksheet_statuses (account_id, status_group, sort_order);

CREATE TABLE entry_statuses (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  status_group TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX entry_statuses_account ON entry_statuses (account_id, status_group, sort_order);

-- The next work order number of a workspace, and the start number its sequence was begun from: a
-- new start number in the preferences begins a new sequence. Locked by the creating transaction.
CREATE TABLE worksheet_counters (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  start_number BIGINT NOT NULL,
  next_number BIGINT NOT NULL
);

CREATE TABLE worksheets (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  number BIGINT NOT NULL,
  status_id INTEGER NOT NULL REFERENCES worksheet_statuses(id),
  board_order BIGINT NOT NULL DEFAULT 0,
  po_number TEXT,
  user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
  customer_id INTEGER REFERENCES customers(id),
  mech_id INTEGER REFERENCES vehicles(id) ON DELETE SET NULL,
  mech_snapshot TEXT,
  due_at BIGINT,
  archived_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  UNIQUE (account_id, number)
);
CREATE INDEX worksheets_account_open ON worksheets (account_id, archived_at, number);
-- A status's column of the board, in board order (and the work orders a status has).
CREATE INDEX worksheets_status ON worksheets (status_id, archived_at, board_order);
CREATE INDEX worksheets_customer ON worksheets (customer_id);
CREATE INDEX worksheets_mech ON worksheets (mech_id);
CREATE INDEX worksheets_user ON worksheets (user_id);
