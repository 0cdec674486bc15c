/** What a form or drawer opened for a record does: add a new one, edit it, or pick one. */
export const FormMode = { ADD: 'ADD', EDIT: 'EDIT', SELECT: 'SELECT' } as const;
export type FormMode = (typeof FormMode)[keyof typeof FormMode];
