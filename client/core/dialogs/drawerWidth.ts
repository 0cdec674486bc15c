export const DRAWER_MIN_WIDTH = 280;
export const DRAWER_MAX_SHARE = 0.9;

/** A drawer's width while its left edge is dragged: between 280 px and 90 % of the window. */
export const clampDrawerWidth = (width: number, windowWidth: number): number =>
  Math.round(Math.min(Math.max(width, DRAWER_MIN_WIDTH), windowWidth * DRAWER_MAX_SHARE));
