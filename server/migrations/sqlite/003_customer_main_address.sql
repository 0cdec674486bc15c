-- The customer's main address is kept on the customer, so lists join it by key; names sort by an index.
ALTER TABLE customers ADD COLUMN address_id INTEGER REFERENCES addresses(id) ON DELETE SET NULL;
UPDATE customers SET address_id = (
  SELECT a.id FROM addresses a WHERE a.customer_id = customers.id
  ORDER BY CASE WHEN a.type = 'BILLING' THEN 0 ELSE 1 END, a.id LIMIT 1);
CREATE INDEX customers_account_lower_name ON customers (account_id, lower(fullname), id);
