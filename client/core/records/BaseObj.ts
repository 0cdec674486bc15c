// The editable record every edited business record is built on: the values as last loaded or saved,
// the values as edited, named related records, and whether anything changed.
//
// Fields are read and written as plain properties: a name the class does not define reads and writes
// the current state. A record class names its fields' type once, F (what travels to and from the server),
// and merges it into the class with an interface of the same name:
//   export interface CustomerObj extends CustomerRecord {}
//   export class CustomerObj extends BaseObj<CustomerRecord> { ... }
// so its fields, toJSON() and set() are typed without a cast. Defaults are passed to the constructor (a
// field initialiser would hide the state). A record class declares only the requests its records make.
import { markRaw, reactive } from 'vue';
import { api, dataOf } from '../api/api';
import { defaultFormatters, type Formatter } from './formatters';

export type Plain = Record<string, unknown>;
export type ModifiedListener = (record: BaseObj<object>) => void;
export type RecordClass<R> = new (data: Plain) => R;

const isObject = (value: unknown): value is Plain => typeof value === 'object' && value !== null;
const isEmpty = (value: unknown): boolean => value === undefined || value === null || value === '';

/** Objects and lists copied recursively; dates copied; a record as its toJSON; anything else as it is. */
export function deepCopy<T>(value: T): T {
  if (value instanceof BaseObj) return value.toJSON() as T;
  if (value instanceof Date) return new Date(value.getTime()) as T;
  if (Array.isArray(value)) return value.map(deepCopy) as T;
  if (isObject(value)) {
    const copy: Plain = {};
    for (const [key, inner] of Object.entries(value)) copy[key] = deepCopy(inner);
    return copy as T;
  }
  return value;
}

export function deepEqual(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (a instanceof Date || b instanceof Date) return a instanceof Date && b instanceof Date && a.getTime() === b.getTime();
  if (!isObject(a) || !isObject(b)) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.hasOwn(b, key) && deepEqual(a[key], b[key]));
}

const jsonOf = (record: unknown): unknown =>
  isObject(record) && typeof record.toJSON === 'function' ? (record.toJSON as () => unknown)() : deepCopy(record);

const fieldAccess: ProxyHandler<BaseObj> = {
  get(target, key, receiver) {
    if (typeof key === 'symbol' || key in target) return Reflect.get(target, key, receiver);
    return (receiver as BaseObj).get(key);
  },
  set(target, key, value, receiver) {
    if (typeof key === 'symbol' || key in target) return Reflect.set(target, key, value, receiver);
    (receiver as BaseObj).set(key, value);
    return true;
  },
  has(target, key) {
    return key in target || (typeof key === 'string' && target.hasField(key));
  },
};

export class BaseObj<F extends object = Plain> {
  protected readonly recordState: { initial: Plain; current: Plain; modified: boolean };
  protected readonly relatedRecords: Record<string, unknown> = {};
  private readonly relatedUnsubscribers: Record<string, () => void> = {};
  private readonly modifiedListeners = new Set<ModifiedListener>();
  private readonly formatterTable: Record<string, Formatter> = defaultFormatters();
  private readonly fieldFormats: Record<string, string> = {};

  constructor(data: Partial<F> | Plain = {}) {
    // The state is observable, so views re-render on any change, however it was made.
    this.recordState = reactive({ initial: deepCopy(data as Plain), current: deepCopy(data as Plain), modified: false });
    markRaw(this);
    return new Proxy(this, fieldAccess as ProxyHandler<this>);
  }

  get<K extends keyof F & string>(name: K): F[K] {
    return this.recordState.current[name] as F[K];
  }

  set<K extends keyof F & string>(name: K, value: F[K]): void {
    this.setField(name, value);
  }

  private setField(name: string, value: unknown): void {
    const format = this.fieldFormats[name];
    this.recordState.current[name] = format && !isEmpty(value) ? this.formatterTable[format](String(value)) : value;
    this.checkModified();
  }

  hasField(name: string): boolean {
    return Object.hasOwn(this.recordState.current, name);
  }

  checkModified(): void {
    this.recordState.modified = !this.sameAsInitial();
    for (const listener of [...this.modifiedListeners]) listener(this);
  }

  /** Deep equality of the two states, where a related record counts as changed exactly when it is modified. */
  private sameAsInitial(): boolean {
    const { initial, current } = this.recordState;
    const keys = Object.keys(initial);
    if (keys.length !== Object.keys(current).length) return false;
    return keys.every((key) => {
      if (!Object.hasOwn(current, key)) return false;
      const related = this.relatedRecords[key];
      if (related instanceof BaseObj) return !related.isModified();
      return deepEqual(initial[key], current[key]);
    });
  }

  /** The edited values become the baseline (after a load or a save); related records were saved with them. */
  updateInitialState(): void {
    for (const related of this.relatedBaseObjs()) related.updateInitialState();
    this.recordState.initial = deepCopy(this.recordState.current);
    this.recordState.modified = false;
  }

  resetModifiedState(): void {
    this.recordState.modified = false;
  }

  /** Drops every edit, including those of related records. */
  resetToInitialState(): void {
    for (const related of this.relatedBaseObjs()) related.resetToInitialState();
    this.recordState.current = deepCopy(this.recordState.initial);
    for (const [name, related] of Object.entries(this.relatedRecords)) this.recordState.current[name] = jsonOf(related);
    this.recordState.modified = false;
  }

  /**
   * Keeps a related record under name (built from data, or data itself when it already is one) with its
   * values in the current state; a change to it is copied into this record, which then re-checks itself.
   */
  setRelatedObj<R>(name: string, RecordType: RecordClass<R>, data: unknown): R | undefined {
    if (!data) return undefined;
    const record = data instanceof RecordType ? data : new RecordType(data as Plain);
    this.relatedUnsubscribers[name]?.();
    delete this.relatedUnsubscribers[name];
    this.relatedRecords[name] = record;
    this.recordState.current[name] = jsonOf(record);
    if (record instanceof BaseObj) {
      this.relatedUnsubscribers[name] = record.onModified(() => {
        this.recordState.current[name] = record.toJSON();
        this.checkModified();
      });
    }
    return record;
  }

  getRelatedObj<R = BaseObj>(name: string): R | undefined {
    return this.relatedRecords[name] as R | undefined;
  }

  /** Runs the callback after every change check; returns the function that stops it. */
  onModified(listener: ModifiedListener): () => void {
    this.modifiedListeners.add(listener);
    return () => this.modifiedListeners.delete(listener);
  }

  isModified(): boolean {
    return this.recordState.modified;
  }

  isModifiedDeep(): boolean {
    return this.recordState.modified || this.relatedBaseObjs().some((related) => related.isModifiedDeep());
  }

  /** A copy of the current state, each related record given as its own toJSON. */
  toJSON(): F {
    const json = deepCopy(this.recordState.current);
    for (const [name, related] of Object.entries(this.relatedRecords)) json[name] = jsonOf(related);
    return json as F;
  }

  /** A shallow copy of toJSON. */
  clone(): F {
    return { ...this.toJSON() };
  }

  addFormatter(name: string, formatter: Formatter): void {
    this.formatterTable[name] = formatter;
  }

  /** Formats the field now (when it holds something) and every value assigned to it from now on. */
  applyFormat(field: string, formatterName: string): void {
    const formatter = this.formatterTable[formatterName];
    if (!formatter) throw new Error(`Unknown formatter "${formatterName}"`);
    this.fieldFormats[field] = formatterName;
    const value = this.recordState.current[field];
    if (!isEmpty(value)) this.recordState.current[field] = formatter(String(value));
  }

  applyFormats(formats: Record<string, string>): void {
    for (const [field, formatterName] of Object.entries(formats)) this.applyFormat(field, formatterName);
  }

  /** Copies every field of data into the current state, through the field's formatter. */
  protected assign(data: Partial<F> | Plain): void {
    for (const [name, value] of Object.entries(data ?? {})) {
      const format = this.fieldFormats[name];
      this.recordState.current[name] = format && !isEmpty(value) ? this.formatterTable[format](String(value)) : deepCopy(value);
    }
  }

  /** POSTs body to a collection, keeps the returned keys (uuid, and the number) and rebases. */
  protected async createAt(path: string, body: unknown, keys: (keyof F & string)[]): Promise<F> {
    const saved = dataOf(await api.post<F>(path, body)) ?? ({} as F);
    for (const key of keys) if (saved[key] !== undefined) this.recordState.current[key] = saved[key];
    this.updateInitialState();
    return saved;
  }

  protected async updateAt(path: string, body: unknown): Promise<F> {
    const saved = dataOf(await api.put<F>(path, body));
    this.updateInitialState();
    return saved;
  }

  private relatedBaseObjs(): BaseObj<object>[] {
    return Object.values(this.relatedRecords).filter((r): r is BaseObj<object> => r instanceof BaseObj);
  }
}
