-- The customer list walks its workspace in name order; with the mobile digits in the same index, a
-- filter on the number is tested on the index itself, not on each customer row in turn.
DROP INDEX customers_account_lower_name;
CREATE INDEX customers_account_lower_name ON customers (account_id, lower(fullname), id, mobile_digits);
