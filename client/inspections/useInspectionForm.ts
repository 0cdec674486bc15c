// The form of one inspection: its answers and general notes, saved whole one second after the last
// change (a new change restarts the wait), at once when the notes field is left, and before the
// drawer closes. Each change of an answer takes a new revision, so that a save overtaken by a later
// one never brings back an older answer on the server. Failed saves are silent: the next change sends
// everything again, and without one the save is tried again a few seconds later; `unsaved` tells
// whether the server has everything.
import { computed, reactive, ref } from 'vue';
import type { InspectionSeverity } from '../core/domain/enums';
import { normalizedResponses, progressOf, responseAt, revisionClock } from './inspectionRules';
import { saveInspection, type Inspection, type InspectionResponse } from './inspectionService';

export const AUTOSAVE_DELAY_MS = 1000;
export const RETRY_DELAY_MS = 5000;

export function useInspectionForm(worksheetUuid: () => string) {
  const inspection = ref<Inspection | null>(null);
  const responses = ref<InspectionResponse[]>([]);
  const notes = ref('');
  const notesRevision = ref<number | null>(null);
  const nextRevision = revisionClock();
  const completing = ref(false);
  const unsaved = ref(false);
  let changes = 0;
  let timer: ReturnType<typeof setTimeout> | null = null;

  const draft = computed(() => inspection.value?.status === 'DRAFT');
  const snapshot = computed(() => inspection.value?.templateSnapshot ?? []);
  const progress = computed(() => progressOf(snapshot.value, responses.value));

  function load(value: Inspection): void {
    cancel();
    inspection.value = value;
    unsaved.value = false;
    responses.value = normalizedResponses(value.responses ?? []);
    notes.value = value.notes ?? '';
    notesRevision.value = value.notesRevision ?? null;
  }

  const at = (s: number, i: number) => responseAt(responses.value, s, i);

  /** The answer of a checkpoint, made (value null) when it has none yet. */
  function answerOf(s: number, i: number): InspectionResponse {
    let r = at(s, i);
    if (!r) {
      responses.value.push({ sectionIndex: s, itemIndex: i, value: null, severity: null });
      r = at(s, i)!;
    }
    return r;
  }

  function change(s: number, i: number, patch: (r: InspectionResponse) => void): void {
    if (!draft.value) return;
    const r = answerOf(s, i);
    patch(r);
    r.revision = nextRevision();
    changed();
    schedule();
  }

  /** Choosing the selected severity again clears it; on a check it also sets or clears the value. */
  function chooseSeverity(s: number, i: number, severity: InspectionSeverity, isCheck: boolean): void {
    change(s, i, (r) => {
      r.severity = r.severity === severity ? null : severity;
      if (isCheck) r.value = r.severity ? true : null;
    });
  }
  const setValue = (s: number, i: number, value: InspectionResponse['value']) => change(s, i, (r) => (r.value = value));
  function setItemNotes(s: number, i: number, text: string): void {
    change(s, i, (r) => {
      if (text) r.notes = text;
      else delete r.notes;
    });
  }
  const addMedia = (s: number, i: number, uuid: string) => change(s, i, (r) => (r.mediaUuids = [...(r.mediaUuids ?? []), uuid]));
  const removeMedia = (s: number, i: number, uuid: string) => change(s, i, (r) => (r.mediaUuids = (r.mediaUuids ?? []).filter((u) => u !== uuid)));

  /** The general notes, saved at once (the field was left). */
  function setNotes(text: string): void {
    if (!draft.value) return;
    notes.value = text;
    notesRevision.value = nextRevision();
    changed();
    void save();
  }

  const body = () => ({
    responses: JSON.parse(JSON.stringify(responses.value)) as InspectionResponse[],
    notes: notes.value ? notes.value : null,
    notesRevision: notesRevision.value,
  });

  function changed(): void {
    changes += 1;
    unsaved.value = true;
  }
  function schedule(delay = AUTOSAVE_DELAY_MS): void {
    cancel();
    timer = setTimeout(() => void save(), delay);
  }
  function cancel(): void {
    if (timer) clearTimeout(timer);
    timer = null;
  }

  async function save(): Promise<void> {
    cancel();
    const current = inspection.value;
    if (!current || current.status !== 'DRAFT') return;
    const seen = changes;
    try {
      await saveInspection(worksheetUuid(), current.uuid, body());
      if (seen === changes) unsaved.value = false;
    } catch {
      // Silent: tried again later (or at the next change) with the whole list.
      if (!timer && inspection.value === current) schedule(RETRY_DELAY_MS);
    }
  }

  /** Saves what waits (before closing); false when the server does not have everything. */
  async function flush(): Promise<boolean> {
    if (unsaved.value) await save();
    return !unsaved.value;
  }

  /** The inspection is gone (deleted): nothing waits to be saved any more. */
  function discard(): void {
    cancel();
    unsaved.value = false;
    inspection.value = null;
  }

  /** One completion at a time; the answer replaces the form's inspection. */
  async function complete(): Promise<Inspection | null> {
    const current = inspection.value;
    if (!current || completing.value) return null;
    completing.value = true;
    cancel();
    try {
      const done = await saveInspection(worksheetUuid(), current.uuid, { ...body(), status: 'COMPLETED' });
      load(done);
      return done;
    } finally {
      completing.value = false;
    }
  }

  return reactive({
    inspection, responses, notes, draft, snapshot, progress, completing, unsaved,
    load, at, chooseSeverity, setValue, setItemNotes, addMedia, removeMedia, setNotes, save, flush, complete, cancel, discard,
  });
}
