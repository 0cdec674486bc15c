-- A board column's work orders counted from the index alone: the column's count is asked with the
-- workspace, which the index did not hold, so every count read each work order's row.
DROP INDEX worksheets_status;
CREATE INDEX worksheets_status ON worksheets (status_id, archived_at, board_order, account_id);
