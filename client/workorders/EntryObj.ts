import { BaseObj, type Plain } from '../core/records/BaseObj';
import type { EntryRecord } from './entryRules';
import { deleteEntry, updateEntry } from './entryService';

// Its fields are the record's (see BaseObj).
export interface EntryObj extends EntryRecord {}

/**
 * One line as a list of a work order yields it: a part without quantity counts 1, a missing catalogue
 * item is null. `update()` sends the same PATCH as the store and re-bases; `delete()` removes the line.
 */
export class EntryObj extends BaseObj<EntryRecord> {
  constructor(data: Partial<EntryRecord> | Plain = {}) {
    const fields = { ...(data as Plain) } as Partial<EntryRecord>;
    if (fields.type === 'PRODUCT' && (fields.value_measured === null || fields.value_measured === undefined)) fields.value_measured = 1;
    if (fields.related_item === undefined) fields.related_item = null;
    super(fields);
  }

  async update(): Promise<EntryRecord> {
    const saved = await updateEntry(this.toJSON());
    this.updateInitialState();
    return saved;
  }

  async delete(): Promise<void> {
    await deleteEntry(this.id);
  }
}
