-- A vehicle's mileage field kept what was typed, as text ("abc" too). It becomes a whole number:
-- digits, with grouping spaces ("120 000") allowed, up to 999 999 999, are converted; anything else
-- cannot be read as a mileage and is left empty (NULL).
ALTER TABLE vehicle_field_values ADD COLUMN number_value BIGINT;

UPDATE vehicle_field_values
SET number_value = CAST(REPLACE(REPLACE(REPLACE(TRIM(value), ' ', ''), chr(160), ''), chr(8239), '') AS BIGINT)
WHERE field_id IN (SELECT id FROM equipment_fields WHERE purpose = 'MILEAGE')
  AND REPLACE(REPLACE(REPLACE(TRIM(value), ' ', ''), chr(160), ''), chr(8239), '') ~ '^[0-9]{1,9}$';

UPDATE vehicle_field_values SET value = NULL
WHERE field_id IN (SELECT id FROM equipment_fields WHERE purpose = 'MILEAGE');

-- The vehicle's own mileage follows its field where it had none.
UPDATE vehicles
SET mileage_in = (SELECT fv.number_value FROM vehicle_field_values fv JOIN equipment_fields f ON f.id = fv.field_id
                  WHERE fv.vehicle_id = vehicles.id AND f.purpose = 'MILEAGE' AND fv.number_value IS NOT NULL)
WHERE mileage_in IS NULL;
