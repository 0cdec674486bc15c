// Pictures are re-encoded before upload: fitted within a box, keeping their proportions, as JPEG.

export interface ImagePreset {
  maxWidth: number;
  maxHeight: number;
  quality: number;
}

export const IMAGE_PRESETS = {
  /** Inspection photos. */
  inspection: { maxWidth: 1920, maxHeight: 1920, quality: 0.82 },
  /** The media gallery, entry photos and single-picture uploads. */
  gallery: { maxWidth: 1600, maxHeight: 1600, quality: 0.8 },
  /** A picture read for its VIN. */
  vinScan: { maxWidth: 1024, maxHeight: 1024, quality: 0.8 },
} as const satisfies Record<string, ImagePreset>;

/** The size a picture is drawn at: its own when it fits the box, else scaled down with both sides rounded. */
export function fitWithin(width: number, height: number, box: Pick<ImagePreset, 'maxWidth' | 'maxHeight'>): { width: number; height: number } {
  if (width <= box.maxWidth && height <= box.maxHeight) return { width, height };
  const scale = Math.min(box.maxWidth / width, box.maxHeight / height);
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

/** The file name with its extension replaced by ".jpg". */
export const jpegName = (name: string): string => `${name.replace(/\.[^./\\]*$/, '') || 'image'}.jpg`;

/** Decodes a picture file. */
export function loadImage(file: Blob): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const image = new Image();
    image.onload = () => {
      URL.revokeObjectURL(url);
      resolve(image);
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('Failed to load image'));
    };
    image.src = url;
  });
}

/** The picture fitted within the preset's box and encoded as JPEG at its quality. */
export async function prepareImage(file: File, preset: ImagePreset): Promise<File> {
  const image = await loadImage(file);
  const { width, height } = fitWithin(image.naturalWidth, image.naturalHeight, preset);
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Failed to get canvas 2d context');
  context.drawImage(image, 0, 0, width, height);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', preset.quality));
  if (!blob) throw new Error('Failed to convert canvas to blob');
  return new File([blob], jpegName(file.name), { type: 'image/jpeg' });
}

/** The prepared picture, or the original file when it cannot be prepared. */
export const prepareImageOrOriginal = (file: File, preset: ImagePreset): Promise<File> => prepareImage(file, preset).catch(() => file);
