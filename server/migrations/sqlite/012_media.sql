-- Files attached to work orders: pictures, videos and PDF documents. The bytes live in the data
-- folder under names nobody can guess (stored_name, and thumbnail_name for a picture's small copy);
-- a row goes with its work order and its workspace.
CREATE TABLE media (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  worksheet_id INTEGER NOT NULL REFERENCES worksheets(id) ON DELETE CASCADE,
  file_name TEXT NOT NULL,
  media_type TEXT NOT NULL,
  content_type TEXT NOT NULL,
  size_bytes BIGINT NOT NULL,
  stored_name TEXT NOT NULL,
  thumbnail_name TEXT,
  created_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX media_worksheet ON media (worksheet_id, id);
