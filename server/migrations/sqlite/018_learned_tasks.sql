-- The tasks whose logged time has taught their service's labour-time standard. A task teaches it once:
-- taken out of a done status and finished again, it is the same job, not a second one.
CREATE TABLE learned_tasks (
  entry_id INTEGER PRIMARY KEY REFERENCES entries(id) ON DELETE CASCADE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  learned_at BIGINT NOT NULL
);
