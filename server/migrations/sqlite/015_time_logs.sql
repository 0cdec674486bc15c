-- Work time of one user, usually on one task (entry) of one work order. Instants are milliseconds since
-- 1970 (UTC); duration is decimal hours in ten-thousandths (core/money). A log is open while end_ms is
-- NULL; a user has at most one open log, which the partial unique index holds even when two clock-ins
-- race.
CREATE TABLE time_logs (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  worksheet_id INTEGER REFERENCES worksheets(id) ON DELETE CASCADE,
  entry_id INTEGER REFERENCES entries(id) ON DELETE CASCADE,
  start_ms BIGINT,
  end_ms BIGINT,
  duration BIGINT,
  notes TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX time_logs_one_open ON time_logs (user_id) WHERE end_ms IS NULL;
CREATE INDEX time_logs_account_start ON time_logs (account_id, start_ms);
CREATE INDEX time_logs_user_start ON time_logs (user_id, start_ms);
CREATE INDEX time_logs_worksheet ON time_logs (worksheet_id);
CREATE INDEX time_logs_entry ON time_logs (entry_id);
