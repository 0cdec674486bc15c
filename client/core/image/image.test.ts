import { describe, expect, it } from 'vitest';
import { IMAGE_PRESETS, fitWithin, jpegName } from './image';

describe('image preparation', () => {
  it.each([
    [800, 600, IMAGE_PRESETS.vinScan, 800, 600],
    [1024, 1024, IMAGE_PRESETS.vinScan, 1024, 1024],
    [4032, 3024, IMAGE_PRESETS.vinScan, 1024, 768],
    [3024, 4032, IMAGE_PRESETS.gallery, 1200, 1600],
    [4000, 1000, IMAGE_PRESETS.inspection, 1920, 480],
    [1601, 999, IMAGE_PRESETS.gallery, 1600, 998],
    [3001, 2001, { maxWidth: 1000, maxHeight: 500 }, 750, 500],
  ])('%i × %i within %j → %i × %i', (w, h, box, width, height) => expect(fitWithin(w, h, box)).toEqual({ width, height }));

  it.each([
    ['IMG_2041.HEIC', 'IMG_2041.jpg'],
    ['plate.photo.png', 'plate.photo.jpg'],
    ['scan', 'scan.jpg'],
    ['.png', 'image.jpg'],
  ])('%s is sent as %s', (name, sent) => expect(jpegName(name)).toBe(sent));
});
