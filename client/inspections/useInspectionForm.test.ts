import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useInspectionForm } from './useInspectionForm';
import type { Inspection } from './inspectionService';

const saveInspection = vi.fn();
vi.mock('./inspectionService', () => ({ saveInspection: (...args: unknown[]) => saveInspection(...args) }));

const inspection = (): Inspection => ({
  uuid: 'i1',
  template: { name: 'Spring' },
  templateSnapshot: [{ name: 'Brakes', order: 0, items: [{ label: 'Pads', type: 'CHECK', order: 0, required: true }, { label: 'Disc', type: 'MEASURE', order: 1, required: true }] }],
  responses: [{ sectionIndex: 0, itemIndex: 0, value: true, severity: null }],
  status: 'DRAFT',
  notes: null,
});

describe('inspection form', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    saveInspection.mockReset().mockResolvedValue(inspection());
  });
  afterEach(() => vi.useRealTimers());

  it('saves once, a second after the last change, every answer with a growing revision', async () => {
    const form = useInspectionForm(() => 'w1');
    form.load(inspection());
    expect(form.at(0, 0)?.severity).toBe('OK'); // a bare true reads as OK
    form.setValue(0, 1, 3);
    vi.advanceTimersByTime(900);
    form.setValue(0, 1, 4);
    vi.advanceTimersByTime(900);
    expect(saveInspection).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100);
    expect(saveInspection).toHaveBeenCalledTimes(1);
    const [worksheet, uuid, body] = saveInspection.mock.calls[0];
    expect([worksheet, uuid]).toEqual(['w1', 'i1']);
    expect(body.notes).toBeNull();
    expect(body.responses.map((r: { itemIndex: number; value: unknown }) => [r.itemIndex, r.value])).toEqual([[0, true], [1, 4]]);
    const first = body.responses[1].revision;
    form.setValue(0, 1, 5);
    vi.advanceTimersByTime(1000);
    expect(saveInspection.mock.calls[1][2].responses[1].revision).toBeGreaterThan(first);
  });

  it('clears a check chosen twice; a failed save stays silent and is tried again', async () => {
    saveInspection.mockRejectedValue(new Error('offline'));
    const form = useInspectionForm(() => 'w1');
    form.load(inspection());
    form.chooseSeverity(0, 0, 'OK', true);
    expect([form.at(0, 0)?.severity, form.at(0, 0)?.value]).toEqual([null, null]);
    form.chooseSeverity(0, 0, 'URGENT', true);
    expect([form.at(0, 0)?.severity, form.at(0, 0)?.value]).toEqual(['URGENT', true]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(saveInspection).toHaveBeenCalledTimes(1);
    expect(form.unsaved).toBe(true);
    // Tried again a few seconds later; once it goes through, nothing waits.
    saveInspection.mockResolvedValue(inspection());
    await vi.advanceTimersByTimeAsync(5000);
    expect(saveInspection).toHaveBeenCalledTimes(2);
    expect(form.unsaved).toBe(false);
    expect(await form.flush()).toBe(true);
  });

  it('changes nothing on a completed inspection', () => {
    const form = useInspectionForm(() => 'w1');
    form.load({ ...inspection(), status: 'COMPLETED' });
    form.setValue(0, 1, 3);
    vi.advanceTimersByTime(2000);
    expect(form.at(0, 1)).toBeUndefined();
    expect(saveInspection).not.toHaveBeenCalled();
  });
});
