-- Inspection templates: sections of checkpoints kept as one JSON document (`sections`), read and
-- written whole. System templates (is_system 1) are the starter ones the server gives each workspace.
CREATE TABLE inspection_templates (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  description TEXT,
  equipment_type_id INTEGER REFERENCES equipment_types(id) ON DELETE SET NULL,
  is_default INTEGER NOT NULL DEFAULT 0,
  is_system INTEGER NOT NULL DEFAULT 0,
  framework_code TEXT,
  sections TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX inspection_templates_account ON inspection_templates (account_id, id);

-- Inspections of a work order: a frozen copy of the template's sections, the answers (JSON list, each
-- with the client's revision so that an older save never overwrites a newer answer).
CREATE TABLE inspections (
  id INTEGER PRIMARY KEY,
  uuid TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  worksheet_id INTEGER NOT NULL REFERENCES worksheets(id) ON DELETE CASCADE,
  template_id INTEGER REFERENCES inspection_templates(id) ON DELETE SET NULL,
  template_name TEXT NOT NULL,
  template_snapshot TEXT NOT NULL,
  responses TEXT NOT NULL,
  notes TEXT,
  notes_revision BIGINT,
  status TEXT NOT NULL,
  inspected_by INTEGER REFERENCES users(id) ON DELETE SET NULL,
  inspected_at BIGINT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE INDEX inspections_worksheet ON inspections (worksheet_id, id);
CREATE INDEX inspections_account ON inspections (account_id);

-- The files uploaded for a checkpoint of an inspection (they belong to the work order's media).
CREATE TABLE inspection_media (
  inspection_id INTEGER NOT NULL REFERENCES inspections(id) ON DELETE CASCADE,
  media_id INTEGER NOT NULL REFERENCES media(id) ON DELETE CASCADE,
  section_index INTEGER NOT NULL,
  item_index INTEGER NOT NULL,
  PRIMARY KEY (inspection_id, media_id)
);
CREATE INDEX inspection_media_media ON inspection_media (media_id);

-- The work-order line a finding became: one per checkpoint; deleting the line frees the finding.
CREATE TABLE inspection_findings (
  inspection_id INTEGER NOT NULL REFERENCES inspections(id) ON DELETE CASCADE,
  section_index INTEGER NOT NULL,
  item_index INTEGER NOT NULL,
  entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,
  PRIMARY KEY (inspection_id, section_index, item_index)
);
CREATE INDEX inspection_findings_entry ON inspection_findings (entry_id);
