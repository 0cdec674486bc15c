// A record's media: list, upload (one file a request, multipart field "file"), delete.
import { api, dataOf } from '../core/api/api';
import { apiUrl } from '../core/api/apiUrl';

/** What the server answers for one file. Addresses are signed and short-lived: list again to renew them. */
export interface MediaRecord {
  uuid: string;
  fileName: string;
  cdnUrl: string;
  thumbnailUrl?: string | null;
  /** IMAGE, VIDEO or DOCUMENT. */
  mediaType: string;
  contentType?: string;
  size?: number;
}

/** Relative addresses completed with the API base URL. */
const resolved = (m: MediaRecord): MediaRecord => ({ ...m, cdnUrl: apiUrl(m.cdnUrl) ?? m.cdnUrl, thumbnailUrl: apiUrl(m.thumbnailUrl) });

/** The list is the answer, or its `data`. */
export async function listMedia(listPath: string): Promise<MediaRecord[]> {
  const answer = dataOf(await api.get<MediaRecord[] | { data: MediaRecord[] }>(listPath, undefined, { silent: true }));
  const list = Array.isArray(answer) ? answer : (answer?.data ?? []);
  return list.map(resolved);
}

/** The record is the answer's `data`, else the answer. */
export async function uploadMedia(uploadPath: string, file: File): Promise<MediaRecord> {
  const form = new FormData();
  form.append('file', file, file.name);
  const answer = dataOf(await api.post<MediaRecord | { data: MediaRecord }>(uploadPath, form, { silent: true }));
  return resolved('data' in answer && answer.data ? answer.data : (answer as MediaRecord));
}

export async function deleteMedia(uuid: string): Promise<void> {
  await api.delete(`/media/${encodeURIComponent(uuid)}`, undefined, { silent: true });
}

export const worksheetMediaPath = (worksheetUuid: string): string => `/worksheets/${encodeURIComponent(worksheetUuid)}/media`;
