-- A person signs in, asks for a new password or is found already registered by the address in any of
-- the forms one mailbox answers to: lower-cased, and for gmail.com without the dots of its local part.
ALTER TABLE users ADD COLUMN email_key TEXT;
UPDATE users SET email_key = CASE
  WHEN lower(email) LIKE '%@gmail.com' THEN replace(substr(lower(email), 1, length(email) - 10), '.', '') || '@gmail.com'
  ELSE lower(email) END;
CREATE INDEX users_email_key ON users (email_key);
